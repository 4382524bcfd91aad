// SPDX-License-Identifier: MIT
#ifndef QUORVANE_CONSOLE_HOST_WRITE_FAILURE_H
#define QUORVANE_CONSOLE_HOST_WRITE_FAILURE_H

#include <stdint.h>

namespace quorvane {

// A write of the output that fails (a full disk, a pipe whose reader has
// gone while SIGPIPE is ignored) ends the run at once: what follows would be
// lost too, and a script must be able to tell. The host gives the terminal
// back, writes this text and the system's name for the error on standard
// error, and ends with this status, which is neither a run's 0 nor its 1
// for an invalid number. The Node.js host (quorvane.js) states the same.
constexpr char writeFailedText[] = "quorvane: write error: ";
constexpr uint8_t writeFailedStatus = 2;

}  // namespace quorvane

#endif
