#include "console/console.h"

namespace quorvane {

uint16_t stringLength(const char* s)
{
    uint16_t length = 0;
    while (s[length] != '\0')
        ++length;
    return length;
}

char upcase(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
}

// Copies backwards when the source lies below the destination, so that an
// overlapping copy never reads a byte it has already overwritten.
void copyString(char* destination, const char* source)
{
    uint16_t count = stringLength(source) + 1;
    if (source < destination) {
        while (count-- > 0)
            destination[count] = source[count];
    } else {
        for (uint16_t i = 0; i < count; ++i)
            destination[i] = source[i];
    }
}

}  // namespace quorvane
