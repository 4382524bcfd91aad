// SPDX-License-Identifier: MIT
#include "host/output_buffer.h"

namespace quorvane {

// What does not fit goes after what was gathered, in a write of its own when
// it is larger than the whole buffer.
void OutputBuffer::appendToFullBuffer(const char* bytes, size_t count)
{
    flush();
    if (count > capacity)
        writeAll(bytes, count);
    else
        append(bytes, count);
}

// A text that does not fit in what is left goes after what was gathered,
// counted again now that its length matters, and in writes of its own when
// it is larger than the whole buffer. Rare, so simple.
void OutputBuffer::appendTextToFullBuffer(const char* text)
{
    size_t count = 0;
    while (text[count] != '\0')
        ++count;
    appendToFullBuffer(text, count);
}

void OutputBuffer::flush()
{
    writeAll(bytes_, __atomic_exchange_n(&used_, 0, __ATOMIC_ACQUIRE));
}

void OutputBuffer::writeAll(const char* bytes, size_t count)
{
    while (count > 0) {
        long written = write_(context_, bytes, count);
        if (written <= 0)
            return;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
}

}  // namespace quorvane
