// SPDX-License-Identifier: MIT
#include "core/text.h"

namespace quorvane {

uint16_t stringLength(const char* s)
{
    const char* end = s;
    while (*end != '\0')
        ++end;
    return static_cast<uint16_t>(end - s);
}

char upcase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
}

// Copies backwards when the source lies below the destination, so that an
// overlapping copy never reads a byte it has already overwritten. Forwards,
// the NUL itself ends the copy and the text need not be measured first.
void copyString(char* destination, const char* source)
{
    if (source < destination) {
        uint16_t count = stringLength(source) + 1;
        while (count-- > 0)
            destination[count] = source[count];
        return;
    }
    while ((*destination++ = *source++) != '\0') {
    }
}

}  // namespace quorvane
