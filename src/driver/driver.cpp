/*
 * Runs the conversion session: a number from the command line or the prompt is parsed, shown in
 * each chosen notation, and followed by the question whether to go on. NumberText serves as both
 * input and output buffer, so the text to convert must be in it before convertNumberText runs, and
 * each formatted result overwrites it. The run's status passes from the session through runProgram
 * to terminate, which ends the process.
 */
#include "driver/driver.h"

#include "cmdline/parameters.h"
#include "common/number_text.h"
#include "console/console.h"
#include "console/text.h"
#include "convert/convert.h"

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

// The messages from here on start with a line break and end without one, so what is typed stays on
// the prompt's own line.
const char numberPromptText[] = "\r\nEnter a number: ";
const char invalidNumberText[] = "\r\nInvalid number.";
const char repeatQuestionText[] = "\r\nTry another (Y/N) ? ";
const char invalidChoiceText[] = "\r\nInvalid choice.";

// The radix must be 2, 10 or 16: for any other, formatNumber writes nothing and the label would be
// followed by whatever NumberText held before.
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

// The limit counts the Enter, so the line holds at most 17 characters.
inline constexpr uint8_t lineLimit = numberTextSize;

class Session {
public:
    explicit Session(RunOptions options) : options_(options) {}

    uint8_t run()
    {
        bool prompt = opening();
        for (;;) {
            if (prompt && !promptForNumber())
                return exitStatus;
            // Only the first pass can skip the prompt; without this, a Y after a command-line
            // number would lead straight back to the question.
            prompt = true;
            if (askToGoOn() == Answer::No)
                return exitStatus;
        }
    }

private:
    // Whether the run starts at the prompt; the alternative is converting
    // the command-line number straight away.
    bool opening()
    {
        if (options_.parametersAccepted == 0) {
            writeString(bannerText);
            writeString(instructionsText);
            return true;
        }
        if ((options_.flags & numberGiven) == 0)
            return true;
        // Nothing here fills NumberText, so it must already hold the command-line number.
        convertNumberText();
        return false;
    }

    // False when the input has ended.
    bool promptForNumber()
    {
        writeString(numberPromptText);
        switch (readLine(NumberText, lineLimit)) {
        case InputResult::Ended:
            return false;
        case InputResult::Unusable:
            // An unusable line costs the run its zero status but does not end it: the question
            // still follows.
            reportInvalidNumber();
            return true;
        case InputResult::Read:
            convertNumberText();
            return true;
        }
        return false;
    }

    void convertNumberText()
    {
        uint16_t value;
        // The value is taken out before the loop, since the first result replaces the typed text.
        // With all notations chosen, FFh gives 255, FFH and 11111111B.
        if (!parseNumber(NumberText, value)) {
            reportInvalidNumber();
            return;
        }
        for (const Notation& notation : notations) {
            if ((options_.flags & notation.showFlag) == 0)
                continue;
            writeString(notation.label);
            formatNumber(value, notation.radix, NumberText);
            writeString(NumberText);
        }
    }

    void reportInvalidNumber()
    {
        writeString(invalidNumberText);
        // A later valid number does not set this back to 0.
        exitStatus = 1;
    }

    // The end of input counts as N: the run ends without another word.
    Answer askToGoOn()
    {
        for (;;) {
            writeString(repeatQuestionText);
            char key;
            if (readKeyEcho(key) == InputResult::Ended)
                return Answer::No;
            char answer = upcase(key);
            if (answer == 'Y')
                return Answer::Yes;
            if (answer == 'N')
                return Answer::No;
            writeString(invalidChoiceText);
        }
    }

    RunOptions options_;
    uint8_t exitStatus = 0;
};

}  // namespace

uint8_t runSession(RunOptions options)
{
    return Session(options).run();
}

void runProgram(const uint8_t* commandTail)
{
    terminate(runSession(interpretParameters(commandTail)));
}

}  // namespace quorvane
