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

namespace quorvane {

// Read with a byte at least to wait for, a terminal gives nothing only once
// it has been hung up. It fails with EIO from the moment its other side is
// closed, and then answers every request so; a process in the background of
// a session with no shell to stop it meets EIO too, but is not in the
// foreground.
bool standardInput::hungUp(long count)
{
    if (count == 0)
        return true;
    if (errno != EIO)
        return false;
    pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground == -1 ? errno == EIO : foreground == getpgrp();
}

}  // namespace quorvane
