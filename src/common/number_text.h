#ifndef QUORVANE_COMMON_NUMBER_TEXT_H
#define QUORVANE_COMMON_NUMBER_TEXT_H

#include <stdint.h>

namespace quorvane {

// Room for one number text of at most 17 characters and its NUL: the longest
// result, 65535 in binary with its suffix, fills it exactly.
inline constexpr uint8_t numberTextSize = 18;
inline constexpr uint8_t numberTextCapacity = numberTextSize - 1;

// The number being converted: the command-line number or the typed line, then
// each formatted result in turn.
extern char NumberText[numberTextSize];

}  // namespace quorvane

#endif
