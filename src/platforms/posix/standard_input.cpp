// SPDX-License-Identifier: MIT
// Standard input through the system's calls; the terminal's tests link
// their own (standard_input.h).
#include "platforms/posix/standard_input.h"

#include <errno.h>
#include <sys/select.h>
#include <unistd.h>

namespace quorvane {

int standardInput::waitForByte(const struct timespec* timeout, const sigset_t& maskWhileWaiting)
{
    fd_set input;
    FD_ZERO(&input);
    FD_SET(STDIN_FILENO, &input);
    return pselect(STDIN_FILENO + 1, &input, nullptr, nullptr, timeout, &maskWhileWaiting);
}

long standardInput::read(uint8_t* buffer, size_t size)
{
    for (;;) {
        ssize_t count = ::read(STDIN_FILENO, buffer, size);
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

}  // namespace quorvane
