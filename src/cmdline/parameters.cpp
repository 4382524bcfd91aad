#include "cmdline/parameters.h"

#include "cmdline/tail.h"
#include "common/number_text.h"
#include "console/console.h"
#include "console/text.h"

namespace quorvane {

namespace {

const char parameterErrorText[] = "Invalid parameter(s).\r\n\r\n";

bool isSwitchToken(const uint8_t* token)
{
    return token[0] == '/' || token[0] == '-';
}

// The switch's meaning lies in its second character alone.
bool applySwitch(const uint8_t* token, RunOptions& options)
{
    switch (upcase(static_cast<char>(token[1]))) {
    case 'D':
        options.flags |= showDecimal;
        return true;
    case 'H':
        options.flags |= showHex;
        return true;
    case 'B':
        options.flags |= showBinary;
        return true;
    default:
        return false;
    }
}

// A number token too long for NumberText is no number, just as the same text
// typed at the prompt is none: it is kept as the empty text, which parseNumber
// refuses, so the run reports an invalid number and a script sees status 1.
// No piece of it is kept, and nothing is written past NumberText. A token is
// never empty, so the empty text stands for nothing else.
bool takeNumberToken(const uint8_t* token, RunOptions& options)
{
    const char* text = reinterpret_cast<const char*>(token);
    if ((options.flags & numberGiven) != 0)
        return false;
    if (stringLength(text) > numberTextCapacity)
        NumberText[0] = '\0';
    else
        copyString(NumberText, text);
    options.flags |= numberGiven;
    return true;
}

bool applyTokens(RunOptions& options)
{
    const uint8_t* token = TokenArea;
    for (uint8_t i = 0; i < tokenCount; ++i) {
        bool applied = isSwitchToken(token) ? applySwitch(token, options)
                                            : takeNumberToken(token, options);
        if (!applied || !nextToken(token))
            return false;
    }
    return true;
}

}  // namespace

RunOptions interpretParameters(const uint8_t* commandTail)
{
    RunOptions options = {0, 0};
    bool wellFormed = splitCommandTail(commandTail);
    if (wellFormed && tokenCount == 0) {
        options.flags = showAll;
        return options;
    }
    if (wellFormed && applyTokens(options)) {
        options.parametersAccepted = parametersWereAccepted;
        if ((options.flags & showAll) == 0)
            options.flags |= showAll;
        return options;
    }
    // Every parameter problem ends here: one message, and nothing of the
    // partial result matters but the notations, which become all three.
    writeString(parameterErrorText);
    options.flags |= showAll;
    return options;
}

}  // namespace quorvane
