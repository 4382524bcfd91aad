// SPDX-License-Identifier: MIT
// The program's first instructions: Windows calls this entry point, named to
// the linker, with no C run-time library before it, so there is nothing to
// set up. The command line is the raw text the process was started with.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "core/driver.h"
#include "platforms/windows/command_line.h"

extern "C" [[noreturn]] void startProgram()
{
    static uint8_t commandTail[quorvane::commandTailSize];
    quorvane::runProgram(quorvane::buildCommandTailFromCommandLine(GetCommandLineA(), commandTail));
}
