// SPDX-License-Identifier: MIT
// The host (PlatformHost) that the console services every host shares run
// on, Windows's: the texts go to the standard output handle with
// WriteFile, gathered and written out before every wait for input and at the
// end, and standard input is either a console, read key event by key event
// and edited by the same line editor as a POSIX terminal, or a byte stream
// (a pipe, a file, NUL), read by the same reader as a POSIX pipe.
#include "core/console.h"
#include "core/text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "host/host_console.h"
#include "host/output_buffer.h"
#include "host/write_failure.h"
#include "platforms/windows/console_keys.h"

namespace quorvane {

namespace {

HANDLE standardInput()
{
    return GetStdHandle(STD_INPUT_HANDLE);
}

HANDLE standardOutput()
{
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

HANDLE standardError()
{
    return GetStdHandle(STD_ERROR_HANDLE);
}

// Set by the break handler, which ends the process as Windows ends it on
// Ctrl-C: a write that fails then drops the rest.
volatile LONG endingByBreak = 0;

[[noreturn]] void endForFailedWrite(DWORD error);

// Any write that fails, a pipe whose reader has gone among them, ends the run
// (host/write_failure.h): Windows has no SIGPIPE to end it.
long writeStandardOutput(void*, const char* bytes, size_t count)
{
    DWORD written;
    if (WriteFile(standardOutput(), bytes, static_cast<DWORD>(count), &written, nullptr))
        return static_cast<long>(written);
    DWORD error = GetLastError();
    if (!endingByBreak)
        endForFailedWrite(error);
    return -1;
}

char gathered[OutputBuffer::storageSize];
constinit OutputBuffer output(writeStandardOutput, nullptr, gathered);

void flushOutput()
{
    output.flush();
}

// Whoever drives the program sees everything it wrote before it waits.
long readStandardInput(void*, uint8_t* buffer, size_t size)
{
    flushOutput();
    DWORD count;
    if (!ReadFile(standardInput(), buffer, static_cast<DWORD>(size), &count, nullptr))
        return -1;
    return static_cast<long>(count);
}

// While a read waits for keys the console gives every key event as it comes,
// without its own echo or line editing; Ctrl-C and Ctrl-Break stay signals.
// Everything else is the user's console as it was found.
namespace consoleSession {

HANDLE input = nullptr;
DWORD userMode = 0;
volatile LONG reading = 0;
bool handlerInstalled = false;

// Runs on a thread of its own, which Windows starts for the event. Like DOS
// on a break, show the key and leave the cursor on a fresh line; end as
// Windows ends a program on Ctrl-C.
BOOL WINAPI onBreak(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    endingByBreak = 1;
    output.flush();
    if (reading) {
        SetConsoleMode(input, userMode);
        writeStandardOutput(nullptr, "^C\r\n", 4);
    }
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

void beginRead(HANDLE consoleInput)
{
    if (!handlerInstalled) {
        SetConsoleCtrlHandler(onBreak, TRUE);
        handlerInstalled = true;
    }
    GetConsoleMode(consoleInput, &userMode);
    input = consoleInput;
    reading = 1;
    DWORD mode = (userMode | ENABLE_PROCESSED_INPUT) &
                 ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    SetConsoleMode(consoleInput, mode);
}

// The mode first: a break in between then sets it back once more, which is
// harmless, rather than not at all.
void endRead()
{
    SetConsoleMode(input, userMode);
    reading = 0;
}

void giveBack()
{
    if (reading)
        endRead();
}

}  // namespace consoleSession

void writeToStandardError(const char* text, size_t count)
{
    DWORD written;
    WriteFile(standardError(), text, static_cast<DWORD>(count), &written, nullptr);
}

// The console given back, the error named as the system names it (or by its
// number), and the status that says the output was lost.
void endForFailedWrite(DWORD error)
{
    consoleSession::giveBack();
    writeToStandardError(writeFailedText, sizeof writeFailedText - 1);
    char reason[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reason, sizeof reason, nullptr);
    if (length == 0) {
        char number[16] = "error ";
        size_t used = 6;
        char digits[10];
        size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + error % 10);
            error /= 10;
        } while (error != 0);
        while (count > 0)
            number[used++] = digits[--count];
        writeToStandardError(number, used);
        writeToStandardError("\r\n", 2);
    } else {
        writeToStandardError(reason, length);
    }
    ExitProcess(writeFailedStatus);
}

// Key events become the bytes a POSIX terminal would send.
class ConsolePort final : public KeyPort {
public:
    void echo(const char* bytes, size_t count) override
    {
        if (isAscii(bytes, count)) {
            output.append(bytes, count);
            output.flush();
            return;
        }
        // A character beyond ASCII comes to the editor in UTF-8; the console
        // shows it in its own code page.
        wchar_t wide[4];
        int wideCount = MultiByteToWideChar(CP_UTF8, 0, bytes, static_cast<int>(count), wide, 4);
        char shown[16];
        int shownCount = WideCharToMultiByte(GetConsoleOutputCP(), 0, wide, wideCount, shown,
                                             sizeof shown, nullptr, nullptr);
        if (shownCount > 0)
            output.append(shown, static_cast<size_t>(shownCount));
        output.flush();
    }

protected:
    KeyRead readByte(int timeoutMilliseconds) override
    {
        return keys_.nextByte(timeoutMilliseconds, [this] {
            flushOutput();
            return takeNextKeyEvent();
        });
    }

private:
    static bool isAscii(const char* bytes, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            if (static_cast<uint8_t>(bytes[i]) >= 0x80)
                return false;
        }
        return true;
    }

    // Waits for the next input event; only key events are kept.
    bool takeNextKeyEvent()
    {
        INPUT_RECORD record;
        DWORD count;
        if (!ReadConsoleInputW(standardInput(), &record, 1, &count) || count == 0)
            return false;
        if (record.EventType == KEY_EVENT) {
            const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
            keys_.take({event.bKeyDown != FALSE, event.wRepeatCount, event.wVirtualKeyCode,
                        static_cast<uint16_t>(event.uChar.UnicodeChar)});
        }
        return true;
    }

    ConsoleKeys keys_;
};

ConsolePort consolePort;

}  // namespace

// A console is read key event by key event.
bool PlatformHost::inputIsTerminal()
{
    static const bool console = [] {
        DWORD mode;
        return GetConsoleMode(standardInput(), &mode) != FALSE;
    }();
    return console;
}

StreamInput& PlatformHost::stream()
{
    static StreamInput input(readStandardInput, nullptr);
    return input;
}

KeyPort& PlatformHost::keys()
{
    return consolePort;
}

bool PlatformHost::beginTerminalRead()
{
    consoleSession::beginRead(standardInput());
    return true;
}

void PlatformHost::endTerminalRead()
{
    consoleSession::endRead();
}

// A write that fails ends the run at once, so the output is never found gone.
bool PlatformHost::outputGone()
{
    return false;
}

void PlatformHost::write(const char* text)
{
    output.append(text, stringLength(text));
}

void PlatformHost::end(uint8_t code)
{
    flushOutput();
    ExitProcess(code);
}

}  // namespace quorvane
