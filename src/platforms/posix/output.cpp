// SPDX-License-Identifier: MIT
#include "platforms/posix/output.h"

#include <errno.h>
#include <unistd.h>

#include "host/output_buffer.h"

namespace quorvane {

namespace {

long writeStandardOutput(void*, const char* bytes, size_t count)
{
    for (;;) {
        ssize_t written = write(STDOUT_FILENO, bytes, count);
        if (written >= 0 || errno != EINTR)
            return written;
    }
}

char gathered[OutputBuffer::storageSize];

}  // namespace

constinit OutputBuffer standardOutput(writeStandardOutput, nullptr, gathered);

void flushOutput()
{
    standardOutput.flush();
}

}  // namespace quorvane
