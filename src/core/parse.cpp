// SPDX-License-Identifier: MIT
#include "core/convert.h"
#include "core/number_text.h"
#include "core/text.h"

namespace quorvane {

namespace {

// A value's bits: 16 binary digits, 4 hexadecimal ones.
inline constexpr uint8_t valueBits = 16;
inline constexpr uint32_t largestValue = 65535;
// What digitValue gives for a character that is no digit in any notation.
inline constexpr uint8_t noDigit = 0xFF;

// The value of a digit of any notation, a hexadecimal letter in either case,
// or noDigit. A letter's case bit set, 'A' to 'F' and 'a' to 'f' alone land
// on 'a' to 'f'.
uint8_t digitValue(char c)
{
    uint8_t decimal = static_cast<uint8_t>(c - '0');
    if (decimal < 10)
        return decimal;
    uint8_t letter = static_cast<uint8_t>((c | 0x20) - 'a');
    return letter < 6 ? static_cast<uint8_t>(letter + 10) : noDigit;
}

}  // namespace

// A text of decimal digits alone, the most common, is read as it is
// measured, in one pass; leading zeros cost nothing, and a value past 65535
// ends the reading at once, so the sum never outgrows 32 bits. Any other
// text is a number only with the suffix B or H: it is measured first, and
// the digits before the suffix, each the value of a bit or of four, then
// read from the left. At most 16 bits of digits are taken, leading zeros
// among them, so that the value always fits.
bool parseNumber(const char* text, uint16_t& value)
{
    value = 0;
    uint32_t result = 0;
    const char* digit = text;
    for (; static_cast<uint8_t>(*digit - '0') < 10; ++digit) {
        result = result * 10 + static_cast<uint8_t>(*digit - '0');
        if (result > largestValue)
            break;
    }
    if (*digit == '\0') {
        // Digits alone, or nothing at all.
        uint16_t length = static_cast<uint16_t>(digit - text);
        if (length == 0 || length > numberTextCapacity)
            return false;
        value = static_cast<uint16_t>(result);
        return true;
    }

    uint16_t length = stringLength(text);
    if (length > numberTextCapacity)
        return false;
    // With its case bit set, B and b alone are b, H and h alone h.
    char suffix = static_cast<char>(text[length - 1] | 0x20);
    if (suffix != 'b' && suffix != 'h')
        return false;
    uint8_t bitsPerDigit = suffix == 'b' ? 1 : 4;
    uint16_t digitCount = static_cast<uint16_t>(length - 1);
    if (digitCount == 0 || digitCount * bitsPerDigit > valueBits)
        return false;
    result = 0;
    for (uint16_t i = 0; i < digitCount; ++i) {
        uint8_t digit = digitValue(text[i]);
        if (digit >= 1u << bitsPerDigit)
            return false;
        result = result << bitsPerDigit | digit;
    }
    value = static_cast<uint16_t>(result);
    return true;
}

}  // namespace quorvane
