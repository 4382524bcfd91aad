// SPDX-License-Identifier: MIT
#ifndef QUORVANE_HOST_OUTPUT_BUFFER_H
#define QUORVANE_HOST_OUTPUT_BUFFER_H

#include <stddef.h>

// glibc's own header says whether the build asks for its checked calls
// (_FORTIFY_SOURCE); no other C library's, nor a program without one, has them.
#if __has_include(<features.h>)
#include <features.h>
#endif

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

    // The copy of a text (appendText) moves blocks of 16 bytes, and the last
    // may reach a block past the gathered bytes.
    typedef char Block __attribute__((vector_size(16)));
    static constexpr size_t storageSize = capacity + sizeof(Block);

    // The storage holds storageSize bytes. It lives apart, so that it can be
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
        copyIntoStorage(bytes_ + used, bytes, count, storageSize - used);
        // Counted only once they are in place.
        __atomic_store_n(&used_, used + count, __ATOMIC_RELEASE);
    }

    // Appends a text that ends at its first zero byte, in one pass over it:
    // measuring it first and then copying it would walk it twice, which
    // costs most where the C library measures and copies a byte at a time.
    // It is read and written a block of 16 bytes at a time (a vector
    // register where the machine has them), each block looked through for
    // the zero byte at once; a block that would reach into the next page of
    // memory, which the text may not touch, is read a byte at a time
    // instead. The bytes of the last block past the text's end are read,
    // and written past the gathered bytes, but never counted. That read is
    // outside the text's object as the language sees it, so
    // AddressSanitizer is told to leave it be.
    __attribute__((no_sanitize("address"))) void appendText(const char* text)
    {
        char* start = bytes_;
        size_t used = __atomic_load_n(&used_, __ATOMIC_RELAXED);
        char* out = start + used;
        const char* in = text;
        // A short text, as most are, far enough from the end of its page of
        // memory and of the buffer, is copied with no check but for its end;
        // the rest, rare, out of line.
        if (reinterpret_cast<__UINTPTR_TYPE__>(in) % pageSize <= pageSize - shortText &&
            used <= capacity - shortText) {
            // Unrolled where a block is one register (SSE2, below); a loop
            // elsewhere, as four copies of it at every text the program
            // writes would swell a machine that has to take a block apart.
#ifdef __SSE2__
#pragma GCC unroll 4
#else
#pragma GCC unroll 1
#endif
            for (size_t blocks = shortText / sizeof(Block); blocks > 0; --blocks) {
                Block block;
                __builtin_memcpy(&block, in, sizeof block);
                __builtin_memcpy(out, &block, sizeof block);
                size_t length = zeroIndex(block);
                if (length < sizeof block) {
                    // Counted only once they are in place.
                    __atomic_store_n(&used_, static_cast<size_t>(out + length - start), __ATOMIC_RELEASE);
                    return;
                }
                in += sizeof block;
                out += sizeof block;
            }
        }
        appendRestOfText(text, in, out);
    }

    // Writes out what was gathered. A handler that ends the process may call
    // it too, whether a POSIX signal handler or Windows's break handler on a
    // thread of its own: a text still being appended is left out, and bytes
    // a flush already under way has taken are not written twice.
    void flush();

private:
    // No page of memory is smaller.
    static constexpr __UINTPTR_TYPE__ pageSize = 4096;
    // The most bytes appendText copies before it checks the page and the room again.
    static constexpr size_t shortText = 4 * sizeof(Block);
    static constexpr bool littleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

    // Copies count bytes to destination, which has room bytes of the storage
    // from there. The compiler cannot see the storage through its pointer,
    // so where the build asks the C library for checked calls the room is
    // handed over: a count past it would end the process rather than write
    // over what follows the storage, as a checked copy into a buffer the
    // compiler can see does.
    static void copyIntoStorage(char* destination, const char* source, size_t count, size_t room)
    {
#if defined(__GLIBC__) && defined(__USE_FORTIFY_LEVEL) && __USE_FORTIFY_LEVEL > 0
        __builtin___memcpy_chk(destination, source, count, room);
#else
        (void)room;
        __builtin_memcpy(destination, source, count);
#endif
    }

    // The position of the block's first zero byte, or the block's size when
    // it has none. Compared with zeros, each zero byte becomes all ones and
    // every other byte zero; each half of that, as a number, then tells by
    // its first set bit in memory order (the lowest of a little-endian
    // number, the highest of a big-endian one) where its first zero lies.
    static size_t zeroIndex(Block block)
    {
        Block zeros = block == Block{};
#ifdef __SSE2__
        // x86: one bit a byte, in memory order, in one instruction.
        unsigned mask = static_cast<unsigned>(__builtin_ia32_pmovmskb128(zeros));
        return mask == 0 ? sizeof(Block) : static_cast<unsigned>(__builtin_ctz(mask));
#else
        unsigned long long halves[2];
        __builtin_memcpy(halves, &zeros, sizeof halves);
        if ((halves[0] | halves[1]) == 0)
            return sizeof(Block);
        size_t half = halves[0] != 0 ? 0 : 1;
        int bit = littleEndian ? __builtin_ctzll(halves[half]) : __builtin_clzll(halves[half]);
        return 8 * half + static_cast<unsigned>(bit) / 8;
#endif
    }

    // Goes on with appendText from in, whose bytes before it are already in
    // place up to out, checking the page and the room at every block.
    __attribute__((no_sanitize("address"), noinline)) void appendRestOfText(const char* text,
                                                                           const char* in, char* out)
    {
        char* start = bytes_;
        const char* end = start + capacity;
        while (out <= end) {
            if (reinterpret_cast<__UINTPTR_TYPE__>(in) % pageSize > pageSize - sizeof(Block)) {
                char byte = *in++;
                if (byte == '\0')
                    break;
                *out++ = byte;
                continue;
            }
            Block block;
            __builtin_memcpy(&block, in, sizeof block);
            __builtin_memcpy(out, &block, sizeof block);
            size_t length = zeroIndex(block);
            if (length < sizeof block) {
                out += length;
                break;
            }
            in += sizeof block;
            out += sizeof block;
        }
        if (out > end) {
            appendTextToFullBuffer(text);
            return;
        }
        __atomic_store_n(&used_, static_cast<size_t>(out - start), __ATOMIC_RELEASE);
    }

    void appendToFullBuffer(const char* bytes, size_t count);
    void appendTextToFullBuffer(const char* text);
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
