// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/text.h"

namespace quorvane {
namespace {

TEST(StringLength, CountsUpToTheNul)
{
    EXPECT_EQ(stringLength(""), 0u);
    EXPECT_EQ(stringLength("1Ah"), 3u);
    // The literal goes on after its inner NUL, so counting by array size would give more than 2.
    EXPECT_EQ(stringLength("ab\0cd"), 2u);
}

TEST(Upcase, ChangesOnlyLowerCaseLetters)
{
    for (int c = 0; c < 256; ++c) {
        char expected = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : static_cast<char>(c);
        EXPECT_EQ(upcase(static_cast<char>(c)), expected) << c;
    }
    // The direct neighbours of 'a' and 'z', where a range check that is off by one would show.
    EXPECT_EQ(upcase(0x60), 0x60);
    EXPECT_EQ(upcase(0x7B), 0x7B);
}

TEST(CopyString, CopiesTheNulToo)
{
    char destination[8];
    // The filler shows where writing stops: "abc" and its NUL take four bytes, and the fifth must
    // still be '#'.
    std::memset(destination, '#', sizeof destination);
    copyString(destination, "abc");
    EXPECT_EQ(std::string(destination, 5), std::string("abc\0#", 5));
}

TEST(CopyString, OverlappingEitherWay)
{
    char buffer[16] = "0123456789";
    // A plain forward loop would fail here: it overwrites '1' with '0' before reading it, and in
    // the end the NUL too.
    copyString(buffer + 1, buffer);  // destination one byte above the source
    EXPECT_STREQ(buffer + 1, "0123456789");

    char other[16] = "x0123456789";
    copyString(other, other + 1);  // one byte below
    EXPECT_STREQ(other, "0123456789");
}

}  // namespace
}  // namespace quorvane
