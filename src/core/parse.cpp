#include "core/convert.h"
#include "core/number_text.h"
#include "core/text.h"

namespace quorvane {

namespace {

inline constexpr uint8_t maxBinaryDigits = 16;
inline constexpr uint8_t maxHexDigits = 4;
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

// The last character decides the notation; the digits before it are then
// read in one pass from the left. A value past 65535 ends the reading at
// once, so the sum never outgrows 32 bits; a decimal number's leading zeros
// cost nothing, a binary or hexadecimal number's count among its digits.
bool parseNumber(const char* text, uint16_t& value)
{
    uint16_t length = stringLength(text);
    value = 0;
    if (length == 0 || length > numberTextCapacity)
        return false;
    char last = upcase(text[length - 1]);
    uint8_t radix = 10;
    uint16_t digitCount = length;
    if (last == 'B' || last == 'H') {
        radix = last == 'B' ? 2 : 16;
        digitCount = static_cast<uint16_t>(length - 1);
        if (digitCount == 0 || digitCount > (radix == 2 ? maxBinaryDigits : maxHexDigits))
            return false;
    }
    uint32_t result = 0;
    for (uint16_t i = 0; i < digitCount; ++i) {
        uint8_t digit = digitValue(text[i]);
        if (digit >= radix)
            return false;
        result = result * radix + digit;
        if (result > largestValue)
            return false;
    }
    value = static_cast<uint16_t>(result);
    return true;
}

}  // namespace quorvane
