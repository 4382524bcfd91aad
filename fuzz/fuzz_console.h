// SPDX-License-Identifier: MIT
#ifndef QUORVANE_FUZZ_FUZZ_CONSOLE_H
#define QUORVANE_FUZZ_FUZZ_CONSOLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/console.h"

namespace quorvane::fuzz {

// What the program did at the console, in order.
struct ConsoleEvent {
    enum class Kind : uint8_t { Write, Line, Key };
    Kind kind;
    InputResult result;  // for Line and Key
    std::string text;    // what was written, the line read, or the key
};

// Starts a console whose input is the given bytes, read as piped standard
// input is, in chunks of at most chunkSize bytes (0: all at once). A read
// after the input has ended is a fault: the run must stop at the first end.
void startConsole(const uint8_t* input, size_t size, size_t chunkSize);

const std::vector<ConsoleEvent>& consoleEvents();

}  // namespace quorvane::fuzz

#endif
