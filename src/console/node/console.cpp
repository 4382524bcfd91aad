// The console under Node.js: the same flow as the POSIX program's, on the
// host's standard input and output. Output is gathered and written out
// before every wait for input and at the end; input is either a terminal,
// read key by key with our own echo, or a byte stream, never echoed.
#include "console/console.h"
#include "console/text.h"

#include "console/host/output_buffer.h"
#include "console/host/stream_input.h"
#include "console/host/terminal_input.h"
#include "console/node/host_imports.h"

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

// The text written last: before a read, always its prompt or question, which
// are fixed texts, so the pointer stays good.
const char* lastText = "";

class TerminalPort final : public KeyPort {
public:
    void echo(const char* bytes, size_t count) override
    {
        standardOutput.append(bytes, count);
        flushOutput();
    }

    void repeatPrompt() override { writeString(lastText); }

protected:
    KeyRead readByte(int timeoutMilliseconds) override
    {
        flushOutput();
        int read = nodeReadTerminalByte(timeoutMilliseconds);
        if (read < 0)
            return KeyRead::none(static_cast<KeyResult>(read));
        return KeyRead::of(static_cast<uint8_t>(read));
    }
};

bool inputIsTerminal()
{
    static const bool terminal = nodeInputIsTerminal();
    return terminal;
}

StreamInput stream(readStandardInput, nullptr);
TerminalPort terminalPort;

// What was written goes out before the terminal is switched: a run started
// in the background stops there until it is brought to the foreground, and
// its prompt is then on the screen already.
bool beginTerminalRead()
{
    flushOutput();
    return nodeBeginTerminalRead();
}

}  // namespace

void writeString(const char* s)
{
    lastText = s;
    standardOutput.append(s, stringLength(s));
}

InputResult readLine(char* destination, uint8_t limit)
{
    if (!inputIsTerminal())
        return stream.readLine(destination, limit);
    if (!beginTerminalRead())
        return InputResult::Ended;
    InputResult result = readTerminalLine(terminalPort, destination, limit);
    nodeEndTerminalRead();
    return result;
}

InputResult readKeyEcho(char& key)
{
    if (!inputIsTerminal())
        return stream.readKey(key);
    if (!beginTerminalRead())
        return InputResult::Ended;
    InputResult result = readTerminalKey(terminalPort, key);
    nodeEndTerminalRead();
    return result;
}

void terminate(uint8_t code)
{
    flushOutput();
    nodeExit(code);
}

}  // namespace quorvane
