#ifndef QUORVANE_CONSOLE_HOST_OUTPUT_BUFFER_H
#define QUORVANE_CONSOLE_HOST_OUTPUT_BUFFER_H

#include <stddef.h>

#include "host/stream_input.h"

namespace quorvane {

// Output gathered and handed to the system in one call, where a call per
// text would spend most of a piped session in the kernel. The platform
// empties it before every read that waits for input and before the process
// ends, so that whoever drives the program sees all of its output before it
// waits for the next input. A text is never split between two writes unless
// it is larger than the whole buffer.
class OutputBuffer {
public:
    // Writes some of the bytes and gives how many; 0 or less is a failure,
    // after which the rest of what was gathered is dropped.
    using WriteFunction = long (*)(void* context, const char* bytes, size_t count);

    // Each byte of piped input makes at most 44 bytes of output (a one-digit
    // number, its line end and a Y answer make 132), so all that one chunk of
    // input makes, the opening included, fits, and a piped session costs one
    // write per read of input.
    static constexpr size_t capacity = 48 * StreamInput::chunkSize;

    // The storage holds capacity bytes. It lives apart, so that it can be
    // zero-filled memory rather than part of the program file; the buffer
    // itself is a constant, ready before any code runs, with no constructor
    // to call at start-up.
    constexpr OutputBuffer(WriteFunction write, void* context, char* storage)
        : write_(write), context_(context), bytes_(storage)
    {
    }

    void append(const char* bytes, size_t count)
    {
        size_t used = __atomic_load_n(&used_, __ATOMIC_RELAXED);
        if (count > capacity - used) {
            appendToFullBuffer(bytes, count);
            return;
        }
        __builtin_memcpy(bytes_ + used, bytes, count);
        // Counted only once they are in place.
        __atomic_store_n(&used_, used + count, __ATOMIC_RELEASE);
    }

    // Writes out what was gathered. A handler that ends the process may call
    // it too, whether a POSIX signal handler or Windows's break handler on a
    // thread of its own: a text still being appended is left out, and bytes
    // a flush already under way has taken are not written twice.
    void flush();

private:
    void appendToFullBuffer(const char* bytes, size_t count);
    void writeAll(const char* bytes, size_t count);

    WriteFunction write_;
    void* context_;
    char* bytes_;
    // Atomic only for such a handler; the program itself has one thread.
    // The compiler's atomic operations rather than std::atomic, whose header
    // a freestanding target such as WebAssembly does not have.
    size_t used_ = 0;
};

}  // namespace quorvane

#endif
