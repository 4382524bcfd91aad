// SPDX-License-Identifier: MIT
// The freestanding programs' own block copies and clears, built for the
// host under names of their own so that they can be tried beside the C library's.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

extern "C" {
void* freestanding_memcpy(void* destination, const void* source, size_t count);
void* freestanding_memmove(void* destination, const void* source, size_t count);
void* freestanding_memset(void* destination, int value, size_t count);
int freestanding_memcmp(const void* left, const void* right, size_t count);
}

namespace {

struct MoveCase {
    size_t from, to, count;
    const char* expected;
};

// Overlaps in both directions by one byte and by most of the block, and
// counts of zero, which must leave everything as it was.
const MoveCase moveCases[] = {
    {0, 1, 5, "aabcdeghij"},
    {1, 0, 5, "bcdeffghij"},
    {0, 3, 7, "abcabcdefg"},
    {3, 0, 7, "defghijhij"},
    {2, 2, 4, "abcdefghij"},
    {0, 5, 0, "abcdefghij"},
};

TEST(DosRuntime, MemmoveCopiesOverlappingBlocksWhole)
{
    for (const MoveCase& c : moveCases) {
        char buffer[] = "abcdefghij";
        EXPECT_EQ(freestanding_memmove(buffer + c.to, buffer + c.from, c.count), buffer + c.to);
        EXPECT_STREQ(buffer, c.expected) << "from " << c.from << " to " << c.to;
    }
}

TEST(DosRuntime, MemcpyCopiesExactlyCountBytes)
{
    char destination[] = "..........";
    EXPECT_EQ(freestanding_memcpy(destination + 2, "wxyz", 3), destination + 2);
    EXPECT_STREQ(destination, "..wxy.....");
}

TEST(DosRuntime, MemsetStoresTheLowByteOfTheValue)
{
    unsigned char buffer[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(freestanding_memset(buffer + 1, 0x1A5, 4), buffer + 1);
    const unsigned char expected[6] = {1, 0xA5, 0xA5, 0xA5, 0xA5, 1};
    EXPECT_EQ(std::string(buffer, buffer + 6), std::string(expected, expected + 6));
}

struct CompareCase {
    const char* left;
    const char* right;
    size_t count;
    int sign;
};

// Bytes compare as unsigned values, and nothing past the count is looked at.
const CompareCase compareCases[] = {
    {"abc", "abc", 3, 0},
    {"abc", "abd", 3, -1},
    {"abd", "abc", 3, 1},
    {"abX", "abY", 2, 0},
    {"\x80", "\x01", 1, 1},
    {"\x01", "\xff", 1, -1},
    {"x", "y", 0, 0},
};

int sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(DosRuntime, MemcmpOrdersByUnsignedBytes)
{
    for (const CompareCase& c : compareCases)
        EXPECT_EQ(sign(freestanding_memcmp(c.left, c.right, c.count)), c.sign)
            << c.left << " against " << c.right << " over " << c.count;
}

}  // namespace
