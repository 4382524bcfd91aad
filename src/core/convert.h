// SPDX-License-Identifier: MIT
#ifndef QUORVANE_CORE_CONVERT_H
#define QUORVANE_CORE_CONVERT_H

#include <stdint.h>

namespace quorvane {

// Reads a number in any notation; the last character decides which one.
// Returns false, with value 0, when the text is no valid number; a text
// longer than a number text holds (numberTextCapacity) is none, whatever its
// digits, as the same text typed at the prompt is none.
bool parseNumber(const char* text, uint16_t& value);

// Writes value in radix 2, 10 or 16, followed by the radix's suffix and a
// NUL: at most 17 characters, so NumberText takes every text. Any other radix
// writes nothing.
void formatNumber(uint16_t value, uint8_t radix, char* destination);

}  // namespace quorvane

#endif
