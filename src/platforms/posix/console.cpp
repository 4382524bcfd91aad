// SPDX-License-Identifier: MIT
// The host (PlatformHost) that the console services every host shares run
// on, POSIX's: standard output, gathered and written out
// before every wait for input and at the end, and standard input either as a
// terminal, read key by key with our own echo, or as a byte stream from a
// pipe or a file, never echoed.
#include <unistd.h>

#include "host/host_console.h"
#include "platforms/posix/output.h"
#include "platforms/posix/standard_input.h"
#include "platforms/posix/terminal.h"

namespace quorvane {

namespace {

// Whoever drives the program sees everything it wrote before it waits.
long readStandardInput(void*, uint8_t* buffer, size_t size)
{
    flushOutput();
    return standardInput::read(buffer, size);
}

}  // namespace

// A reader of the output that has gone away ends the process by SIGPIPE, or,
// with SIGPIPE ignored, the write that fails ends it (output.cpp): the output
// is never found gone.
bool PlatformHost::inputIsTerminal()
{
    static const bool terminal = terminalSession::takeStandardInput();
    return terminal;
}

StreamInput& PlatformHost::stream()
{
    static StreamInput input(readStandardInput, nullptr);
    return input;
}

KeyPort& PlatformHost::keys()
{
    return terminalSession::keys();
}

bool PlatformHost::beginTerminalRead()
{
    return terminalSession::beginRead();
}

void PlatformHost::endTerminalRead()
{
    terminalSession::endRead();
}

bool PlatformHost::outputGone()
{
    return false;
}

// Copied in one pass, a block at a time (OutputBuffer::appendText): counting
// the labels byte by byte took a third of a piped conversion's instructions,
// and measuring them with the C library's strlen before copying them walks
// each twice.
void PlatformHost::write(const char* text)
{
    gatherText(text);
}

void PlatformHost::end(uint8_t code)
{
    flushOutput();
    _exit(code);
}

}  // namespace quorvane
