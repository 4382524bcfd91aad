// SPDX-License-Identifier: MIT
#include "core/tail.h"

namespace quorvane {

namespace {

bool isSwitchCharacter(uint8_t c)
{
    return c == '/' || c == '-';
}

// Appends to TokenArea and refuses, rather than overruns, when it is full.
class TokenWriter {
public:
    explicit TokenWriter(CommandTokens& tokens) : tokens_(tokens), next_(tokens.TokenArea) {}

    // Inlined at every use, so that the writer itself can vanish into
    // registers and the tokens' fixed address into the instructions: called,
    // it made QUORVANE.COM over a hundred bytes larger.
    [[gnu::always_inline]] bool put(uint8_t c)
    {
        if (next_ == tokens_.TokenArea + tokenAreaSize)
            return false;
        *next_++ = c;
        return true;
    }

    bool endToken()
    {
        countToken();
        return put('\0');
    }

    void countToken() { ++tokens_.tokenCount; }

    bool atStart() const { return next_ == tokens_.TokenArea; }
    bool inToken() const { return !atStart() && next_[-1] != '\0'; }

private:
    CommandTokens& tokens_;
    uint8_t* next_;
};

// The first byte from position on that is not a blank, or end.
const uint8_t* skipBlanks(const uint8_t* position, const uint8_t* end)
{
    while (position < end && isBlank(*position))
        ++position;
    return position;
}

}  // namespace

bool splitCommandTail(const uint8_t* tail, CommandTokens& tokens)
{
    tokens.tokenCount = 0;
    tokens.scanBudget = tokenAreaSize;
    uint8_t length = tail[0];
    if (length > commandTailTextLimit)
        return false;
    const uint8_t* const end = tail + 1 + length;
    TokenWriter writer(tokens);

    const uint8_t* p = skipBlanks(tail + 1, end);
    if (p == end)
        return *p == carriageReturn;

    while (p < end) {
        uint8_t c = *p;
        if (c == carriageReturn)
            return true;  // a CR inside the text ends it; a token in progress is dropped
        if (c == '\0')
            return false;
        if (isBlank(c)) {
            p = skipBlanks(p, end);
            if (!writer.endToken())
                return false;
            continue;
        }
        if (isSwitchCharacter(c) && writer.inToken() && !writer.endToken())
            return false;
        if (!writer.put(c))
            return false;
        ++p;
    }

    if (writer.inToken())
        writer.countToken();
    return *p == carriageReturn && writer.put('\0');
}

// A NUL found with the budget's very last byte is a failure too. The budget
// is counted in a local, as the bytes it walks could alias it.
bool nextToken(CommandTokens& tokens, const uint8_t*& position)
{
    uint8_t budget = tokens.scanBudget;
    const uint8_t* p = position;
    while (budget > 0) {
        --budget;
        if (*p++ == '\0') {
            if (budget == 0)
                break;
            tokens.scanBudget = budget;
            position = p;
            return true;
        }
    }
    tokens.scanBudget = 0;
    return false;
}

}  // namespace quorvane
