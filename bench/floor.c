// SPDX-License-Identifier: MIT
/*
 * What a careful C program spends on Quorvane's output: the same bytes, with
 * nothing around them but the C library's start and the work itself.
 *
 *   floor NUMBER   as `quorvane NUMBER /b`: the number in binary, the question,
 *                  one answer byte read (the benchmark gives it no input)
 *   floor          as `quorvane /d/h/b` on a pipe: prompt, read a line, show
 *                  it in the three notations, ask, until N or the end of input
 *
 * It parses and formats every number for real, but only as far as its own
 * input needs: decimal, H and B numbers, lines ended by LF.
 *
 * Input is read a 64 KiB block at a time and each line is parsed where it
 * lies in the block, never copied out of it. Built with -DGATHER it is the
 * gathering floor: every text is gathered into a 64 KiB buffer, written out
 * before each read of input, at the end, and whenever the next text would
 * not fit. Without it, it makes a write call per text.
 */
#include <stdint.h>
#include <string.h>
#include <unistd.h>

/* The program's texts, which bench/run.py writes from the tests' table of
   runs, so that the floor writes Quorvane's bytes without a copy of them,
   and the size of a number's text with its NUL, from the core's limit. */
#include "floor_texts.h"

static const char prompt[] = TEXT_PROMPT;
static const char question[] = TEXT_ASK;
static const char invalid[] = TEXT_INVALID;
static const char decimalLabel[] = TEXT_DEC;
static const char hexLabel[] = TEXT_HEX;
static const char binaryLabel[] = TEXT_BIN;

#define BLOCK 65536

#ifdef GATHER
static char output[BLOCK];
static size_t outputUsed;

static void flush(void)
{
    if (outputUsed)
        (void)!write(1, output, outputUsed);
    outputUsed = 0;
}

static inline void emit(const char* bytes, size_t count)
{
    if (count > sizeof output - outputUsed)
        flush();
    memcpy(output + outputUsed, bytes, count);
    outputUsed += count;
}
#else
static void flush(void) {}

static inline void emit(const char* bytes, size_t count)
{
    (void)!write(1, bytes, count);
}
#endif

#define put(text) emit(text, sizeof text - 1)

/* One byte more than a block, for the LF that stops every scan for a line
   end at the end of what was read. */
static unsigned char input[BLOCK + 1];
static size_t inputNext, inputEnd;

/* Moves what is left unread to the front and reads after it; 0 at the end
   of input. Whoever drives the program sees all of its output first. */
static int refill(void)
{
    flush();
    size_t kept = inputEnd - inputNext;
    memmove(input, input + inputNext, kept);
    inputNext = 0;
    inputEnd = kept;
    ssize_t count = read(0, input + kept, BLOCK - kept);
    if (count <= 0)
        return 0;
    inputEnd += (size_t)count;
    input[inputEnd] = '\n';
    return 1;
}

static int nextByte(void)
{
    if (inputNext == inputEnd && !refill())
        return -1;
    return input[inputNext++];
}

static int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c &= ~0x20;
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
}

static int parse(const unsigned char* text, size_t length, uint16_t* value)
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
        unsigned digit = (unsigned)digitValue((char)text[i]);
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
    char text[NUMBER_TEXT_SIZE];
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

static void showAll(uint16_t value)
{
    put(decimalLabel);
    show(value, 10, 0);
    put(hexLabel);
    show(value, 16, 'H');
    put(binaryLabel);
    show(value, 2, 'B');
}

static int oneShot(const char* number)
{
    uint16_t value;
    if (parse((const unsigned char*)number, strlen(number), &value)) {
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

/* The next line where it lies, its LF taken; NULL at the end of input. A
   line cut by the end of a block is moved to the front and read on. */
static const unsigned char* nextLine(size_t* length)
{
    if (inputNext == inputEnd && !refill())
        return NULL;
    const unsigned char* line = input + inputNext;
    const unsigned char* p = line;
    for (;;) {
        while (*p != '\n')
            ++p;
        if (p < input + inputEnd)
            break;
        size_t scanned = (size_t)(p - line);
        if (!refill()) {
            /* The last line, with no LF after it. */
            *length = scanned;
            inputNext = inputEnd;
            return input;
        }
        line = input;
        p = line + scanned;
    }
    *length = (size_t)(p - line);
    inputNext = (size_t)(p + 1 - input);
    return line;
}

static int session(void)
{
    for (;;) {
        put(prompt);
        size_t length;
        const unsigned char* line = nextLine(&length);
        if (line == NULL)
            return 0;
        uint16_t value;
        if (parse(line, length, &value))
            showAll(value);
        else
            put(invalid);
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
