// The console on a POSIX host: standard output, gathered and written out
// before every wait for input and at the end, and standard input either as a
// terminal, read key by key with our own echo, or as a byte stream from a
// pipe or a file, never echoed.
#include "core/console.h"

#include <string.h>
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

// What the reads that every host shares need of this one. A reader of the
// output that has gone away ends the process by SIGPIPE, so the output is
// never found gone.
struct PosixHost {
    bool inputIsTerminal()
    {
        static const bool terminal = terminalSession::takeStandardInput();
        return terminal;
    }

    StreamInput& stream()
    {
        static StreamInput input(readStandardInput, nullptr);
        return input;
    }

    KeyPort& keys() { return terminalSession::keys(); }
    bool beginTerminalRead() { return terminalSession::beginRead(); }
    void endTerminalRead() { terminalSession::endRead(); }
    bool outputGone() { return false; }
};

PosixHost host;

}  // namespace

// The C library's strlen scans many bytes at a time; counting the labels byte
// by byte took a third of a piped conversion's instructions.
void writeString(const char* s)
{
    gatherOutput(s, strlen(s));
}

InputResult readLine(const char* prompt, char* destination, uint8_t limit)
{
    return readHostLine(host, prompt, destination, limit);
}

InputResult readKeyEcho(const char* question, char& key)
{
    return readHostKey(host, question, key);
}

void terminate(uint8_t code)
{
    flushOutput();
    _exit(code);
}

}  // namespace quorvane
