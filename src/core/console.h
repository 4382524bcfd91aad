// SPDX-License-Identifier: MIT
#ifndef QUORVANE_CORE_CONSOLE_H
#define QUORVANE_CORE_CONSOLE_H

#include <stdint.h>

namespace quorvane {

// How a console read came out. Unusable: a line that cannot be taken whole
// (too long for the limit, or holding a NUL byte), or a key that gives no
// character (an arrow, a function key), which a host console reads as one
// key where DOS gives its two bytes. Ended: the input has run out, which
// only a host console reports; DOS input never ends.
enum class InputResult : uint8_t { Read, Unusable, Ended };

// Console services: one implementation per platform, chosen by what is linked.
void writeString(const char* s);
// Each read writes its prompt first, as writeString does, and is then told
// it, so that a read that is stopped and continued can show it again. A line
// holds at most limit - 1 characters.
InputResult readLine(const char* prompt, char* destination, uint8_t limit);
InputResult readKeyEcho(const char* question, char& key);
[[noreturn]] void terminate(uint8_t code);

}  // namespace quorvane

#endif
