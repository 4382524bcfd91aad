// The console in a web page: every text goes to the page's terminal view,
// and the keys typed there come in as a terminal sends them (Enter as CR,
// Backspace as DEL, arrows as escape sequences), so the terminal line editor
// that the host platforms share reads them unchanged.
#include "console/console.h"

#include "console/host/terminal_input.h"
#include "console/web/page_imports.h"

namespace quorvane {

namespace {

constexpr int interruptKey = 0x03;  // Ctrl-C
// What a shell reports for a program that the interrupt key ended.
constexpr uint8_t interruptedStatus = 130;

class PagePort final : public KeyPort {
public:
    void echo(const char* bytes, size_t count) override { pageWrite(bytes, count); }

protected:
    // The page has no terminal driver to turn Ctrl-C into a signal, so the
    // console does what the driver and the default action would: show the
    // key, leave the cursor on a fresh line and end the run.
    int readByte(int timeoutMilliseconds) override
    {
        int byte = pageReadByte(timeoutMilliseconds);
        if (byte == interruptKey) {
            echo("^C\r\n", 4);
            pageExit(interruptedStatus);
        }
        return byte;
    }
};

PagePort pagePort;

}  // namespace

void writeString(const char* s)
{
    pageWrite(s, stringLength(s));
}

InputResult readLine(char* destination, uint8_t limit)
{
    return readTerminalLine(pagePort, destination, limit);
}

InputResult readKeyEcho(char& key)
{
    return readTerminalKey(pagePort, key);
}

void terminate(uint8_t code)
{
    pageExit(code);
}

}  // namespace quorvane
