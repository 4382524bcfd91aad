// SPDX-License-Identifier: MIT
#include "core/convert.h"
#include "core/number_text.h"
#include "core/text.h"

namespace quorvane {

namespace {

// The outcome of one notation's parser. NotThisForm: the text does not end the
// way the notation requires. Malformed: it does, but breaks the notation's rules.
enum class ParseResult : uint8_t { Parsed, NotThisForm, Malformed };

inline constexpr uint8_t maxBinaryDigits = 16;
inline constexpr uint8_t maxHexDigits = 4;
inline constexpr uint32_t largestValue = 65535;

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit in either case, or -1.
int hexDigitValue(char c)
{
    if (isDecimalDigit(c))
        return c - '0';
    char upper = upcase(c);
    if (upper >= 'A' && upper <= 'F')
        return upper - 'A' + 10;
    return -1;
}

bool endsWithSuffix(const char* text, uint16_t length, char suffix)
{
    return length > 0 && upcase(text[length - 1]) == suffix;
}

// Each parser takes the text's length, so that parseNumber measures the text
// once for all three, and sets value only when it returns Parsed.
ParseResult parseBinary(const char* text, uint16_t length, uint16_t& value)
{
    if (!endsWithSuffix(text, length, 'B'))
        return ParseResult::NotThisForm;
    uint16_t digitCount = length - 1;
    if (digitCount == 0 || digitCount > maxBinaryDigits)
        return ParseResult::Malformed;

    uint16_t result = 0;
    uint16_t weight = 1;
    for (uint16_t i = digitCount; i-- > 0; weight <<= 1) {
        if (text[i] == '1')
            result |= weight;
        else if (text[i] != '0')
            return ParseResult::Malformed;
    }
    value = result;
    return ParseResult::Parsed;
}

ParseResult parseHex(const char* text, uint16_t length, uint16_t& value)
{
    if (!endsWithSuffix(text, length, 'H'))
        return ParseResult::NotThisForm;
    uint16_t digitCount = length - 1;
    if (digitCount == 0 || digitCount > maxHexDigits)
        return ParseResult::Malformed;

    uint16_t result = 0;
    uint8_t shift = 0;
    for (uint16_t i = digitCount; i-- > 0; shift += 4) {
        int digit = hexDigitValue(text[i]);
        if (digit < 0)
            return ParseResult::Malformed;
        result |= static_cast<uint16_t>(digit << shift);
    }
    value = result;
    return ParseResult::Parsed;
}

// Place values stay exact: once the next one would pass 65535, every further
// digit to the left can only be a leading zero.
ParseResult parseDecimal(const char* text, uint16_t length, uint16_t& value)
{
    if (length == 0 || !isDecimalDigit(text[length - 1]))
        return ParseResult::NotThisForm;

    uint32_t result = static_cast<uint32_t>(text[length - 1] - '0');
    uint32_t placeValue = 10;
    bool placeBeyondRange = false;
    for (uint16_t i = length - 1; i-- > 0;) {
        char c = text[i];
        if (!isDecimalDigit(c))
            return ParseResult::Malformed;
        if (placeBeyondRange) {
            if (c != '0')
                return ParseResult::Malformed;
            continue;
        }
        uint32_t contribution = static_cast<uint32_t>(c - '0') * placeValue;
        if (contribution > largestValue)
            return ParseResult::Malformed;
        result += contribution;
        if (result > largestValue)
            return ParseResult::Malformed;
        if (placeValue > largestValue / 10)
            placeBeyondRange = true;
        else
            placeValue *= 10;
    }
    value = static_cast<uint16_t>(result);
    return ParseResult::Parsed;
}

}  // namespace

bool parseNumber(const char* text, uint16_t& value)
{
    uint16_t length = stringLength(text);
    value = 0;
    if (length > numberTextCapacity)
        return false;
    ParseResult result = parseBinary(text, length, value);
    if (result == ParseResult::NotThisForm)
        result = parseHex(text, length, value);
    if (result == ParseResult::NotThisForm)
        result = parseDecimal(text, length, value);
    if (result == ParseResult::Parsed)
        return true;
    value = 0;
    return false;
}

}  // namespace quorvane
