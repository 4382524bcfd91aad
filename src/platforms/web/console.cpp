// SPDX-License-Identifier: MIT
// The console in a web page: every text goes to the page's terminal view,
// and the keys typed there come in as a terminal sends them (Enter as CR,
// Backspace as DEL, arrows as escape sequences), so the terminal line editor
// that the host platforms share reads them unchanged.
#include "core/console.h"
#include "core/text.h"

#include "host/terminal_input.h"
#include "host/wasm/host_imports.h"

namespace quorvane {

namespace {

// The keys that end a program from a terminal, as a terminal driver and the
// default actions of their signals would: the key shown, the cursor on a
// fresh line, and the status a shell reports for that signal.
struct EndingKey {
    uint8_t byte;
    char shown[5];
    uint8_t status;
};
constexpr EndingKey endingKeys[] = {
    {0x03, "^C\r\n", 130},   // Ctrl-C, an interrupt
    {0x1C, "^\\\r\n", 131},  // Ctrl-\, a quit
};

class PagePort final : public KeyPort {
public:
    void echo(const char* bytes, size_t count) override { hostWrite(bytes, count); }

protected:
    KeyRead readByte(int timeoutMilliseconds) override
    {
        KeyRead read = KeyRead::fromNumber(hostReadByte(timeoutMilliseconds));
        for (const EndingKey& key : endingKeys) {
            if (read.is(key.byte)) {
                echo(key.shown, sizeof key.shown - 1);
                hostExit(key.status);
            }
        }
        return read;
    }
};

PagePort pagePort;

}  // namespace

void writeString(const char* s)
{
    hostWrite(s, stringLength(s));
}

InputResult readLine(const char* prompt, char* destination, uint8_t limit)
{
    writeString(prompt);
    return readTerminalLine(pagePort, prompt, destination, limit);
}

InputResult readKeyEcho(const char* question, char& key)
{
    writeString(question);
    return readTerminalKey(pagePort, question, key);
}

void terminate(uint8_t code)
{
    hostExit(code);
}

}  // namespace quorvane
