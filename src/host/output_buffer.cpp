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
