// SPDX-License-Identifier: MIT
#ifndef QUORVANE_TESTS_CHUNKED_INPUT_H
#define QUORVANE_TESTS_CHUNKED_INPUT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorvane::test {

// Fixed input bytes handed to a StreamInput in chunks of at most chunkSize
// bytes (0: as many as it asks for), as a pipe may deliver them. The tests'
// console, the reader's own tests and the fuzzers all read through this one.
struct ChunkedInput {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t chunkSize = 0;
    size_t position = 0;

    // A StreamInput::ReadFunction; its context is the ChunkedInput.
    static long read(void* context, uint8_t* buffer, size_t capacity)
    {
        auto& input = *static_cast<ChunkedInput*>(context);
        size_t count = std::min(capacity, input.size - input.position);
        if (input.chunkSize > 0)
            count = std::min(count, input.chunkSize);
        if (count > 0)
            std::memcpy(buffer, input.bytes + input.position, count);
        input.position += count;
        return static_cast<long>(count);
    }
};

}  // namespace quorvane::test

#endif
