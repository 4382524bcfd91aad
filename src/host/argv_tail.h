// SPDX-License-Identifier: MIT
#ifndef QUORVANE_HOST_ARGV_TAIL_H
#define QUORVANE_HOST_ARGV_TAIL_H

#include <stdint.h>

#include "core/tail.h"

namespace quorvane {

// Turns an argument vector into the command tail a DOS shell would pass:
// nothing without arguments, else a blank and the arguments joined by single
// blanks, then CR. Gives the tail, or nullptr when no tail can hold the
// arguments.
const uint8_t* buildCommandTail(int argc, const char* const* argv, uint8_t (&tail)[commandTailSize]);

}  // namespace quorvane

#endif
