// SPDX-License-Identifier: MIT
/*
 * The least a program can spend on Quorvane's output: the same bytes through
 * the same write calls, with nothing around them but the C library's start.
 *
 *   floor NUMBER   as `quorvane NUMBER /b`: the number in binary, the question,
 *                  one answer byte read (the benchmark gives it no input)
 *   floor          as `quorvane /d/h/b` on a pipe: prompt, read a line, show
 *                  it in the three notations, ask, until N or the end of input
 *
 * It parses and formats every number for real, but only as far as its own
 * input needs: decimal, H and B numbers, lines ended by LF.
 *
 * Built with -DGATHER it is the gathering floor: the same bytes, gathered in
 * a buffer as large as Quorvane's and written once before each read of input
 * and once at the end.
 */
#include <stdint.h>
#include <string.h>
#include <unistd.h>

/* The program's texts, which bench/run.py writes from the tests' table of
   runs, so that the floor writes Quorvane's bytes without a copy of them. */
#include "floor_texts.h"

static const char prompt[] = TEXT_PROMPT;
static const char question[] = TEXT_ASK;
static const char invalid[] = TEXT_INVALID;
static const char decimalLabel[] = TEXT_DEC;
static const char hexLabel[] = TEXT_HEX;
static const char binaryLabel[] = TEXT_BIN;

#ifdef GATHER
static char output[48 * 4096];
static size_t outputUsed;

static void flush(void)
{
    if (outputUsed)
        (void)!write(1, output, outputUsed);
    outputUsed = 0;
}

static void emit(const char* bytes, size_t count)
{
    if (count > sizeof output - outputUsed)
        flush();
    memcpy(output + outputUsed, bytes, count);
    outputUsed += count;
}
#else
static void flush(void) {}

static void emit(const char* bytes, size_t count)
{
    (void)!write(1, bytes, count);
}
#endif

#define put(text) emit(text, sizeof text - 1)

static unsigned char input[4096];
static size_t inputNext, inputEnd;

static int nextByte(void)
{
    if (inputNext == inputEnd) {
        flush();
        ssize_t count = read(0, input, sizeof input);
        if (count <= 0)
            return -1;
        inputNext = 0;
        inputEnd = (size_t)count;
    }
    return input[inputNext++];
}

static int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c &= ~0x20;
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
}

static int parse(const char* text, size_t length, uint16_t* value)
{
    if (length == 0)
        return 0;
    unsigned radix = 10, maxDigits = 5;
    char last = text[length - 1] & ~0x20;
    if (last == 'B' || last == 'H') {
        radix = last == 'B' ? 2 : 16;
        maxDigits = last == 'B' ? 16 : 4;
        --length;
    }
    if (length == 0 || length > maxDigits)
        return 0;
    uint32_t result = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned digit = (unsigned)digitValue(text[i]);
        if (digit >= radix)
            return 0;
        result = result * radix + digit;
    }
    if (result > 65535)
        return 0;
    *value = (uint16_t)result;
    return 1;
}

static void show(uint16_t value, unsigned radix, char suffix)
{
    char text[18];
    char* end = text + sizeof text;
    char* p = end;
    if (suffix)
        *--p = suffix;
    do {
        *--p = "0123456789ABCDEF"[value % radix];
        value /= radix;
    } while (value);
    emit(p, (size_t)(end - p));
}

static int oneShot(const char* number)
{
    uint16_t value;
    if (parse(number, strlen(number), &value)) {
        put(binaryLabel);
        show(value, 2, 'B');
    } else {
        put(invalid);
    }
    put(question);
    char answer;
    flush();
    (void)!read(0, &answer, 1);
    return 0;
}

static int session(void)
{
    char line[18];
    for (;;) {
        put(prompt);
        size_t length = 0;
        int byte;
        while ((byte = nextByte()) >= 0 && byte != '\n')
            if (length < sizeof line)
                line[length++] = (char)byte;
        if (byte < 0 && length == 0)
            return 0;
        uint16_t value;
        if (parse(line, length, &value)) {
            put(decimalLabel);
            show(value, 10, 0);
            put(hexLabel);
            show(value, 16, 'H');
            put(binaryLabel);
            show(value, 2, 'B');
        } else {
            put(invalid);
        }
        put(question);
        int answer = nextByte();
        if (answer < 0 || (answer & ~0x20) == 'N')
            return 0;
        if (nextByte() != '\n')
            return 0;
    }
}

int main(int argc, char** argv)
{
    int code = argc > 1 ? oneShot(argv[1]) : session();
    flush();
    return code;
}
