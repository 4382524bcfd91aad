#ifndef QUORVANE_CONSOLE_WEB_PAGE_IMPORTS_H
#define QUORVANE_CONSOLE_WEB_PAGE_IMPORTS_H

#include <stddef.h>
#include <stdint.h>

// What the page's script provides to the program: its terminal view for
// output, the keys typed into it, and the end of a run.
extern "C" {

// Shows bytes on the terminal view, as a terminal shows what a program writes.
__attribute__((import_module("page"), import_name("write")))
void pageWrite(const char* bytes, size_t count);

// The next byte of what was typed, or KeyResult::NothingYet (a negative
// number, host/terminal_input.h) when none came within the timeout
// (a negative timeout waits as long as it takes). When nothing is waiting,
// the program's stack is set aside while the browser goes on, and picked up
// again when a key comes, so this looks like a blocking read from here.
__attribute__((import_module("page"), import_name("readByte")))
int pageReadByte(int timeoutMilliseconds);

// Ends the run with its exit status; the page says so.
[[noreturn]] __attribute__((import_module("page"), import_name("exit")))
void pageExit(uint8_t status);
}

#endif
