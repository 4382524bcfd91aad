#include "cmdline/posix/argv_tail.h"

namespace quorvane {

namespace {

// Appends one argument after a blank; false when it cannot be part of a tail.
bool appendArgument(const char* argument, uint8_t (&tail)[commandTailSize], uint8_t& length)
{
    if (length == commandTailTextLimit)
        return false;
    tail[1 + length++] = ' ';
    for (const char* c = argument; *c != '\0'; ++c) {
        if (length == commandTailTextLimit || static_cast<uint8_t>(*c) == carriageReturn)
            return false;
        tail[1 + length++] = static_cast<uint8_t>(*c);
    }
    return true;
}

}  // namespace

void buildCommandTail(int argc, const char* const* argv, uint8_t (&tail)[commandTailSize])
{
    uint8_t length = 0;
    for (int i = 1; i < argc; ++i) {
        if (!appendArgument(argv[i], tail, length)) {
            tail[0] = 0;
            tail[1] = '\0';  // no CR after the text: the splitter refuses it
            return;
        }
    }
    tail[0] = length;
    tail[1 + length] = carriageReturn;
}

}  // namespace quorvane
