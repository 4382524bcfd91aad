#ifndef QUORVANE_CMDLINE_TAIL_H
#define QUORVANE_CMDLINE_TAIL_H

#include <stdint.h>

namespace quorvane {

// A command tail as DOS leaves it in the program segment prefix: a length
// byte N, N bytes of text, then CR. Text and CR take 127 bytes at most.
inline constexpr uint8_t commandTailTextLimit = 126;
inline constexpr uint8_t commandTailSize = 1 + commandTailTextLimit + 1;
inline constexpr uint8_t carriageReturn = 0x0D;

// Tokens back to back, each ended by one NUL.
inline constexpr uint8_t tokenAreaSize = 189;
extern uint8_t TokenArea[tokenAreaSize];
extern uint8_t tokenCount;
// Bytes of TokenArea that nextToken may still examine; never reset during a
// run, so the tokens can be walked once.
extern uint8_t scanBudget;

// Fills TokenArea and tokenCount from the tail. Fails on a malformed tail:
// a NUL in the text, no CR after it, a text longer than a DOS tail can be,
// or tokens that would not fit in TokenArea.
bool splitCommandTail(const uint8_t* tail);

// Moves position just past the NUL that ends its token, within scanBudget.
bool nextToken(const uint8_t*& position);

// Advances over blanks while remaining is above 0, counting each one off.
void skipBlanks(const uint8_t*& position, uint8_t& remaining);

// Puts the splitter's state back as it is when a process starts, so that a
// host can split more than one tail in one process (tests and fuzzers).
void resetCommandTailState();

}  // namespace quorvane

#endif
