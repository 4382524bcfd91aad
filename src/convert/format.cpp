#include "console/text.h"
#include "convert/convert.h"

namespace quorvane {

namespace {

const char DigitTable[] = "0123456789ABCDEF";

// The most digits a value has: 65535 in binary.
inline constexpr uint8_t maxDigits = 16;

// The digits fill the first maxDigits positions from the right; the suffix
// and the NUL follow them.
char FormatScratch[maxDigits + 2];

char suffixFor(uint8_t radix)
{
    switch (radix) {
    case 2:
        return 'B';
    case 16:
        return 'H';
    default:
        return '\0';  // decimal: the text ends right after its digits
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

}  // namespace

void formatNumber(uint16_t value, uint8_t radix, char* destination)
{
    if (radix != 2 && radix != 10 && radix != 16)
        return;

    char* digitsEnd = FormatScratch + maxDigits;
    digitsEnd[0] = suffixFor(radix);
    digitsEnd[1] = '\0';
    copyString(destination, writeDigitsInRadix(digitsEnd, value, radix));
}

}  // namespace quorvane
