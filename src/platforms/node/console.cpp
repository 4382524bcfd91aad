// The console under Node.js: the reads every host shares, on the Node.js
// host's standard input and output. Output is gathered and written out
// before every wait for input and at the end; input is either a terminal,
// read key by key with our own echo, or a byte stream, never echoed.
#include "core/console.h"
#include "core/text.h"

#include "host/host_console.h"
#include "host/output_buffer.h"
#include "platforms/node/host_imports.h"

namespace quorvane {

namespace {

long writeStandardOutput(void*, const char* bytes, size_t count)
{
    return nodeWrite(bytes, count);
}

char gathered[OutputBuffer::capacity];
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
        return KeyRead::fromNumber(nodeReadTerminalByte(timeoutMilliseconds));
    }
};

StreamInput standardInput(readStandardInput, nullptr);
TerminalPort terminalPort;

// What the reads that every host shares need of this one. A reader of the
// output that has gone away ends the process by SIGPIPE, so the output is
// never found gone.
struct NodeHost {
    bool inputIsTerminal()
    {
        static const bool terminal = nodeInputIsTerminal();
        return terminal;
    }

    StreamInput& stream() { return standardInput; }
    KeyPort& keys() { return terminalPort; }

    // What was written goes out before the terminal is switched: a run
    // started in the background stops there until it is brought to the
    // foreground, and its prompt is then on the screen already.
    bool beginTerminalRead()
    {
        flushOutput();
        return nodeBeginTerminalRead();
    }

    void endTerminalRead() { nodeEndTerminalRead(); }
    bool outputGone() { return false; }
};

NodeHost host;

}  // namespace

void writeString(const char* s)
{
    standardOutput.append(s, stringLength(s));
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
    nodeExit(code);
}

}  // namespace quorvane
