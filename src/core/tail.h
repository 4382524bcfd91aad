// SPDX-License-Identifier: MIT
#ifndef QUORVANE_CORE_TAIL_H
#define QUORVANE_CORE_TAIL_H

#include <stdint.h>

#include "core/text.h"

namespace quorvane {

// A command tail as DOS leaves it in the program segment prefix: a length
// byte N, N bytes of text, then CR. Text and CR take 127 bytes at most.
inline constexpr uint8_t commandTailTextLimit = 126;
inline constexpr uint8_t commandTailSize = 1 + commandTailTextLimit + 1;

// Tokens back to back, each ended by one NUL. 189 bytes is the room the
// densest useful tail needs: the 126 characters of a DOS tail written as
// two-character switches without blanks (/d/d/d...) are 63 tokens of three
// bytes each with its NUL. A denser tail, a run of lone switch characters
// say, needs up to twice its length; one that would need more than 189 bytes
// is refused by the split.
inline constexpr uint8_t tokenAreaSize = 189;

// A command tail split into its tokens, walked once by nextToken.
struct CommandTokens {
    uint8_t tokenCount;
    // Bytes of TokenArea that nextToken may still examine, at first all of
    // it; never reset during a walk, so the tokens can be walked once. A walk
    // fails when it needs the last byte, so at most 188 bytes of tokens are
    // accepted: those 63 switches are refused. A tail built from an argument
    // vector starts with a blank, which leaves 125 characters, whose tokens
    // take 188 bytes at most; only a tail whose text starts straight with a
    // word, as DOS gives for QUORVANE.COM/d/d..., meets this limit.
    uint8_t scanBudget;
    uint8_t TokenArea[tokenAreaSize];
};

// Splits the tail into tokens, counts them and sets the whole budget for
// walking them. Fails on a malformed tail: a NUL in the text, no CR after it,
// a text longer than a DOS tail can be, or tokens that would not fit in
// TokenArea.
bool splitCommandTail(const uint8_t* tail, CommandTokens& tokens);

// Moves position just past the NUL that ends its token, within the budget.
bool nextToken(CommandTokens& tokens, const uint8_t*& position);

}  // namespace quorvane

#endif
