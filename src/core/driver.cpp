// SPDX-License-Identifier: MIT
#include "core/driver.h"

#include "core/console.h"
#include "core/convert.h"
#include "core/text.h"

namespace quorvane {

namespace {

const char bannerText[] =
    "\r\nWelcome to the Quorvane\r\n"
    "Copyright (c) the Quorvane developers, MIT licence";

const char instructionsText[] =
    "\r\n\r\n"
    "** INSTRUCTIONS **\r\n"
    "------------------\r\n"
    "You may type in a decimal, hexadecimal or binary number.\r\n"
    "If you type a hexadecimal number, type an 'H' or 'h' at the end\r\n"
    "(no spaces in between).\r\n"
    "A hex number must be <= 4 characters long.\r\n"
    "If you type a binary number, type a 'B' or 'b' at the end.\r\n"
    "A binary number must be <= 16 characters long.\r\n"
    "Do not type any letter at the end of a decimal number.\r\n"
    "A decimal number must be an integer between 0 & 65535.\r\n";

// A bad parameter's message, unlike the others, has no line break in front
// and ends with two.
const char parameterErrorText[] = "Invalid parameter(s).\r\n\r\n";
const char numberPromptText[] = "\r\nEnter a number: ";
const char invalidNumberText[] = "\r\nInvalid number.";
const char repeatQuestionText[] = "\r\nTry another (Y/N) ? ";
const char invalidChoiceText[] = "\r\nInvalid choice.";

struct Notation {
    uint8_t showFlag;
    uint8_t radix;
    const char* label;
};

// The fixed order in which the chosen notations are shown.
const Notation notations[] = {
    {showDecimal, 10, "\r\nThe number in decimal is: "},
    {showHex, 16, "\r\nThe number in hexadecimal is: "},
    {showBinary, 2, "\r\nThe number in binary is: "},
};

enum class Answer : uint8_t { Yes, No };

// How a run starts, once its opening words are out: at the prompt, or with
// the command line's number.
enum class Opening : uint8_t { AtThePrompt, WithTheNumberToken };

// The limit counts the Enter, so the line holds at most 17 characters.
inline constexpr uint8_t lineLimit = numberTextSize;

void reportInvalidNumber(RunState& state)
{
    writeString(invalidNumberText);
    state.exitStatus = 1;
}

// Shows the number in text in each chosen notation, formatted into NumberText.
void convert(RunState& state, const char* text)
{
    uint16_t value;
    if (!parseNumber(text, value)) {
        reportInvalidNumber(state);
        return;
    }
    for (const Notation& notation : notations) {
        if ((state.commandLine.options.flags & notation.showFlag) == 0)
            continue;
        writeString(notation.label);
        formatNumber(value, notation.radix, state.NumberText);
        writeString(state.NumberText);
    }
}

// Writes what the run opens with (a bad parameter's message, the banner and
// the instructions, or nothing) and says how it goes on.
Opening openRun(const CommandLine& commandLine)
{
    if (commandLine.parameterError)
        writeString(parameterErrorText);
    if (!commandLine.options.parametersAccepted) {
        writeString(bannerText);
        writeString(instructionsText);
        return Opening::AtThePrompt;
    }
    if ((commandLine.options.flags & numberGiven) != 0)
        return Opening::WithTheNumberToken;
    return Opening::AtThePrompt;
}

// The end of input counts as N: the run ends without another word. A key
// that gives no character is an invalid choice, as every key but Y and N is.
Answer askToGoOn()
{
    for (;;) {
        char key = '\0';  // given only with a key that gives a character
        InputResult read = readKeyEcho(repeatQuestionText, key);
        if (read == InputResult::Ended)
            return Answer::No;
        if (read == InputResult::Read) {
            char answer = upcase(key);
            if (answer == 'Y')
                return Answer::Yes;
            if (answer == 'N')
                return Answer::No;
        }
        writeString(invalidChoiceText);
    }
}

}  // namespace

uint8_t runSession(const uint8_t* commandTail, RunState& state)
{
    interpretParameters(commandTail, state.commandLine);
    Opening opening = openRun(state.commandLine);
    for (;;) {
        const char* number = state.commandLine.numberToken;
        InputResult read = InputResult::Read;
        if (opening == Opening::AtThePrompt) {
            number = state.NumberText;
            read = readLine(numberPromptText, state.NumberText, lineLimit);
        }
        opening = Opening::AtThePrompt;
        if (read == InputResult::Ended)
            return state.exitStatus;
        if (read == InputResult::Unusable)
            reportInvalidNumber(state);
        else
            convert(state, number);
        if (askToGoOn() == Answer::No)
            return state.exitStatus;
    }
}

void runProgram(const uint8_t* commandTail)
{
    static RunState state;
    terminate(runSession(commandTail, state));
}

}  // namespace quorvane
