// SPDX-License-Identifier: MIT
#ifndef QUORVANE_CORE_TEXT_H
#define QUORVANE_CORE_TEXT_H

#include <stdint.h>

namespace quorvane {

// The bytes of a line break, which every text writes as CR LF.
inline constexpr uint8_t carriageReturn = 0x0D;
inline constexpr uint8_t lineFeed = 0x0A;

// The keys' bytes that every line editor reads alike (the terminal's, and
// the Windows console's decoding of key events): the end of input at an
// empty line, and the start of an escape sequence.
inline constexpr uint8_t endOfTransmission = 0x04;  // Ctrl-D
inline constexpr uint8_t escape = 0x1B;

// What separates the words of a command line: space or tab.
constexpr bool isBlank(uint8_t c)
{
    return c == ' ' || c == '\t';
}

// Text primitives, the same on every platform (text.cpp).
uint16_t stringLength(const char* s);
char upcase(char c);
void copyString(char* destination, const char* source);

}  // namespace quorvane

#endif
