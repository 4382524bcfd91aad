#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline/posix/argv_tail.h"

namespace quorvane {
namespace {

// The tail's text, or "malformed" when no CR follows its counted text.
std::string tailFor(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "quorvane");
    uint8_t tail[commandTailSize];
    buildCommandTail(static_cast<int>(arguments.size()), arguments.data(), tail);
    if (tail[1 + tail[0]] != '\r')
        return "malformed";
    return std::string(reinterpret_cast<char*>(tail + 1), tail[0]);
}

TEST(BuildCommandTail, JoinsArgumentsAsADosShellPassesThem)
{
    EXPECT_EQ(tailFor({}), "");
    EXPECT_EQ(tailFor({"1Ah", "/b"}), " 1Ah /b");
    EXPECT_EQ(tailFor({""}), " ");
    EXPECT_EQ(tailFor({"a b", "\tc"}), " a b \tc");
}

TEST(BuildCommandTail, RefusesWhatNoTailCanHold)
{
    std::string longest(125, '1');
    std::string tooLong(126, '1');
    EXPECT_EQ(tailFor({longest.c_str()}), " " + longest);
    EXPECT_EQ(tailFor({tooLong.c_str()}), "malformed");
    EXPECT_EQ(tailFor({"/h", "12\r/x"}), "malformed");
    std::vector<const char*> many(200, "1");
    EXPECT_EQ(tailFor(many), "malformed");
}

}  // namespace
}  // namespace quorvane
