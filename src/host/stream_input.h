// SPDX-License-Identifier: MIT
#ifndef QUORVANE_HOST_STREAM_INPUT_H
#define QUORVANE_HOST_STREAM_INPUT_H

#include <stddef.h>
#include <stdint.h>

#include "core/console.h"

namespace quorvane {

// Input that is not a terminal: a byte stream read ahead through a buffer,
// in whatever chunks it arrives. Nothing is echoed.
class StreamInput {
public:
    // Fills the buffer and gives the number of bytes read; 0 or less ends the input.
    using ReadFunction = long (*)(void* context, uint8_t* buffer, size_t size);

    // The most one read of the system asks for.
    static constexpr size_t chunkSize = 4096;

    StreamInput(ReadFunction read, void* context) : read_(read), context_(context) {}

    // The next line, ended by LF, CR LF, a lone CR, or the end of input after
    // some text. A line longer than limit - 1 or holding a NUL is Unusable.
    InputResult readLine(char* destination, uint8_t limit);

    // The next byte; CR, LF and CR LF are all one Enter, given as CR. A line
    // end right after any other byte goes with it, so that an answer may
    // stand on a line of its own or be followed straight by the next number.
    InputResult readKey(char& key);

private:
    static constexpr int endOfInput = -1;
    enum class Pending : uint8_t { Nothing, LineFeedAfterReturn, LineEndAfterKey };

    int peek();
    int take();
    void takeLineEnd(int byte);
    void takePendingLineEnd();

    ReadFunction read_;
    void* context_;
    // One byte more than a read takes, for the zero byte kept after the
    // buffered bytes, which ends a scan for a line's end without a count.
    uint8_t buffer_[chunkSize + 1];
    size_t next_ = 0;
    size_t end_ = 0;
    bool ended_ = false;
    // Line-end bytes that belong to the last read are taken at the start of
    // the next one, so a read never waits for bytes it does not need.
    Pending pending_ = Pending::Nothing;
};

}  // namespace quorvane

#endif
