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

    const uint16_t room = limit - 1;
    uint16_t length = 0;
    bool usable = true;
    while (peek() != endOfInput) {
        // Most of a line is plain bytes, which can neither end it nor spoil
        // it: a run of them is found first and then taken whole.
        const uint8_t* run = buffer_ + next_;
        const uint8_t* runEnd = run;
        const uint8_t* buffered = buffer_ + end_;
        while (runEnd < buffered && isPlainByte(*runEnd))
            ++runEnd;
        uint16_t count = static_cast<uint16_t>(runEnd - run);
        next_ += count;
        if (usable && count > room - length)
            usable = false;
        if (usable) {
            for (uint16_t i = 0; i < count; ++i)
                destination[length + i] = static_cast<char>(run[i]);
            length += count;
        }
        if (runEnd == buffered)
            continue;

        uint8_t byte = buffer_[next_++];
        if (isLineEnd(byte)) {
            takeLineEnd(byte);
            break;
        }
        if (byte == '\0' || length == room)
            usable = false;
        if (usable)
            destination[length++] = static_cast<char>(byte);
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
