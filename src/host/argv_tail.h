#ifndef QUORVANE_CMDLINE_POSIX_ARGV_TAIL_H
#define QUORVANE_CMDLINE_POSIX_ARGV_TAIL_H

#include <stdint.h>

#include "core/tail.h"

namespace quorvane {

// Turns an argument vector into the command tail a DOS shell would pass:
// nothing without arguments, else a blank and the arguments joined by single
// blanks, then CR; what no tail can hold becomes a malformed tail.
void buildCommandTail(int argc, const char* const* argv, uint8_t (&tail)[commandTailSize]);

}  // namespace quorvane

#endif
