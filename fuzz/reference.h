// SPDX-License-Identifier: MIT
#ifndef QUORVANE_FUZZ_REFERENCE_H
#define QUORVANE_FUZZ_REFERENCE_H

// Readings and writings of number text done another way than the program's,
// so that a fuzzer can compare the two instead of trusting either.

#include <cstdint>
#include <optional>
#include <string>

namespace quorvane::fuzz {

// The value of a number text, or nothing when the text is no valid number.
std::optional<uint16_t> referenceParse(const std::string& text);

// The value in radix 2, 10 or 16, without leading zeros, with its suffix.
std::string referenceFormat(uint16_t value, uint8_t radix);

}  // namespace quorvane::fuzz

#endif
