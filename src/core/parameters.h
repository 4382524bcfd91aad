// SPDX-License-Identifier: MIT
#ifndef QUORVANE_CORE_PARAMETERS_H
#define QUORVANE_CORE_PARAMETERS_H

#include <stdint.h>

#include "core/number_text.h"
#include "core/run_options.h"
#include "core/tail.h"

namespace quorvane {

// What the command line says: its tokens, the options they choose, whether a
// parameter was bad, and the number argument.
struct CommandLine {
    CommandTokens tokens;
    RunOptions options;
    // A bad parameter, which the driver reports; the run then opens as
    // without parameters, in all three notations.
    bool parameterError;
    // The number token as it stands in tokens, when options.flags has
    // numberGiven: any length, since parseNumber refuses one too long.
    const char* numberToken;
};

// Gives the command tail's tokens their meaning: switches choose the
// notations, one other token is the number. At least one notation is chosen
// whatever the outcome. No tail (nullptr: a command line that no DOS tail
// can hold) is a bad parameter, as a malformed tail is.
void interpretParameters(const uint8_t* commandTail, CommandLine& commandLine);

}  // namespace quorvane

#endif
