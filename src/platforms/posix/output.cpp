// SPDX-License-Identifier: MIT
#include "platforms/posix/output.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "host/output_buffer.h"
#include "host/write_failure.h"
#include "platforms/posix/terminal.h"

namespace quorvane {

namespace {

// Set by a handler that ends the process by its signal: a write that fails
// then drops the rest, and the process still ends by that signal.
volatile sig_atomic_t endingBySignal = 0;

void writeToStandardError(const char* text, size_t count)
{
    while (count > 0) {
        ssize_t written = write(STDERR_FILENO, text, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        count -= static_cast<size_t>(written);
    }
}

// Whether a write that failed with EIO met the hang-up of a terminal under
// the output: a hung-up terminal answers every request with EIO, and one
// whose hang-up is under way fails writes from its foreground so already.
bool outputHungUp()
{
    pid_t foreground = tcgetpgrp(STDOUT_FILENO);
    return foreground == -1 ? errno == EIO : foreground == getpgrp();
}

// A terminal that was hung up under the output ends the run by SIGHUP, as
// its read would; any other failure, or that one with SIGHUP ignored, by the
// one error path.
[[noreturn]] void endForFailedWrite(int error)
{
    if (error == EIO && outputHungUp())
        raise(SIGHUP);
    terminalSession::giveBack();
    const char* reason = strerror(error);
    writeToStandardError(writeFailedText, sizeof writeFailedText - 1);
    writeToStandardError(reason, strlen(reason));
    writeToStandardError("\n", 1);
    _exit(writeFailedStatus);
}

// An output set non-blocking by whoever shares it answers EAGAIN where a
// blocking one would wait; so wait until it takes more.
long writeStandardOutput(void*, const char* bytes, size_t count)
{
    for (;;) {
        ssize_t written = write(STDOUT_FILENO, bytes, count);
        if (written >= 0)
            return written;
        int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            struct pollfd output = {STDOUT_FILENO, POLLOUT, 0};
            poll(&output, 1, -1);
        } else if (error != EINTR) {
            if (!endingBySignal)
                endForFailedWrite(error);
            return written;
        }
    }
}

char gathered[OutputBuffer::storageSize];

}  // namespace

constinit OutputBuffer standardOutput(writeStandardOutput, nullptr, gathered);

void flushOutput()
{
    standardOutput.flush();
}

void flushOutputAtSignal()
{
    endingBySignal = 1;
    standardOutput.flush();
}

}  // namespace quorvane
