// SPDX-License-Identifier: MIT
#ifndef QUORVANE_CORE_DRIVER_H
#define QUORVANE_CORE_DRIVER_H

#include <stdint.h>

#include "core/number_text.h"
#include "core/parameters.h"

namespace quorvane {

// Everything one run keeps, from the command line to its return code. The
// program keeps it in static storage; nothing of it outlives the run.
struct RunState {
    CommandLine commandLine;
    // 1 once any number of the run was invalid, never set back to 0.
    uint8_t exitStatus;
    // The number being converted: the typed line, then each formatted result
    // in turn.
    char NumberText[numberTextSize];
};

// Interprets the command tail, opens the run as it says, converts numbers
// until the answer is N or the input ends, and gives the run's return code:
// 1 once any number was invalid, 0 otherwise. The state starts zeroed.
uint8_t runSession(const uint8_t* commandTail, RunState& state);

// The whole program: the command tail, the session, the end of the process.
// The tail is nullptr for a command line that no DOS tail can hold (a host's
// too long one, say), which is a bad parameter as a malformed tail is.
[[noreturn]] void runProgram(const uint8_t* commandTail);

}  // namespace quorvane

#endif
