/*
 * Reads lines and single keys from a byte stream through one buffer, refilled by a callback only
 * once it is used up. A read first drops the line end that the previous one left pending, then
 * records in pending_ what may still follow its own last byte. Putting this off means that no read
 * waits for input beyond the byte that completes it.
 */
#include "console/host/stream_input.h"

namespace quorvane {

namespace {

constexpr int lineFeed = 0x0A;
constexpr int carriageReturn = 0x0D;

bool isLineEnd(int byte)
{
    return byte == lineFeed || byte == carriageReturn;
}

}  // namespace

int StreamInput::peek()
{
    // A count of zero or below, an error included, sets ended_, and from then on peek does not
    // call read_ again.
    if (next_ == end_ && !ended_) {
        long count = read_(context_, buffer_, sizeof buffer_);
        next_ = 0;
        end_ = count > 0 ? static_cast<size_t>(count) : 0;
        ended_ = count <= 0;
    }
    return next_ < end_ ? buffer_[next_] : endOfInput;
}

int StreamInput::take()
{
    int byte = peek();
    if (byte != endOfInput)
        ++next_;
    return byte;
}

// After a CR, an LF may still follow and belongs to the same line end.
void StreamInput::takeLineEnd(int byte)
{
    pending_ = byte == carriageReturn ? Pending::LineFeedAfterReturn : Pending::Nothing;
}

void StreamInput::takePendingLineEnd()
{
    Pending pending = pending_;
    pending_ = Pending::Nothing;
    if (pending == Pending::Nothing)
        return;
    int byte = peek();
    if (byte == lineFeed) {
        take();
    } else if (byte == carriageReturn && pending == Pending::LineEndAfterKey) {
        // After the key Y from "Y\r\n", the CR goes here and the LF in the nested call, which
        // cannot recurse further.
        take();
        takeLineEnd(carriageReturn);
        takePendingLineEnd();
    }
}

InputResult StreamInput::readLine(char* destination, uint8_t limit)
{
    if (limit == 0)
        return InputResult::Read;
    takePendingLineEnd();
    if (peek() == endOfInput)
        return InputResult::Ended;

    uint16_t length = 0;
    bool usable = true;
    bool lineEnded = false;
    while (!lineEnded && peek() != endOfInput) {
        // What is buffered is scanned with its bounds held here: through the
        // stores into the destination, the compiler would otherwise fetch
        // them again for every byte.
        size_t next = next_;
        const size_t end = end_;
        while (next < end) {
            uint8_t byte = buffer_[next++];
            if (isLineEnd(byte)) {
                takeLineEnd(byte);
                lineEnded = true;
                break;
            }
            // With a limit of 18, 17 characters fit; one more, or a NUL, spoils the line, yet it
            // is still consumed to its end so that the next read starts on a fresh line.
            if (byte == '\0' || length == limit - 1)
                usable = false;
            if (usable)
                destination[length++] = static_cast<char>(byte);
        }
        next_ = next;
    }
    if (!usable)
        return InputResult::Unusable;
    destination[length] = '\0';
    return InputResult::Read;
}

InputResult StreamInput::readKey(char& key)
{
    takePendingLineEnd();
    int byte = take();
    if (byte == endOfInput)
        return InputResult::Ended;
    if (isLineEnd(byte)) {
        takeLineEnd(byte);
        key = static_cast<char>(carriageReturn);
    } else {
        pending_ = Pending::LineEndAfterKey;
        key = static_cast<char>(byte);
    }
    return InputResult::Read;
}

}  // namespace quorvane
