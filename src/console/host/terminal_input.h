#ifndef QUORVANE_CONSOLE_HOST_TERMINAL_INPUT_H
#define QUORVANE_CONSOLE_HOST_TERMINAL_INPUT_H

#include <stddef.h>
#include <stdint.h>

#include "console/console.h"

namespace quorvane {

// Where a terminal's keys come from and where their echo goes. The terminal
// is in non-canonical mode with its own echo off, so every key arrives as it
// is pressed and the program echoes what it takes.
class KeyPort {
public:
    static constexpr int endOfInput = -1;
    static constexpr int nothingYet = -2;
    static constexpr int continued = -4;
    // A key that gives no character (an arrow, a function key), from a
    // console that reports keys rather than bytes: one key, taken as an
    // escape sequence is.
    static constexpr int extendedKey = -5;

    // The next byte, or extendedKey; with a timeout in milliseconds,
    // nothingYet when none arrived in time. A negative timeout waits as long
    // as it takes, and may end with continued instead: the program was
    // stopped and has been continued (Ctrl-Z, then fg), so the screen may no
    // longer show the prompt and the line, which the reader then shows again.
    int next(int timeoutMilliseconds)
    {
        if (heldByte_ == noByte)
            return readByte(timeoutMilliseconds);
        int byte = heldByte_;
        heldByte_ = noByte;
        return byte;
    }

    // Gives back a byte read too far, so that the next key starts with it.
    void putBack(int byte) { heldByte_ = byte; }

    virtual void echo(const char* bytes, size_t count) = 0;

    // Writes again the prompt or question that the read answers, as it was
    // last written. Only a port that can report continued needs it.
    virtual void repeatPrompt() {}

protected:
    ~KeyPort() = default;
    virtual int readByte(int timeoutMilliseconds) = 0;

private:
    static constexpr int noByte = -3;
    int heldByte_ = noByte;
};

// Line editing as DOS buffered input does it: printable characters are echoed
// and taken, one more than fits rings the bell, Backspace erases, Enter echoes
// a lone CR. Control keys and escape sequences are ignored. Ctrl-D on an
// empty line is the end of input. After a continue, the prompt and the line
// typed so far are shown again and the line goes on.
InputResult readTerminalLine(KeyPort& port, char* destination, uint8_t limit);

// One key, echoed when printable. An escape sequence is one key, given as
// NUL; Ctrl-D is the end of input. After a continue, the question is shown
// again.
InputResult readTerminalKey(KeyPort& port, char& key);

}  // namespace quorvane

#endif
