#include "cmdline/tail.h"

namespace quorvane {

uint8_t TokenArea[tokenAreaSize];
uint8_t tokenCount;
uint8_t scanBudget = tokenAreaSize;

namespace {

bool isSwitchCharacter(uint8_t c)
{
    return c == '/' || c == '-';
}

// Appends to TokenArea and refuses, rather than overruns, when it is full.
class TokenWriter {
public:
    bool put(uint8_t c)
    {
        if (next == TokenArea + tokenAreaSize)
            return false;
        *next++ = c;
        return true;
    }

    bool endToken()
    {
        ++tokenCount;
        return put('\0');
    }

    bool atStart() const { return next == TokenArea; }
    bool inToken() const { return !atStart() && next[-1] != '\0'; }

private:
    uint8_t* next = TokenArea;
};

// Advances over blanks while remaining is above 0, counting each one off.
void skipBlanks(const uint8_t*& position, uint8_t& remaining)
{
    while (remaining > 0 && isBlank(*position)) {
        ++position;
        --remaining;
    }
}

}  // namespace

bool splitCommandTail(const uint8_t* tail)
{
    uint8_t remaining = tail[0];
    if (remaining > commandTailTextLimit)
        return false;
    const uint8_t* p = tail + 1;
    TokenWriter writer;

    skipBlanks(p, remaining);
    if (remaining == 0)
        return *p == carriageReturn;

    while (remaining > 0) {
        uint8_t c = *p;
        if (c == carriageReturn)
            return true;  // a CR inside the text ends it; a token in progress is dropped
        if (c == '\0')
            return false;
        if (isBlank(c)) {
            skipBlanks(p, remaining);
            if (!writer.endToken())
                return false;
            continue;
        }
        if (isSwitchCharacter(c) && writer.inToken() && !writer.endToken())
            return false;
        if (!writer.put(c))
            return false;
        ++p;
        --remaining;
    }

    if (writer.inToken())
        ++tokenCount;
    return *p == carriageReturn && writer.put('\0');
}

// A NUL found with the budget's very last byte is a failure too.
bool nextToken(const uint8_t*& position)
{
    if (scanBudget == 0)
        return false;
    const uint8_t* p = position;
    bool foundEnd = false;
    while (scanBudget > 0 && !foundEnd) {
        foundEnd = (*p++ == '\0');
        --scanBudget;
    }
    if (!foundEnd || scanBudget == 0) {
        scanBudget = 0;
        return false;
    }
    position = p;
    return true;
}

void resetCommandTailState()
{
    for (uint8_t& byte : TokenArea)
        byte = 0;
    tokenCount = 0;
    scanBudget = tokenAreaSize;
}

}  // namespace quorvane
