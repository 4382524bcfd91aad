// SPDX-License-Identifier: MIT
#include "host/stream_input.h"

#include "core/text.h"

namespace quorvane {

namespace {

bool isLineEnd(int byte)
{
    return byte == lineFeed || byte == carriageReturn;
}

// Any byte above CR: neither a line end nor a NUL.
bool isPlainByte(uint8_t byte)
{
    return byte > carriageReturn;
}

}  // namespace

int StreamInput::peek()
{
    if (next_ == end_ && !ended_) {
        long count = read_(context_, buffer_, chunkSize);
        next_ = 0;
        end_ = count > 0 ? static_cast<size_t>(count) : 0;
        ended_ = count <= 0;
        buffer_[end_] = 0;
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

// pending_ is cleared first, so at most one line end goes. After a key, CR LF goes whole, its LF
// by the second call; of LF LF only the first goes, and the other is read as an empty line.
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

    char* out = destination;
    char* const full = destination + (limit - 1);
    bool usable = true;
    const uint8_t* in = buffer_ + next_;
    for (;;) {
        // Most of a line is plain bytes, which can neither end it nor spoil
        // it; the zero byte kept after the buffered bytes stops the run.
        uint8_t byte = *in++;
        if (isPlainByte(byte)) {
            if (out == full)
                usable = false;
            else
                *out++ = static_cast<char>(byte);
            continue;
        }
        next_ = static_cast<size_t>(in - buffer_);
        if (next_ > end_) {
            next_ = end_;
            if (peek() == endOfInput)
                break;
            in = buffer_;
            continue;
        }
        if (isLineEnd(byte)) {
            takeLineEnd(byte);
            break;
        }
        if (byte == '\0' || out == full)
            usable = false;
        else
            *out++ = static_cast<char>(byte);
    }
    if (!usable)
        return InputResult::Unusable;
    *out = '\0';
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
        // From Y, CR, LF, 5 this gives Y, and the next read drops CR LF and starts at 5.
        pending_ = Pending::LineEndAfterKey;
        key = static_cast<char>(byte);
    }
    return InputResult::Read;
}

}  // namespace quorvane
