// SPDX-License-Identifier: MIT
#ifndef QUORVANE_HOST_WASM_HOST_IMPORTS_H
#define QUORVANE_HOST_WASM_HOST_IMPORTS_H

#include <stddef.h>
#include <stdint.h>

// What every WebAssembly program's host gives it, the page's script
// (platforms/web/page/page.js) and the Node.js package's
// (platforms/node/quorvane.js) alike: the output, the keys and the end of the
// run. Each host gives them under its own import module, which the program's
// build names (QUORVANE_WASM_HOST: "page" or "node").
#define QUORVANE_HOST_IMPORT(name) __attribute__((import_module(QUORVANE_WASM_HOST), import_name(name)))

extern "C" {

// Writes bytes out: on the page's view, or to standard output. Gives how
// many were written, or -1 on a failure; the page always takes them all. A
// reader of standard output that has gone away ends the process there, by
// SIGPIPE.
QUORVANE_HOST_IMPORT("write")
long hostWrite(const char* bytes, size_t count);

// The next byte typed (0 to 255), or a KeyResult below 0 (host/terminal_input.h):
// the end of input, nothing within the timeout (a negative one waits as long
// as it takes), or the run continued after a stop. While nothing is waiting,
// the program's stack is set aside and the host goes on, and picked up again
// when a key comes, so this looks like a blocking read from here.
QUORVANE_HOST_IMPORT("readByte")
int hostReadByte(int timeoutMilliseconds);

// Ends the run with its exit status.
[[noreturn]] QUORVANE_HOST_IMPORT("exit")
void hostExit(uint8_t status);
}

#endif
