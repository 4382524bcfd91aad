// SPDX-License-Identifier: MIT
#include "core/convert.h"

#include <stddef.h>

namespace quorvane {

namespace {

const char DigitTable[] = "0123456789ABCDEF";

// The most digits a value has: 65535 in binary.
inline constexpr uint8_t maxDigits = 16;

// The text is built from its end: the NUL in the last byte, the suffix, if
// any, before it, and the digits leftwards from there.
char FormatScratch[maxDigits + 2];

char suffixFor(uint8_t radix)
{
    switch (radix) {
    case 2:
        return 'B';
    case 16:
        return 'H';
    default:
        return '\0';  // decimal: none
    }
}

// Writes the digits leftwards from position and gives the first one. With
// the radix known at compile time, the divisions become shifts and
// multiplications.
template <uint16_t radix>
char* writeDigits(char* position, uint16_t value)
{
    do {
        *--position = DigitTable[value % radix];
        value = static_cast<uint16_t>(value / radix);
    } while (value != 0);
    return position;
}

char* writeDigitsInRadix(char* position, uint16_t value, uint8_t radix)
{
    switch (radix) {
    case 2:
        return writeDigits<2>(position, value);
    case 16:
        return writeDigits<16>(position, value);
    default:
        return writeDigits<10>(position, value);
    }
}

// The text's length is known and the destination never lies within the
// scratch area, so the text goes out in a plain block copy, which the
// compiler makes one call of its fastest; copyString would first measure the
// text whenever the linker put the scratch area below the destination.
void copyOut(char* destination, const char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        destination[i] = text[i];
}

}  // namespace

void formatNumber(uint16_t value, uint8_t radix, char* destination)
{
    if (radix != 2 && radix != 10 && radix != 16)
        return;

    char* nul = FormatScratch + sizeof FormatScratch - 1;
    *nul = '\0';
    char* digitsEnd = nul;
    char suffix = suffixFor(radix);
    if (suffix != '\0')
        *--digitsEnd = suffix;
    char* digits = writeDigitsInRadix(digitsEnd, value, radix);
    copyOut(destination, digits, static_cast<size_t>(nul + 1 - digits));
}

}  // namespace quorvane
