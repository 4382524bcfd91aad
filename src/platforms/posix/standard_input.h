// SPDX-License-Identifier: MIT
#ifndef QUORVANE_PLATFORMS_POSIX_STANDARD_INPUT_H
#define QUORVANE_PLATFORMS_POSIX_STANDARD_INPUT_H

#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>

namespace quorvane {

// Standard input as the program meets it: every wait for a byte and every
// read passes through these two, the pause that tells a lone Escape from
// the start of a key's sequence among them. The program links the system's
// (standard_input.cpp); the terminal's tests link a clock and bytes of
// their own, and so drive the terminal's reads as the program does without
// waiting on the clock.
namespace standardInput {

// Waits until a byte can be read, the timeout has passed (with none, as long
// as it takes) or a signal has been handled, with the signal mask given in
// force while it waits. As pselect: above 0 when ready, 0 when the time is
// up, below 0 with errno set (EINTR: a signal was handled).
int waitForByte(const struct timespec* timeout, const sigset_t& maskWhileWaiting);

// Up to size bytes, as many as are there, or waits for the first one. As
// read: the count, 0 at the end of input, below 0 with errno set; a read
// interrupted by a signal that was handled goes on.
long read(uint8_t* buffer, size_t size);

// Whether a read of the terminal, which gave the count (0, or below 0 with
// errno set), met the terminal's hang-up.
bool hungUp(long count);

}  // namespace standardInput

}  // namespace quorvane

#endif
