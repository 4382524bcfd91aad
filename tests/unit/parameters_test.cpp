#include <gtest/gtest.h>

#include <string>

#include "cmdline/parameters.h"
#include "cmdline/tail.h"
#include "common/number_text.h"
#include "support/scripted_console.h"

namespace quorvane {
namespace {

struct Interpretation {
    uint8_t flags;
    bool accepted;
    std::string message;
};

Interpretation interpret(const std::string& text, char after = '\r')
{
    std::string bytes = std::string(1, static_cast<char>(text.size())) + text + after;
    test::scriptedConsole::start("");
    resetCommandTailState();
    NumberText[0] = '\0';
    RunOptions options = interpretParameters(reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_TRUE(options.parametersAccepted == 0 || options.parametersAccepted == 0xF0);
    return {options.flags, options.parametersAccepted == 0xF0, test::scriptedConsole::output()};
}

const std::string error = "Invalid parameter(s).\r\n\r\n";

std::string slashD(int times)
{
    std::string out;
    while (times-- > 0)
        out += "/d";
    return out;
}

struct ParameterCase {
    std::string tail;
    uint8_t flags;
    bool accepted;
    bool reportsError;
};

TEST(InterpretParameters, Table)
{
    const uint8_t all = showDecimal | showHex | showBinary;
    const ParameterCase cases[] = {
        {"", all, false, false},
        {"   ", all, false, false},
        {" /h", showHex, true, false},
        {" -H", showHex, true, false},
        {" /decimal -Bx", showDecimal | showBinary, true, false},
        {" /b /b /B", showBinary, true, false},
        {" /d/h/b", all, true, false},
        {" 1Ah /b", numberGiven | showBinary, true, false},
        {" 12/h", numberGiven | showHex, true, false},
        {" xyz", numberGiven | all, true, false},
        {" 1 2", numberGiven | all, false, true},
        {" /x", all, false, true},
        {" /", all, false, true},
        {" -", all, false, true},
        {" -5", all, false, true},
        {" /h /q", showHex | all, false, true},
        {" " + std::string(17, '0'), numberGiven | all, true, false},
        {" " + std::string(18, '0'), numberGiven | all, true, false},
        {" 1 " + std::string(18, '0'), numberGiven | all, false, true},
        // Switches typed straight after the program's name on DOS, with no
        // leading blank: the walk's budget takes 62 of them, not 63. With the
        // blank a tail built from arguments has, 63 no longer fit in a tail.
        {slashD(62), showDecimal, true, false},
        {slashD(63), all, false, true},
        {" " + slashD(62), showDecimal, true, false},
        {" " + slashD(63), all, false, true},
    };
    for (const ParameterCase& c : cases) {
        Interpretation got = interpret(c.tail);
        EXPECT_EQ(got.flags, c.flags) << '"' << c.tail << '"';
        EXPECT_EQ(got.accepted, c.accepted) << '"' << c.tail << '"';
        EXPECT_EQ(got.message, c.reportsError ? error : "") << '"' << c.tail << '"';
    }
}

TEST(InterpretParameters, MalformedTailIsOneParameterError)
{
    Interpretation got = interpret(" /h", 'x');
    EXPECT_FALSE(got.accepted);
    EXPECT_EQ(got.flags & (showDecimal | showHex | showBinary), showDecimal | showHex | showBinary);
    EXPECT_EQ(got.message, error);
}

TEST(InterpretParameters, NumberTokenGoesToNumberText)
{
    interpret(" 1Ah /b");
    EXPECT_STREQ(NumberText, "1Ah");
    interpret(" /h 12345678901234567");
    EXPECT_STREQ(NumberText, "12345678901234567");
}

// One character more than NumberText holds: no piece of it is kept, and the
// byte after NumberText is never touched.
TEST(InterpretParameters, OverlongNumberTokenBecomesTheEmptyText)
{
    interpret(" 123456789012345678");
    EXPECT_STREQ(NumberText, "");
    interpret(" " + std::string(120, '1') + " /b");
    EXPECT_STREQ(NumberText, "");
}


}  // namespace
}  // namespace quorvane
