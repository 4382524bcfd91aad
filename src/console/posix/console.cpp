// The console on a POSIX host: standard output, gathered and written out
// before every wait for input and at the end, and standard input either as a
// terminal, read key by key with our own echo, or as a byte stream from a
// pipe or a file, never echoed.
#include "console/console.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

#include "console/host/stream_input.h"
#include "console/host/terminal_input.h"
#include "console/posix/output.h"
#include "console/posix/terminal.h"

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
    int readByte(int timeoutMilliseconds) override
    {
        flushOutput();
        if (timeoutMilliseconds >= 0 && !byteArrivesWithin(timeoutMilliseconds))
            return nothingYet;
        uint8_t byte;
        return readStandardInput(nullptr, &byte, 1) == 1 ? byte : endOfInput;
    }

private:
    static bool byteArrivesWithin(int milliseconds)
    {
        struct pollfd input = {STDIN_FILENO, POLLIN, 0};
        int ready;
        do
            ready = poll(&input, 1, milliseconds);
        while (ready < 0 && errno == EINTR);
        return ready > 0;
    }
};

bool inputIsTerminal()
{
    static const bool terminal = TerminalSession::standardInputIsTerminal();
    return terminal;
}

StreamInput& stream()
{
    static StreamInput input(readStandardInput, nullptr);
    return input;
}

TerminalPort terminalPort;

}  // namespace

// The C library's strlen scans many bytes at a time; counting the labels byte
// by byte took a third of a piped conversion's instructions.
void writeString(const char* s)
{
    gatherOutput(s, strlen(s));
}

InputResult readLine(char* destination, uint8_t limit)
{
    if (!inputIsTerminal())
        return stream().readLine(destination, limit);
    TerminalSession::beginRead();
    InputResult result = readTerminalLine(terminalPort, destination, limit);
    TerminalSession::endRead();
    return result;
}

InputResult readKeyEcho(char& key)
{
    if (!inputIsTerminal())
        return stream().readKey(key);
    TerminalSession::beginRead();
    InputResult result = readTerminalKey(terminalPort, key);
    TerminalSession::endRead();
    return result;
}

void terminate(uint8_t code)
{
    flushOutput();
    _exit(code);
}

}  // namespace quorvane
