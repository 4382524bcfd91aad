#include "console/console.h"
#include "convert/convert.h"

namespace quorvane {

namespace {

const char DigitTable[] = "0123456789ABCDEF";

// Digits and pad characters fill the first maxFormatWidth positions from the
// right; the suffix and the NUL follow them.
char FormatScratch[maxFormatWidth + 2];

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

}  // namespace

void formatNumber(uint16_t value, uint8_t radix, uint8_t width, char pad, char* destination)
{
    if (radix != 2 && radix != 10 && radix != 16)
        return;

    char* position = FormatScratch + maxFormatWidth;
    position[0] = suffixFor(radix);
    position[1] = '\0';

    for (;;) {
        if (width > 0)
            --width;
        if (value < radix) {
            *--position = DigitTable[value];
            break;
        }
        *--position = DigitTable[value % radix];
        value = static_cast<uint16_t>(value / radix);
    }
    while (width > 0 && position > FormatScratch) {
        *--position = pad;
        --width;
    }
    copyString(destination, position);
}

}  // namespace quorvane
