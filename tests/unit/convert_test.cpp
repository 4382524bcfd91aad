// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/convert.h"
#include "core/number_text.h"

namespace quorvane {
namespace {

// For a refused text, value is what parseNumber must leave behind, which is 0.
struct ParseCase {
    const char* text;
    bool valid;
    uint16_t value;
};

// The last character picks the radix, so "1AB" is a binary number with bad digits and not a
// hexadecimal one. The characters ':', '@', 'G' and '`' are direct neighbours of the digit and
// letter ranges in ASCII, where a range check off by one would let them in. Values such as 70000
// would wrap to a plausible 4464 in 16 bits.
const ParseCase parseCases[] = {
    // Nothing to go by: no last character, or a suffix alone.
    {"", false, 0}, {"B", false, 0}, {"b", false, 0}, {"H", false, 0}, {"h", false, 0},
    // Binary: at most 16 digits, leading zeros counted.
    {"0B", true, 0}, {"01b", true, 1}, {"1111111111111111B", true, 65535},
    {"0000000000000001B", true, 1}, {"11111111111111111B", false, 0},
    {"00000000000000000B", false, 0}, {"102B", false, 0}, {"1AB", false, 0},
    // Hexadecimal: at most 4 digits, either case.
    {"FFFFH", true, 65535}, {"ffffh", true, 65535}, {"FfFfh", true, 65535}, {"1Ah", true, 26},
    {"0h", true, 0}, {"09afH", true, 0x9AF}, {"0FFFFH", false, 0}, {"00000H", false, 0},
    {"GH", false, 0}, {"12:H", false, 0}, {"@H", false, 0}, {"`h", false, 0}, {"12H3", false, 0},
    // Decimal: exact up to 65535, leading zeros up to the 17 characters a
    // number has at most.
    {"0", true, 0}, {"7", true, 7}, {"65535", true, 65535}, {"0065535", true, 65535},
    {"00000000000000000", true, 0}, {"00000000000000009", true, 9},
    {"000000000000000009", false, 0}, {"000000000000000000000000009", false, 0},
    {"65536", false, 0}, {"99999", false, 0}, {"70000", false, 0}, {"100000", false, 0},
    {"1000000", false, 0}, {"165535", false, 0}, {"0100000", false, 0},
    // Anything else in the text.
    {"12a3", false, 0}, {" 123", false, 0}, {"123 ", false, 0}, {"-5", false, 0},
    {"+5", false, 0}, {"5.", false, 0}, {"x", false, 0}, {"\xff", false, 0},
};

TEST(ParseNumber, Table)
{
    for (const ParseCase& c : parseCases) {
        // No row expects 12345, so a parseNumber that left the value alone on refusal would fail
        // here.
        uint16_t value = 12345;
        EXPECT_EQ(parseNumber(c.text, value), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

std::string format(uint16_t value, uint8_t radix)
{
    char text[32];
    // The filler shows what formatNumber wrote and what it left. The zero in the last place keeps
    // the array a string even when nothing is written.
    std::memset(text, '#', sizeof text);
    text[sizeof text - 1] = '\0';
    formatNumber(value, radix, text);
    return text;
}

TEST(FormatNumber, Table)
{
    EXPECT_EQ(format(0, 10), "0");
    EXPECT_EQ(format(0, 16), "0H");
    EXPECT_EQ(format(0, 2), "0B");
    EXPECT_EQ(format(26, 10), "26");
    EXPECT_EQ(format(26, 16), "1AH");
    EXPECT_EQ(format(26, 2), "11010B");
    EXPECT_EQ(format(65535, 10), "65535");
    EXPECT_EQ(format(65535, 16), "FFFFH");
    EXPECT_EQ(format(65535, 2), "1111111111111111B");
}

TEST(FormatNumber, OtherRadixLeavesTheDestinationAlone)
{
    // 31 is the size of the array in format less its final zero, so the whole filler must survive.
    // The radix is printed as an int because a uint8_t would come out as a character.
    for (uint8_t radix : {0, 1, 3, 8, 15, 17, 255})
        EXPECT_EQ(format(26, radix), std::string(31, '#')) << int(radix);
}

// The longest text, with its NUL, fills NumberText exactly.
TEST(FormatNumber, LongestTextFitsNumberText)
{
    // Four bytes past the size of a number text serve as a guard. 65535 in binary is the longest
    // case: 16 digits and the suffix make 17 characters, and the zero takes the last place before
    // the guard.
    char guarded[numberTextSize + 4];
    std::memset(guarded, '#', sizeof guarded);
    formatNumber(65535, 2, guarded);
    EXPECT_EQ(std::strlen(guarded), numberTextCapacity);
    EXPECT_EQ(std::string(guarded + numberTextSize, 4), "####");
}

TEST(FormatNumber, EveryValueReadsBackInEveryRadix)
{
    // The counter is 32 bits wide because a uint16_t would wrap from 65535 to 0 and the loop would
    // not end.
    for (uint32_t v = 0; v <= 65535; ++v) {
        for (uint8_t radix : {2, 10, 16}) {
            char text[numberTextSize];
            formatNumber(static_cast<uint16_t>(v), radix, text);
            uint16_t back = 0;
            // ASSERT stops at the first mismatch; EXPECT could report up to 196608 of them.
            ASSERT_TRUE(parseNumber(text, back)) << text;
            ASSERT_EQ(back, v) << text;
        }
    }
}

}  // namespace
}  // namespace quorvane
