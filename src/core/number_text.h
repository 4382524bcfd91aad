// SPDX-License-Identifier: MIT
#ifndef QUORVANE_CORE_NUMBER_TEXT_H
#define QUORVANE_CORE_NUMBER_TEXT_H

#include <stdint.h>

namespace quorvane {

// The size of a number text buffer: room for one number text of at most 17
// characters and its NUL. The longest result, 65535 in binary with its
// suffix, fills it exactly.
inline constexpr uint8_t numberTextSize = 18;
inline constexpr uint8_t numberTextCapacity = numberTextSize - 1;

}  // namespace quorvane

#endif
