// The host (PlatformHost) that the console services every host shares run
// on, POSIX's: standard output, gathered and written out
// before every wait for input and at the end, and standard input either as a
// terminal, read key by key with our own echo, or as a byte stream from a
// pipe or a file, never echoed.
#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "host/host_console.h"
#include "platforms/posix/output.h"
#include "platforms/posix/terminal.h"

namespace quorvane {

namespace {

// Whoever drives the program sees everything it wrote before it waits.
long readStandardInput(void*, uint8_t* buffer, size_t size)
{
    flushOutput();
    for (;;) {
        ssize_t count = read(STDIN_FILENO, buffer, size);
        if (count >= 0 || errno != EINTR)
            return count;
    }
}

class TerminalPort final : public KeyPort {
public:
    void echo(const char* bytes, size_t count) override
    {
        gatherOutput(bytes, count);
        flushOutput();
    }

protected:
    KeyRead readByte(int timeoutMilliseconds) override
    {
        flushOutput();
        switch (terminalSession::waitForByte(timeoutMilliseconds)) {
        case terminalSession::Wait::TimedOut:
            return KeyRead::none(KeyResult::NothingYet);
        case terminalSession::Wait::Continued:
            return KeyRead::none(KeyResult::Continued);
        case terminalSession::Wait::Ready:
            break;
        }
        uint8_t byte;
        if (readStandardInput(nullptr, &byte, 1) != 1)
            return KeyRead::none(KeyResult::EndOfInput);
        return KeyRead::of(byte);
    }
};

TerminalPort terminalPort;

}  // namespace

// A reader of the output that has gone away ends the process by SIGPIPE, so
// the output is never found gone.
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
    return terminalPort;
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

// The C library's strlen scans many bytes at a time; counting the labels byte
// by byte took a third of a piped conversion's instructions.
void PlatformHost::write(const char* text)
{
    gatherOutput(text, strlen(text));
}

void PlatformHost::end(uint8_t code)
{
    flushOutput();
    _exit(code);
}

}  // namespace quorvane
