// SPDX-License-Identifier: MIT
// The program's entry points for the page. The page hands over the command
// line a byte at a time, as typed after the program's name, then starts the
// program. Each run gets a fresh instance, so every static buffer starts as
// in a new process.
#include <stdint.h>

#include "core/driver.h"
#include "core/number_text.h"
#include "host/tail_builder.h"

namespace {

uint8_t commandTail[quorvane::commandTailSize];
quorvane::CommandTailBuilder commandLine(commandTail);
bool commandLineStarted = false;

}  // namespace

extern "C" {

__attribute__((export_name("addCommandLineByte")))
void addCommandLineByte(uint8_t byte)
{
    // Typed after the program's name, a command line starts with a blank.
    if (!commandLineStarted) {
        commandLine.append(' ');
        commandLineStarted = true;
    }
    commandLine.append(byte);
}

// The most characters a number may have, which the page names when the line
// editor refuses one more.
__attribute__((export_name("numberTextCapacity")))
uint8_t numberTextCapacity()
{
    return quorvane::numberTextCapacity;
}

__attribute__((export_name("startProgram")))
void startProgram()
{
    quorvane::runProgram(commandLine.finish());
}
}
