// SPDX-License-Identifier: MIT
#include "core/parameters.h"

#include "core/text.h"

namespace quorvane {

namespace {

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

// The number token stays where it is, whatever its length: one too long for
// a number text is no number, just as the same text typed at the prompt is
// none, and parseNumber refuses it, so the run reports an invalid number and
// a script sees status 1.
bool takeNumberToken(const uint8_t* token, CommandLine& commandLine)
{
    if ((commandLine.options.flags & numberGiven) != 0)
        return false;
    commandLine.numberToken = reinterpret_cast<const char*>(token);
    commandLine.options.flags |= numberGiven;
    return true;
}

bool applyTokens(CommandLine& commandLine)
{
    CommandTokens& tokens = commandLine.tokens;
    const uint8_t* token = tokens.TokenArea;
    for (uint8_t i = 0; i < tokens.tokenCount; ++i) {
        bool applied = isSwitchToken(token) ? applySwitch(token, commandLine.options)
                                            : takeNumberToken(token, commandLine);
        if (!applied || !nextToken(tokens, token))
            return false;
    }
    return true;
}

}  // namespace

void interpretParameters(const uint8_t* commandTail, CommandLine& commandLine)
{
    RunOptions& options = commandLine.options;
    options = {0, false};
    commandLine.parameterError = false;
    bool wellFormed = commandTail != nullptr && splitCommandTail(commandTail, commandLine.tokens);
    if (wellFormed && commandLine.tokens.tokenCount == 0) {
        options.flags = showAll;
        return;
    }
    if (wellFormed && applyTokens(commandLine)) {
        options.parametersAccepted = true;
        if ((options.flags & showAll) == 0)
            options.flags |= showAll;
        return;
    }
    // Every parameter problem ends here: one error, and nothing of the
    // partial result matters but the notations, which become all three.
    commandLine.parameterError = true;
    options.flags |= showAll;
}

}  // namespace quorvane
