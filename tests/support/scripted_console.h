// SPDX-License-Identifier: MIT
#ifndef QUORVANE_TESTS_SCRIPTED_CONSOLE_H
#define QUORVANE_TESTS_SCRIPTED_CONSOLE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::test {

// A console that reads from a fixed input with the same rules as piped
// standard input and records every text written, one entry per write.
namespace scriptedConsole {

// Input is delivered in chunks of at most chunkSize bytes (0: all at once).
void start(std::string_view input, size_t chunkSize = 0);
std::string output();
const std::vector<std::string>& writes();

}  // namespace scriptedConsole

// Runs the session on a raw command tail, from a fresh state, as the program
// does, and gives the return code.
uint8_t runWholeProgram(const uint8_t* commandTail);

// The same for an argument vector (without the program's name).
uint8_t runWithArguments(const std::vector<std::string>& arguments);

}  // namespace quorvane::test

#endif
