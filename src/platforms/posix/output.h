// SPDX-License-Identifier: MIT
#ifndef QUORVANE_PLATFORMS_POSIX_OUTPUT_H
#define QUORVANE_PLATFORMS_POSIX_OUTPUT_H

#include <stddef.h>

#include "host/output_buffer.h"

namespace quorvane {

// Standard output, gathered: bytes go out at the next flush, or earlier when
// the buffer fills.
extern OutputBuffer standardOutput;

inline void gatherOutput(const char* bytes, size_t count)
{
    standardOutput.append(bytes, count);
}

// A text that ends at its first zero byte.
inline void gatherText(const char* text)
{
    standardOutput.appendText(text);
}

// Writes out everything gathered so far. A write that fails ends the run
// (host/write_failure.h), with the terminal given back.
void flushOutput();

// The same for a signal handler that ends the process by its signal, and
// safe there: a write that fails drops the rest.
void flushOutputAtSignal();

}  // namespace quorvane

#endif
