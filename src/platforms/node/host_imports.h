#ifndef QUORVANE_CONSOLE_NODE_HOST_IMPORTS_H
#define QUORVANE_CONSOLE_NODE_HOST_IMPORTS_H

#include <stddef.h>
#include <stdint.h>

// What the Node.js host (platforms/node/quorvane.js) provides to the program:
// the process's standard input and output, the terminal's mode, and the end
// of the process.
extern "C" {

// Writes bytes to standard output; gives how many were written, or -1 on a
// failure. A reader that has gone away ends the process there, by SIGPIPE.
__attribute__((import_module("node"), import_name("write")))
long nodeWrite(const char* bytes, size_t count);

// Reads what standard input holds, as a blocking read does; 0 at its end,
// -1 on a failure. For input that is not a terminal.
__attribute__((import_module("node"), import_name("read")))
long nodeRead(uint8_t* buffer, size_t size);

// Whether standard input is a terminal, read key by key.
__attribute__((import_module("node"), import_name("inputIsTerminal")))
bool nodeInputIsTerminal();

// Switches the terminal to the mode of one read (no echo, every key as it
// is pressed), and back to the user's own settings; false when the terminal
// is gone.
__attribute__((import_module("node"), import_name("beginTerminalRead")))
bool nodeBeginTerminalRead();
__attribute__((import_module("node"), import_name("endTerminalRead")))
void nodeEndTerminalRead();

// The next byte typed (0 to 255), or a KeyResult below 0: the end of input,
// nothing within the timeout (a negative one waits as long as it takes), or
// the run continued after a stop. While nothing is waiting, the program's stack is
// set aside and Node goes on, so this looks like a blocking read from here.
__attribute__((import_module("node"), import_name("readTerminalByte")))
int nodeReadTerminalByte(int timeoutMilliseconds);

// Ends the process with its exit status.
[[noreturn]] __attribute__((import_module("node"), import_name("exit")))
void nodeExit(uint8_t status);
}

#endif
