// SPDX-License-Identifier: MIT
// Any command tail through splitCommandTail and interpretParameters. The
// tokens and the command line are each allocated on their own, and TokenArea
// comes last in them, so AddressSanitizer's redzones after it catch any write
// past it. Beyond that: a successful split leaves well-formed
// tokens, and the interpretation matches one made here from those tokens.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "core/parameters.h"
#include "core/tail.h"

using namespace quorvane;

namespace {

// Blanks never reach TokenArea, so an area filled with them beforehand shows
// how far the split wrote.
constexpr uint8_t unwritten = ' ';

bool isSwitchCharacter(uint8_t c)
{
    return c == '/' || c == '-';
}

struct Split {
    bool succeeded;
    std::vector<std::string> tokens;
};

// The tokens a split wrote, checked on the way: each non-empty, without a
// blank, a switch character only at its start, ended by one NUL; when the
// text ended in blanks one more NUL follows. A CR inside the text may leave a
// last token unended, and it is not counted.
Split splitAndCheck(const uint8_t* tail, bool crInsideText)
{
    auto tokens = std::make_unique<CommandTokens>();
    const uint8_t* TokenArea = tokens->TokenArea;
    std::memset(tokens->TokenArea, unwritten, tokenAreaSize);
    Split split{splitCommandTail(tail, *tokens), {}};
    if (!split.succeeded)
        return split;

    const uint8_t* areaEnd = TokenArea + tokenAreaSize;
    const uint8_t* end = std::find<const uint8_t*>(TokenArea, areaEnd, unwritten);
    FUZZ_CHECK(std::all_of(end, areaEnd, [](uint8_t c) { return c == unwritten; }));
    const uint8_t* p = TokenArea;
    while (p < end) {
        const uint8_t* nul = std::find(p, end, '\0');
        if (nul == end) {
            FUZZ_CHECK(crInsideText);  // an unended token
            break;
        }
        if (nul == p) {
            FUZZ_CHECK(p + 1 == end && p != TokenArea);  // the NUL after a trailing blank
            break;
        }
        FUZZ_CHECK(std::none_of(p + 1, nul, isSwitchCharacter));
        FUZZ_CHECK(std::find(p, nul, '\t') == nul);
        split.tokens.emplace_back(p, nul);
        p = nul + 1;
    }
    FUZZ_CHECK(tokens->tokenCount == split.tokens.size());
    return split;
}

struct Interpretation {
    uint8_t flags;
    bool accepted;
    std::string number;
};

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The meaning of the tokens: switches by their second character, one number
// (an empty text when longer than 17 characters), and a walk of at most 188 bytes of TokenArea.
Interpretation interpretTokens(const Split& split)
{
    if (!split.succeeded || split.tokens.empty())
        return {showAll, false, ""};
    Interpretation meaning{0, true, ""};
    size_t walked = 0;
    for (const std::string& token : split.tokens) {
        bool applied = true;
        if (isSwitchCharacter(token[0])) {
            char letter = token.size() > 1 ? upper(token[1]) : '\0';
            if (letter == 'D')
                meaning.flags |= showDecimal;
            else if (letter == 'H')
                meaning.flags |= showHex;
            else if (letter == 'B')
                meaning.flags |= showBinary;
            else
                applied = false;
        } else if ((meaning.flags & numberGiven) != 0) {
            applied = false;
        } else {
            meaning.flags |= numberGiven;
            meaning.number = token;
        }
        walked += token.size() + 1;
        if (!applied || walked >= tokenAreaSize) {
            meaning.flags |= showAll;
            meaning.accepted = false;
            return meaning;
        }
    }
    if ((meaning.flags & showAll) == 0)
        meaning.flags |= showAll;
    return meaning;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The tail region is as large as the program segment prefix gives it,
    // so that reading past it is caught too.
    std::unique_ptr<uint8_t[]> tail(new uint8_t[commandTailSize]());
    std::memcpy(tail.get(), data, std::min(size, size_t{commandTailSize}));
    size_t textLength = tail[0];
    const uint8_t* text = tail.get() + 1;
    const uint8_t* textEnd = text + textLength;
    bool crInsideText = textLength <= commandTailTextLimit &&
                        std::find(text, textEnd, carriageReturn) < std::find(text, textEnd, '\0');

    Split split = splitAndCheck(tail.get(), crInsideText);
    Interpretation expected = interpretTokens(split);

    auto commandLine = std::make_unique<CommandLine>();
    interpretParameters(tail.get(), *commandLine);
    const RunOptions& options = commandLine->options;

    FUZZ_CHECK((options.flags & showAll) != 0);
    FUZZ_CHECK((options.flags & ~(numberGiven | showAll)) == 0);
    FUZZ_CHECK(options.flags == expected.flags);
    FUZZ_CHECK(options.parametersAccepted == expected.accepted);
    if (expected.accepted && (expected.flags & numberGiven) != 0)
        FUZZ_CHECK(commandLine->numberToken == expected.number);

    // A parameter error, exactly when the tail was bad.
    bool reportsError = !expected.accepted && !(split.succeeded && split.tokens.empty());
    FUZZ_CHECK(commandLine->parameterError == reportsError);
    return 0;
}
