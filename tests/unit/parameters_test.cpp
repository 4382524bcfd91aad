// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "core/number_text.h"
#include "core/parameters.h"

namespace quorvane {
namespace {

// What one call of interpretParameters decided, held by value so that it can be compared after the
// tail is gone.
struct Interpretation {
    uint8_t flags;
    bool accepted;
    bool error;
    std::string number;  // the number argument, when one was given
};

Interpretation interpret(const std::string& text, char after = '\r')
{
    // Lays the tail out as a count byte, the text and the closing byte: " /h" becomes 3, ' ', '/',
    // 'h', '\r'. The count is a single byte, so a text may have at most 255 characters. Another
    // closing byte makes the tail malformed.
    std::string bytes = std::string(1, static_cast<char>(text.size())) + text + after;
    CommandLine commandLine{};
    interpretParameters(reinterpret_cast<const uint8_t*>(bytes.data()), commandLine);
    const RunOptions& options = commandLine.options;
    // The token is read only when the flag says there is one, and is copied into a string while
    // the tail's bytes still exist.
    std::string number = (options.flags & numberGiven) != 0 ? commandLine.numberToken : "";
    return {options.flags, options.parametersAccepted, commandLine.parameterError, number};
}

// Each switch takes two characters, so 62 of them make 124 and 63 make 126, the most a tail holds.
// Zero or fewer times gives an empty text.
std::string slashD(int times)
{
    std::string out;
    while (times-- > 0)
        out += "/d";
    return out;
}

// The number itself is not compared here; the tests of the number token below do that.
struct ParameterCase {
    std::string tail;
    uint8_t flags;
    bool accepted;
    bool reportsError;
};

TEST(InterpretParameters, Table)
{
    // The forms shown when the tail picks none, and also after an error: " /h /q" expects all
    // three, so the /h read before the bad switch does not narrow them.
    const uint8_t all = showDecimal | showHex | showBinary;
    // Accepted and reportsError are separate because an empty or blank tail is neither: nothing
    // was given, yet nothing was wrong. In " 12/h" the slash ends the number without a blank, and
    // " -5" is an unknown switch, not a negative number. A second number is an error, but
    // numberGiven stays set from the first.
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
        {" " + std::string(numberTextCapacity, '0'), numberGiven | all, true, false},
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
        EXPECT_EQ(got.error, c.reportsError) << '"' << c.tail << '"';
    }
}

TEST(InterpretParameters, MalformedTailIsOneParameterError)
{
    // The text alone would be accepted and leave just showHex; only the byte after it, which is
    // not a carriage return, spoils the tail.
    Interpretation got = interpret(" /h", 'x');
    EXPECT_FALSE(got.accepted);
    // The mask limits the check to the three forms and leaves numberGiven out of it.
    EXPECT_EQ(got.flags & (showDecimal | showHex | showBinary), showDecimal | showHex | showBinary);
    EXPECT_TRUE(got.error);
}

TEST(InterpretParameters, NumberTokenIsTheNumberArgument)
{
    EXPECT_EQ(interpret(" 1Ah /b").number, "1Ah");
    // 17 characters, the longest token that a number text holds.
    EXPECT_EQ(interpret(" /h 12345678901234567").number, "12345678901234567");
}

// A token longer than a number text holds is kept whole, for parseNumber
// to refuse (convert_test).
TEST(InterpretParameters, OverlongNumberTokenIsKeptWhole)
{
    EXPECT_EQ(interpret(" 123456789012345678").number, "123456789012345678");
    // The token and the switch after it come to 124 characters, still within a real tail, and the
    // switch must not end up in the token.
    EXPECT_EQ(interpret(" " + std::string(120, '1') + " /b").number, std::string(120, '1'));
}

}  // namespace
}  // namespace quorvane
