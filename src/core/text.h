#ifndef QUORVANE_CONSOLE_TEXT_H
#define QUORVANE_CONSOLE_TEXT_H

#include <stdint.h>

namespace quorvane {

// The bytes of a line break, which every text writes as CR LF.
inline constexpr uint8_t carriageReturn = 0x0D;
inline constexpr uint8_t lineFeed = 0x0A;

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
