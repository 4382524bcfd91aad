// SPDX-License-Identifier: MIT
// The console under MS-DOS: each service is one call of interrupt 21h.
// DOS does the echo, the line editing and the break key itself, and its
// calls report nothing the program acts on; a read is Read, but for a line
// holding a NUL, which is Unusable.
#include "core/console.h"

#include "core/text.h"

namespace quorvane {

namespace {

constexpr uint8_t standardOutput = 1;

// The record DOS buffered input fills: the most bytes it may take (the
// Enter included), the number of characters it took (the Enter not
// counted), then those characters followed by CR.
struct InputRecord {
    uint8_t maximum;
    uint8_t count;
    char text[256];
};

InputRecord InputBuffer;

}  // namespace

void writeString(const char* s)
{
    uint16_t function = 0x4000;  // AX comes back as the count written, never looked at
    asm volatile("int $0x21"
                 : "+a"(function)
                 : "b"(uint16_t{standardOutput}), "c"(stringLength(s)), "d"(s)
                 : "memory", "cc");
}

InputResult readLine(const char* prompt, char* destination, uint8_t limit)
{
    writeString(prompt);
    if (limit == 0)
        return InputResult::Read;
    InputBuffer.maximum = limit;
    uint16_t function = 0x0A00;
    asm volatile("int $0x21" : "+a"(function) : "d"(&InputBuffer) : "memory", "cc");
    // DOS takes at most limit - 1 characters, but DOSBox puts one more on
    // the line before it refuses the Enter; a count past that never reaches
    // the destination.
    uint8_t count = InputBuffer.count < limit ? InputBuffer.count : static_cast<uint8_t>(limit - 1);
    InputBuffer.text[count] = '\0';
    // A NUL among the bytes taken (redirected input can hold one) would end
    // the text early and leave a piece of the line to convert.
    if (stringLength(InputBuffer.text) != count)
        return InputResult::Unusable;
    copyString(destination, InputBuffer.text);
    return InputResult::Read;
}

InputResult readKeyEcho(const char* question, char& key)
{
    writeString(question);
    uint16_t ax = 0x0100;
    asm volatile("int $0x21" : "+a"(ax) : : "memory", "cc");
    key = static_cast<char>(ax & 0xFF);
    return InputResult::Read;
}

void terminate(uint8_t code)
{
    asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x4C00 | code)) : "memory");
    __builtin_unreachable();
}

}  // namespace quorvane
