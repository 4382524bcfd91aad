// SPDX-License-Identifier: MIT
#include "platforms/windows/command_line.h"

#include "host/tail_builder.h"

namespace quorvane {

// A quoted name may hold blanks (C:\Program Files\...); an unquoted one may
// hold slashes (C:/tools/quorvane.exe), so only a blank ends it. A quote
// never closed runs to the end: the whole line is the name.
const char* skipProgramName(const char* commandLine)
{
    const char* c = commandLine;
    if (*c == '"') {
        ++c;
        while (*c != '\0' && *c != '"')
            ++c;
        return *c == '"' ? c + 1 : c;
    }
    while (*c != '\0' && !isBlank(static_cast<uint8_t>(*c)))
        ++c;
    return c;
}

const uint8_t* buildCommandTailFromCommandLine(const char* commandLine, uint8_t (&tail)[commandTailSize])
{
    return buildCommandTailFromText(skipProgramName(commandLine), tail);
}

}  // namespace quorvane
