// SPDX-License-Identifier: MIT
#ifndef QUORVANE_PLATFORMS_POSIX_TERMINAL_H
#define QUORVANE_PLATFORMS_POSIX_TERMINAL_H

#include "host/terminal_input.h"

namespace quorvane {

// Keeps the terminal on standard input in the user's own settings except
// while a read is waiting for keys. A signal that ends or stops the process
// during a read puts the user's settings back first; after a stop, the read
// goes on in non-canonical mode where it was, and is told so, to show its
// line again.
//
// A terminal whose settings can no longer be read or set has gone away (it
// was hung up, say): every read from then on finds the end of input, and the
// terminal is never switched without its settings being known to give back.
namespace terminalSession {

// Whether standard input is a terminal, which the program then takes: the
// signal handlers that give its settings back however the process ends are
// in place from then on.
bool takeStandardInput();

// Switches to non-canonical mode without echo for one read; false when
// the terminal is gone, and then nothing is changed.
bool beginRead();
// Puts the user's settings back exactly.
void endRead();
// The same for a run that ends otherwise than by a signal during a read (a
// write that failed); nothing when no read has the terminal.
void giveBack();

// The terminal's keys, each read through standard input (standard_input.h),
// and their echo.
KeyPort& keys();

}  // namespace terminalSession

}  // namespace quorvane

#endif
