// SPDX-License-Identifier: MIT
#include "platforms/windows/console_keys.h"

#include "core/text.h"

namespace quorvane {

namespace {

constexpr uint16_t substitute = 0x1A;  // Ctrl-Z
constexpr uint16_t altKey = 0x12;

// The keys that give no character but are keys of their own, as an arrow's
// escape sequence is on a POSIX terminal: Escape (wine gives it no
// character), the arrows and the keys around them, and the function keys.
// Every other key without a character (Shift, Caps Lock, a dead key waiting
// for its letter, a media key) is no key at all.
bool isExtendedKey(uint16_t virtualKey)
{
    constexpr uint16_t escapeKey = 0x1B;
    constexpr uint16_t pageUp = 0x21;
    constexpr uint16_t help = 0x2F;  // Page Down, End, Home, arrows, Insert, Delete between
    constexpr uint16_t f1 = 0x70;
    constexpr uint16_t f24 = 0x87;
    return virtualKey == escapeKey || (virtualKey >= pageUp && virtualKey <= help) ||
           (virtualKey >= f1 && virtualKey <= f24);
}

bool isHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

EditorKey utf8(uint32_t codePoint)
{
    EditorKey key = {EditorKey::Kind::Bytes, 0, {}};
    auto put = [&key](uint32_t byte) { key.bytes[key.length++] = static_cast<char>(byte); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
    return key;
}

constexpr EditorKey nothing = {EditorKey::Kind::Nothing, 0, {}};
constexpr EditorKey extended = {EditorKey::Kind::Extended, 0, {}};

}  // namespace

void ConsoleKeys::take(const ConsoleKeyEvent& event)
{
    EditorKey key = decode(event);
    if (key.kind == EditorKey::Kind::Nothing)
        return;
    key_ = key;
    next_ = 0;
    repeats_ = event.repeatCount > 0 ? event.repeatCount : 1;
}

KeyRead ConsoleKeys::next()
{
    if (key_.kind == EditorKey::Kind::Extended) {
        --repeats_;
        return KeyRead::none(KeyResult::ExtendedKey);
    }
    uint8_t byte = static_cast<uint8_t>(key_.bytes[next_++]);
    if (next_ == key_.length) {
        next_ = 0;
        --repeats_;
    }
    return KeyRead::of(byte);
}

EditorKey ConsoleKeys::decode(const ConsoleKeyEvent& event)
{
    // A character typed as Alt and digits on the keypad comes with the
    // release of Alt; every other key counts when it goes down.
    if (!event.keyDown)
        return event.virtualKey == altKey && event.character != 0 ? decodeCharacter(event.character)
                                                                   : nothing;
    if (event.character == 0)
        return isExtendedKey(event.virtualKey) ? extended : nothing;
    return decodeCharacter(event.character);
}

EditorKey ConsoleKeys::decodeCharacter(uint16_t character)
{
    uint16_t high = highSurrogate_;
    highSurrogate_ = 0;
    if (isHighSurrogate(character)) {
        highSurrogate_ = character;
        return nothing;
    }
    if (isLowSurrogate(character)) {
        if (high == 0)
            return nothing;
        return utf8(0x10000 + ((static_cast<uint32_t>(high) - 0xD800) << 10) + (character - 0xDC00));
    }
    switch (character) {
    // Escape is a key of its own here, never the start of a sequence the
    // editor should wait out.
    case escape:
        return extended;
    // The editor's end-of-input key is Ctrl-D, as on a POSIX terminal; at a
    // Windows console it is Ctrl-Z, so the two change places.
    case substitute:
        return utf8(endOfTransmission);
    case endOfTransmission:
        return utf8(substitute);
    default:
        return utf8(character);
    }
}

}  // namespace quorvane
