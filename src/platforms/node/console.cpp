// SPDX-License-Identifier: MIT
// The console under Node.js: the host (PlatformHost) that the console
// services every host shares run on, the Node.js host's standard input and
// output. Output is gathered and written out
// before every wait for input and at the end; input is either a terminal,
// read key by key with our own echo, or a byte stream, never echoed.
#include "core/text.h"

#include "host/host_console.h"
#include "host/output_buffer.h"
#include "platforms/node/host_imports.h"

namespace quorvane {

namespace {

long writeStandardOutput(void*, const char* bytes, size_t count)
{
    return hostWrite(bytes, count);
}

char gathered[OutputBuffer::storageSize];
constinit OutputBuffer standardOutput(writeStandardOutput, nullptr, gathered);

void flushOutput()
{
    standardOutput.flush();
}

// Whoever drives the program sees everything it wrote before it waits.
long readStandardInput(void*, uint8_t* buffer, size_t size)
{
    flushOutput();
    return nodeRead(buffer, size);
}

class TerminalPort final : public KeyPort {
public:
    void echo(const char* bytes, size_t count) override
    {
        standardOutput.append(bytes, count);
        flushOutput();
    }

protected:
    KeyRead readByte(int timeoutMilliseconds) override
    {
        flushOutput();
        return KeyRead::fromNumber(hostReadByte(timeoutMilliseconds));
    }
};

StreamInput standardInput(readStandardInput, nullptr);
TerminalPort terminalPort;

}  // namespace

// A reader of the output that has gone away ends the process by SIGPIPE, so
// the output is never found gone.
bool PlatformHost::inputIsTerminal()
{
    static const bool terminal = nodeInputIsTerminal();
    return terminal;
}

StreamInput& PlatformHost::stream()
{
    return standardInput;
}

KeyPort& PlatformHost::keys()
{
    return terminalPort;
}

// What was written goes out before the terminal is switched: a run started
// in the background stops there until it is brought to the foreground, and
// its prompt is then on the screen already.
bool PlatformHost::beginTerminalRead()
{
    flushOutput();
    return nodeBeginTerminalRead();
}

void PlatformHost::endTerminalRead()
{
    nodeEndTerminalRead();
}

bool PlatformHost::outputGone()
{
    return false;
}

void PlatformHost::write(const char* text)
{
    standardOutput.append(text, stringLength(text));
}

void PlatformHost::end(uint8_t code)
{
    flushOutput();
    hostExit(code);
}

}  // namespace quorvane
