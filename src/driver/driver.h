#ifndef QUORVANE_DRIVER_DRIVER_H
#define QUORVANE_DRIVER_DRIVER_H

#include <stdint.h>

#include "common/run_options.h"

namespace quorvane {

// Opens the run as the options say, converts numbers until the answer is N or
// the input ends, and gives the run's return code: 1 once any number was
// invalid, 0 otherwise.
uint8_t runSession(RunOptions options);

// The whole program: the command tail, the session, the end of the process.
[[noreturn]] void runProgram(const uint8_t* commandTail);

}  // namespace quorvane

#endif
