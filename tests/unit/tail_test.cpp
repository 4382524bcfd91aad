// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tail.h"

namespace quorvane {
namespace {

// A tail as the program segment prefix holds it: length byte, text, then
// the byte after the text (CR for a well-formed tail).
std::string tail(const std::string& text, char after = '\r')
{
    return std::string(1, static_cast<char>(text.size())) + text + after;
}

// A tail split into fresh tokens.
struct Split {
    explicit Split(const std::string& bytes)
        : succeeded(splitCommandTail(reinterpret_cast<const uint8_t*>(bytes.data()), tokens))
    {
    }

    std::vector<std::string> words() const
    {
        std::vector<std::string> found;
        const char* p = reinterpret_cast<const char*>(tokens.TokenArea);
        for (uint8_t i = 0; i < tokens.tokenCount; ++i) {
            found.emplace_back(p);
            p += found.back().size() + 1;
        }
        return found;
    }

    CommandTokens tokens{};
    bool succeeded;
};

std::string repeat(const std::string& piece, int times)
{
    std::string out;
    while (times-- > 0)
        out += piece;
    return out;
}

struct SplitCase {
    std::string bytes;
    bool succeeds;
    std::vector<std::string> tokens;
};

TEST(SplitCommandTail, Table)
{
    const SplitCase cases[] = {
        {tail(""), true, {}},
        {tail("   \t "), true, {}},
        {tail(" 123"), true, {"123"}},
        {tail(" 123 "), true, {"123"}},
        {tail(" /d /h"), true, {"/d", "/h"}},
        {tail(" /d/h/b"), true, {"/d", "/h", "/b"}},
        {tail(" 12/h"), true, {"12", "/h"}},
        {tail(" 12-h"), true, {"12", "-h"}},
        {tail("\t/h\t 0FFh "), true, {"/h", "0FFh"}},
        {tail(" -5"), true, {"-5"}},
        {tail("/"), true, {"/"}},
        {tail(" / d"), true, {"/", "d"}},
        {tail(" //x"), true, {"/", "/x"}},
        {tail(" a--b"), true, {"a", "-", "-b"}},
        // Malformed: a NUL in the text, no CR after it.
        {tail(std::string(" 1\0 2", 5)), false, {}},
        {tail(" 12", 'x'), false, {}},
        {tail("   ", '\0'), false, {}},
        {tail("", 'A'), false, {}},
        // Blanks are skipped within the counted text only: the byte after it
        // must be the CR, be it a blank or not.
        {tail("  ", ' '), false, {}},
        {tail(" 1 ", '\t'), false, {}},
        {std::string("\x02  \r1"), true, {}},
        {std::string("\x03 1 \r /h"), true, {"1"}},
        // A CR inside the text ends the tail; the token in progress is dropped.
        {tail(" 1 23\r/x"), true, {"1"}},
        {tail("\r123"), true, {}},
    };
    for (const SplitCase& c : cases) {
        Split split(c.bytes);
        EXPECT_EQ(split.succeeded, c.succeeds) << testing::PrintToString(c.bytes);
        if (c.succeeds)
            EXPECT_EQ(split.words(), c.tokens) << testing::PrintToString(c.bytes);
    }
}

TEST(SplitCommandTail, TrailingBlankLeavesASecondNul)
{
    Split split(tail(" 123 "));
    ASSERT_TRUE(split.succeeded);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(split.tokens.TokenArea), 6),
              std::string("123\0\0\0", 6));
    EXPECT_EQ(split.tokens.tokenCount, 1);
}

TEST(SplitCommandTail, EmptyTailWritesNothing)
{
    Split split(tail("  "));
    ASSERT_TRUE(split.succeeded);
    EXPECT_EQ(split.tokens.TokenArea[0], 0);
    EXPECT_EQ(split.tokens.tokenCount, 0);
}

// 63 switches fill TokenArea exactly; 64 and more, or a run of slashes,
// would need more than it holds and are refused, never written past it.
TEST(SplitCommandTail, TokenAreaBounds)
{
    Split full(tail(repeat("/d", 63)));
    EXPECT_TRUE(full.succeeded);
    EXPECT_EQ(full.tokens.tokenCount, 63);
    EXPECT_FALSE(Split(tail(repeat("/", 96))).succeeded);
    EXPECT_FALSE(Split(tail(repeat("/d", 63) + "/")).succeeded);
    Split slashes(tail(repeat("/", 94)));
    EXPECT_TRUE(slashes.succeeded);
    EXPECT_EQ(slashes.tokens.tokenCount, 94);
}

TEST(SplitCommandTail, RefusesTextLongerThanADosTail)
{
    EXPECT_TRUE(Split(tail(" " + std::string(125, '1'))).succeeded);
    EXPECT_FALSE(Split(tail(" " + std::string(126, '1'))).succeeded);
    EXPECT_FALSE(Split(tail(std::string(200, ' '))).succeeded);
}

// Typed straight after the program's name on DOS (QUORVANE.COM/d/d...), the
// tail has no leading blank, so 63 switches fit in its 126 characters. The
// walk may take 188 bytes: 62 switches leave 3 of the budget, and the 63rd
// switch needs the last byte, which fails and empties the budget.
TEST(NextToken, ScanBudgetOfATailWithoutLeadingBlank)
{
    const struct {
        int switches;
        int walked;
        uint8_t budgetLeft;
    } cases[] = {{62, 62, 3}, {63, 62, 0}};
    for (const auto& c : cases) {
        Split split(tail(repeat("/d", c.switches)));
        ASSERT_TRUE(split.succeeded);
        CommandTokens& tokens = split.tokens;
        const uint8_t* p = tokens.TokenArea;
        int walked = 0;
        while (walked < c.switches && nextToken(tokens, p))
            ++walked;
        EXPECT_EQ(walked, c.walked) << c.switches << " switches";
        EXPECT_EQ(tokens.scanBudget, c.budgetLeft) << c.switches << " switches";
        const uint8_t* again = tokens.TokenArea;
        EXPECT_FALSE(nextToken(tokens, again)) << "the tokens can be walked once only";
    }
}

}  // namespace
}  // namespace quorvane
