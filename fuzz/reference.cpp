// SPDX-License-Identifier: MIT
#include "reference.h"

#include <bitset>
#include <cstdio>
#include <cstdlib>

#include "core/number_text.h"

namespace quorvane::fuzz {

namespace {

// strtoul would accept blanks, a sign or a 0x prefix: the digit set is
// checked first, so that it only ever sees digits of its base.
std::optional<uint16_t> readDigits(const std::string& digits, const char* digitSet, int base,
                                   size_t maxDigits)
{
    if (digits.empty() || digits.size() > maxDigits ||
        digits.find_first_not_of(digitSet) != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    unsigned long value = std::strtoul(digits.c_str(), &end, base);
    if (end != digits.c_str() + digits.size() || value > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<uint16_t> referenceParse(const std::string& text)
{
    // A number is at most 17 characters, however it was given.
    if (text.empty() || text.size() > numberTextCapacity)
        return std::nullopt;
    char last = text.back();
    std::string front = text.substr(0, text.size() - 1);
    if (last == 'B' || last == 'b')
        return readDigits(front, "01", 2, 16);
    if (last == 'H' || last == 'h')
        return readDigits(front, "0123456789abcdefABCDEF", 16, 4);
    if (last < '0' || last > '9')
        return std::nullopt;
    // Leading zeros are free; what is left must be a number of at most five digits.
    if (text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    size_t significant = text.find_first_not_of('0');
    if (significant == std::string::npos)
        return 0;
    return readDigits(text.substr(significant), "0123456789", 10, 5);
}

std::string referenceFormat(uint16_t value, uint8_t radix)
{
    char text[24];
    switch (radix) {
    case 10:
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
        return text;
    case 16:
        std::snprintf(text, sizeof text, "%XH", static_cast<unsigned>(value));
        return text;
    default: {
        std::string bits = std::bitset<16>(value).to_string();
        size_t first = bits.find('1');
        return (first == std::string::npos ? "0" : bits.substr(first)) + "B";
    }
    }
}

}  // namespace quorvane::fuzz
