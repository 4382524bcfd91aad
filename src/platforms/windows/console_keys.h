// SPDX-License-Identifier: MIT
#ifndef QUORVANE_PLATFORMS_WINDOWS_CONSOLE_KEYS_H
#define QUORVANE_PLATFORMS_WINDOWS_CONSOLE_KEYS_H

#include <stdint.h>

#include "host/terminal_input.h"

namespace quorvane {

// One key event as a Windows console reports it: pressed or released, how
// many times (a held key repeats), the virtual-key code, and the character
// it gives in UTF-16 (0 for none).
struct ConsoleKeyEvent {
    bool keyDown;
    uint16_t repeatCount;
    uint16_t virtualKey;
    uint16_t character;
};

// What a key event gives the terminal line editor: nothing (a release, Shift
// alone), a key that gives no character, or the bytes of one character, in
// UTF-8 as a POSIX terminal would send them.
struct EditorKey {
    enum class Kind : uint8_t { Nothing, Extended, Bytes };
    Kind kind;
    uint8_t length;
    char bytes[4];
};

// Turns key events into what a KeyPort hands the editor: the bytes of each
// character together, and ExtendedKey for a key that gives none.
class ConsoleKeys {
public:
    void take(const ConsoleKeyEvent& event);

    // Whether the keys taken so far are all handed on.
    bool empty() const { return repeats_ == 0; }

    // The next byte, or ExtendedKey; only when not empty.
    KeyRead next();

    // What a KeyPort reads: the next byte of the keys taken so far, or of
    // the next key among the events that takeEvent hands to take() one at a
    // time (false when there are none left: the end of input). Each key's
    // bytes come together, so a read with a timeout, which waits only for
    // the rest of a key, gets NothingYet once they are handed on.
    template <typename TakeEvent>
    KeyRead nextByte(int timeoutMilliseconds, TakeEvent takeEvent)
    {
        while (empty()) {
            if (timeoutMilliseconds >= 0)
                return KeyRead::none(KeyResult::NothingYet);
            if (!takeEvent())
                return KeyRead::none(KeyResult::EndOfInput);
        }
        return next();
    }

private:
    EditorKey decode(const ConsoleKeyEvent& event);
    EditorKey decodeCharacter(uint16_t character);

    EditorKey key_ = {EditorKey::Kind::Nothing, 0, {}};
    uint8_t next_ = 0;
    uint16_t repeats_ = 0;
    // A character outside the Basic Multilingual Plane comes as two events.
    uint16_t highSurrogate_ = 0;
};

}  // namespace quorvane

#endif
