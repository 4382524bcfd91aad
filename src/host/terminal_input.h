// SPDX-License-Identifier: MIT
#ifndef QUORVANE_HOST_TERMINAL_INPUT_H
#define QUORVANE_HOST_TERMINAL_INPUT_H

#include <stddef.h>
#include <stdint.h>

#include "core/console.h"

namespace quorvane {

// How one read of a KeyPort came out. Byte: a byte arrived, in KeyRead::byte.
// ExtendedKey: a key that gives no character (an arrow, a function key), from
// a console that reports keys rather than bytes; one key, taken as an escape
// sequence is. NothingYet: no byte within the timeout. Continued: the program
// was stopped and has been continued (Ctrl-Z, then fg), so the screen may no
// longer show the prompt and the line, which the reader then shows again.
// The others are negative so that a read crosses the page's import as one
// number, a byte or one of them; the page's script gives them the same names
// (platforms/web/page/page.js, KeyResult).
enum class KeyResult : int8_t {
    Byte = 0,
    EndOfInput = -1,
    NothingYet = -2,
    Continued = -3,
    ExtendedKey = -4,
};

struct KeyRead {
    KeyResult result;
    uint8_t byte;  // only for Byte

    static constexpr KeyRead of(uint8_t byte) { return {KeyResult::Byte, byte}; }
    static constexpr KeyRead none(KeyResult result) { return {result, 0}; }
    // A read that crossed a WebAssembly import as one number.
    static constexpr KeyRead fromNumber(int number)
    {
        return number < 0 ? none(static_cast<KeyResult>(number)) : of(static_cast<uint8_t>(number));
    }

    constexpr bool isByte() const { return result == KeyResult::Byte; }
    constexpr bool is(uint8_t c) const { return isByte() && byte == c; }
};

// Where a terminal's keys come from and where their echo goes. The terminal
// is in non-canonical mode with its own echo off, so every key arrives as it
// is pressed and the program echoes what it takes.
class KeyPort {
public:
    // The next byte, or ExtendedKey; with a timeout in milliseconds,
    // NothingYet when none arrived in time. A negative timeout waits as long
    // as it takes, and may end with Continued instead.
    KeyRead next(int timeoutMilliseconds)
    {
        if (!holdingByte_)
            return readByte(timeoutMilliseconds);
        holdingByte_ = false;
        return KeyRead::of(heldByte_);
    }

    // Gives back a byte read too far, so that the next key starts with it.
    void putBack(uint8_t byte)
    {
        heldByte_ = byte;
        holdingByte_ = true;
    }

    virtual void echo(const char* bytes, size_t count) = 0;

protected:
    ~KeyPort() = default;
    virtual KeyRead readByte(int timeoutMilliseconds) = 0;

private:
    bool holdingByte_ = false;
    uint8_t heldByte_ = 0;
};

// Line editing as DOS buffered input does it: printable characters are echoed
// and taken, one more than fits rings the bell, Backspace erases, Enter echoes
// a lone CR. Control keys and escape sequences are ignored. Ctrl-D on an
// empty line is the end of input. The prompt is on the screen already; after
// a continue, it and the line typed so far are shown again and the line goes
// on.
InputResult readTerminalLine(KeyPort& port, const char* prompt, char* destination, uint8_t limit);

// One key, echoed when printable. A key that gives no character (an escape
// sequence: an arrow, a function key) is one key too, read as Unusable with
// key left alone; Ctrl-D is the end of input. After a continue, the
// question, on the screen already, is shown again.
InputResult readTerminalKey(KeyPort& port, const char* question, char& key);

}  // namespace quorvane

#endif
