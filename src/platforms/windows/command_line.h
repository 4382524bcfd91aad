// SPDX-License-Identifier: MIT
#ifndef QUORVANE_PLATFORMS_WINDOWS_COMMAND_LINE_H
#define QUORVANE_PLATFORMS_WINDOWS_COMMAND_LINE_H

#include <stdint.h>

#include "core/tail.h"

namespace quorvane {

// Where the program's name ends in a command line as Windows hands it over:
// after its closing quote when it starts with one, else at the first blank.
const char* skipProgramName(const char* commandLine);

// The command tail for a whole Windows command line: the raw text after the
// program's name, its blanks and quotes as they stand, so that they mean what
// they mean on DOS. Gives the tail, or nullptr when no tail can hold it.
const uint8_t* buildCommandTailFromCommandLine(const char* commandLine, uint8_t (&tail)[commandTailSize]);

}  // namespace quorvane

#endif
