// SPDX-License-Identifier: MIT
#ifndef QUORVANE_PLATFORMS_NODE_HOST_IMPORTS_H
#define QUORVANE_PLATFORMS_NODE_HOST_IMPORTS_H

#include <stddef.h>
#include <stdint.h>

#include "host/wasm/host_imports.h"

// What the Node.js host (platforms/node/quorvane.js) provides to the program
// beyond what every WebAssembly host does (host/wasm/host_imports.h):
// standard input as a stream, and the terminal's mode.
extern "C" {

// Reads what standard input holds, as a blocking read does; 0 at its end,
// -1 on a failure. For input that is not a terminal.
QUORVANE_HOST_IMPORT("read")
long nodeRead(uint8_t* buffer, size_t size);

// Whether standard input is a terminal, read key by key.
QUORVANE_HOST_IMPORT("inputIsTerminal")
bool nodeInputIsTerminal();

// Switches the terminal to the mode of one read (no echo, every key as it
// is pressed), and back to the user's own settings; false when the terminal
// is gone.
QUORVANE_HOST_IMPORT("beginTerminalRead")
bool nodeBeginTerminalRead();
QUORVANE_HOST_IMPORT("endTerminalRead")
void nodeEndTerminalRead();
}

#endif
