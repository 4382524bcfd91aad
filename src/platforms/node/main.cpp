// SPDX-License-Identifier: MIT
// The program's entry points for its Node.js host (quorvane.js beside this
// file). The host puts the arguments into the command-line area, each ended
// by a NUL, then starts the program, which joins them into a command tail as
// the POSIX program joins its argument vector.
#include <stddef.h>
#include <stdint.h>

#include "core/driver.h"
#include "host/argv_tail.h"

namespace {

// Twice what the longest tail holds: arguments longer than that make a tail
// no DOS shell could pass, whatever the rest, so the host may cut them there.
constexpr size_t commandLineAreaSize = 2 * quorvane::commandTailSize;
char commandLine[commandLineAreaSize];
// The program's name and at most one argument for each byte of the area.
const char* argumentVector[1 + commandLineAreaSize];
uint8_t commandTail[quorvane::commandTailSize];

}  // namespace

extern "C" {

__attribute__((export_name("commandLineArea")))
char* commandLineArea()
{
    return commandLine;
}

__attribute__((export_name("commandLineAreaSize")))
size_t commandLineAreaLength()
{
    return commandLineAreaSize;
}

__attribute__((export_name("startProgram")))
void startProgram(int argumentCount)
{
    commandLine[commandLineAreaSize - 1] = '\0';  // however the host filled it
    int count = 1;
    argumentVector[0] = "quorvane";
    const char* argument = commandLine;
    while (count <= argumentCount && argument < commandLine + commandLineAreaSize) {
        argumentVector[count++] = argument;
        while (*argument != '\0')
            ++argument;
        ++argument;
    }
    quorvane::runProgram(quorvane::buildCommandTail(count, argumentVector, commandTail));
}
}
