// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/argv_tail.h"
#include "host/tail_builder.h"

namespace quorvane {
namespace {

// The tail's text, or "refused" when no tail can hold the command line.
std::string textOf(const uint8_t* tail)
{
    if (tail == nullptr)
        return "refused";
    // The first byte counts the text and leaves out the carriage return that closes it: for " 1Ah
    // /b" the count is 7 and the return stands at index 8.
    EXPECT_EQ(tail[1 + tail[0]], '\r');
    return std::string(reinterpret_cast<const char*>(tail + 1), tail[0]);
}

std::string tailFor(std::vector<const char*> arguments)
{
    // The builder expects the program's name in front, as in main, and leaves it out of the text.
    arguments.insert(arguments.begin(), "quorvane");
    uint8_t tail[commandTailSize];
    return textOf(buildCommandTail(static_cast<int>(arguments.size()), arguments.data(), tail));
}

std::string tailForText(const std::string& text)
{
    uint8_t tail[commandTailSize];
    return textOf(buildCommandTailFromText(text.c_str(), tail));
}

TEST(BuildCommandTail, JoinsArgumentsAsADosShellPassesThem)
{
    EXPECT_EQ(tailFor({}), "");
    EXPECT_EQ(tailFor({"1Ah", "/b"}), " 1Ah /b");
    // An empty argument still leaves the blank that comes before each argument.
    EXPECT_EQ(tailFor({""}), " ");
    // No quotes are added, so a blank inside an argument looks like one between two.
    EXPECT_EQ(tailFor({"a b", "\tc"}), " a b \tc");
}

TEST(BuildCommandTail, RefusesWhatNoTailCanHold)
{
    // A tail holds 126 characters of text and the joining blank takes one, which leaves 125 for a
    // single argument.
    std::string longest(125, '1');
    std::string tooLong(126, '1');
    EXPECT_EQ(tailFor({longest.c_str()}), " " + longest);
    EXPECT_EQ(tailFor({tooLong.c_str()}), "refused");
    // A carriage return ends a tail, so one inside an argument would cut the text short.
    EXPECT_EQ(tailFor({"/h", "12\r/x"}), "refused");
    // Each argument is short, but with their blanks they come to 400 characters.
    std::vector<const char*> many(200, "1");
    EXPECT_EQ(tailFor(many), "refused");
}

TEST(BuildCommandTailFromText, TakesTheTextAsItStandsUpToWhatATailHolds)
{
    // One more than in the test above, since no blank is put in front of a text taken as it
    // stands.
    std::string longest(126, '1');
    EXPECT_EQ(tailForText(""), "");
    EXPECT_EQ(tailForText(" 1Ah /b"), " 1Ah /b");
    EXPECT_EQ(tailForText("/d\t\"x y\""), "/d\t\"x y\"");
    EXPECT_EQ(tailForText(longest), longest);
    EXPECT_EQ(tailForText(longest + "1"), "refused");
    EXPECT_EQ(tailForText(" 12\r/x"), "refused");
}

}  // namespace
}  // namespace quorvane
