// SPDX-License-Identifier: MIT
#include "host/terminal_input.h"

#include "core/text.h"

namespace quorvane {

namespace {

constexpr uint8_t backspace = 0x08;
constexpr uint8_t deleteKey = 0x7F;

// Bytes of one escape sequence or one UTF-8 character arrive together; a
// pause longer than this means the key has ended.
constexpr int sameKeyMilliseconds = 30;
constexpr size_t longestCharacter = 4;

// A Character has its bytes, a Control key its one byte; the other kinds
// have none.
struct Key {
    enum class Kind : uint8_t { Character, Control, Sequence, Continued, Ended };
    Kind kind;
    uint8_t length = 0;
    char bytes[longestCharacter] = {};
};

Key controlKey(uint8_t byte)
{
    Key key = {Key::Kind::Control};
    key.bytes[0] = static_cast<char>(byte);
    return key;
}

bool isContinuationByte(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

// A continuation byte never leads (readKey takes a stray one for a control
// key), so every byte from 80h on that comes here starts a character of two
// bytes or more.
size_t utf8Length(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// CSI sequences run to a final byte in 40h..7Eh; SS3 sequences (ESC O x)
// carry one byte more; ESC and any other byte (Alt and a key) is two bytes.
// The Linux console sends F1 to F5 as ESC [ [ and a letter, where the second
// '[' would otherwise end the sequence and leave the letter typed.
// A lone ESC, with nothing following soon, is a control key of its own.
Key readEscapeSequence(KeyPort& port)
{
    KeyRead read = port.next(sameKeyMilliseconds);
    if (read.result == KeyResult::EndOfInput)
        return {Key::Kind::Ended};
    if (read.result == KeyResult::NothingYet)
        return controlKey(escape);
    if (read.is('[')) {
        read = port.next(sameKeyMilliseconds);
        if (read.is('['))
            read = port.next(sameKeyMilliseconds);
        while (read.isByte() && (read.byte < 0x40 || read.byte > 0x7E))
            read = port.next(sameKeyMilliseconds);
    } else if (read.is('O')) {
        port.next(sameKeyMilliseconds);
    }
    return {Key::Kind::Sequence};
}

Key readCharacter(KeyPort& port, uint8_t lead)
{
    Key key = {Key::Kind::Character, 1, {static_cast<char>(lead)}};
    size_t expected = utf8Length(lead);
    while (key.length < expected) {
        KeyRead read = port.next(sameKeyMilliseconds);
        if (!read.isByte() || !isContinuationByte(read.byte)) {
            if (read.isByte())
                port.putBack(read.byte);  // a broken sequence is taken as far as it goes
            break;
        }
        key.bytes[key.length++] = static_cast<char>(read.byte);
    }
    return key;
}

Key readKey(KeyPort& port)
{
    KeyRead read = port.next(-1);
    switch (read.result) {
    case KeyResult::EndOfInput:
        return {Key::Kind::Ended};
    case KeyResult::Continued:
        return {Key::Kind::Continued};
    case KeyResult::ExtendedKey:
    case KeyResult::NothingYet:  // never, from a wait without a timeout
        return {Key::Kind::Sequence};
    case KeyResult::Byte:
        break;
    }
    uint8_t lead = read.byte;
    if (lead == escape)
        return readEscapeSequence(port);
    // A continuation byte with no character to continue is ignored as control
    // keys are: taken, it would make Backspace erase the character before it too.
    if (lead < 0x20 || lead == deleteKey || isContinuationByte(lead))
        return controlKey(lead);
    return readCharacter(port, lead);
}

bool isEnter(const Key& key)
{
    return key.kind == Key::Kind::Control &&
           (key.bytes[0] == carriageReturn || key.bytes[0] == lineFeed);
}

bool isErase(const Key& key)
{
    return key.kind == Key::Kind::Control &&
           (key.bytes[0] == backspace || key.bytes[0] == deleteKey);
}

bool isEndOfInput(const Key& key)
{
    return key.kind == Key::Kind::Control && key.bytes[0] == endOfTransmission;
}

void echoText(KeyPort& port, const char* text)
{
    port.echo(text, stringLength(text));
}

// Takes the last character off a line that has one, with all of its UTF-8
// bytes, and off the screen. The line holds whole keys, none of which starts
// with a continuation byte, so the character's first byte ends the search.
void eraseLastCharacter(KeyPort& port, char* line, uint16_t& length)
{
    do
        --length;
    while (isContinuationByte(static_cast<uint8_t>(line[length])));
    echoText(port, "\b \b");
}

// What a continued read shows: the prompt, then the line as far as it was
// typed, so that the user sees what the next keys add to.
void showLineAgain(KeyPort& port, const char* prompt, const char* line, uint16_t length)
{
    echoText(port, prompt);
    if (length > 0)
        port.echo(line, length);
}

}  // namespace

InputResult readTerminalLine(KeyPort& port, const char* prompt, char* destination, uint8_t limit)
{
    if (limit == 0)
        return InputResult::Read;
    uint16_t length = 0;
    for (;;) {
        Key key = readKey(port);
        if (key.kind == Key::Kind::Ended || (length == 0 && isEndOfInput(key)))
            return InputResult::Ended;
        if (key.kind == Key::Kind::Continued) {
            showLineAgain(port, prompt, destination, length);
            continue;
        }
        if (isEnter(key)) {
            echoText(port, "\r");
            destination[length] = '\0';
            return InputResult::Read;
        }
        if (isErase(key) && length > 0) {
            eraseLastCharacter(port, destination, length);
        } else if (key.kind == Key::Kind::Character) {
            if (length + key.length > limit - 1) {
                echoText(port, "\a");
                continue;
            }
            for (uint8_t i = 0; i < key.length; ++i)
                destination[length++] = key.bytes[i];
            port.echo(key.bytes, key.length);
        }
    }
}

InputResult readTerminalKey(KeyPort& port, const char* question, char& key)
{
    Key pressed = readKey(port);
    while (pressed.kind == Key::Kind::Continued) {
        echoText(port, question);
        pressed = readKey(port);
    }
    if (pressed.kind == Key::Kind::Ended || isEndOfInput(pressed))
        return InputResult::Ended;
    if (pressed.kind == Key::Kind::Sequence)
        return InputResult::Unusable;
    if (pressed.kind == Key::Kind::Character)
        port.echo(pressed.bytes, pressed.length);
    key = pressed.bytes[0];
    return InputResult::Read;
}

}  // namespace quorvane
