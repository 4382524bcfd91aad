// SPDX-License-Identifier: MIT
#ifndef QUORVANE_HOST_HOST_CONSOLE_H
#define QUORVANE_HOST_HOST_CONSOLE_H

#include <stdint.h>

#include "core/console.h"
#include "host/stream_input.h"
#include "host/terminal_input.h"

namespace quorvane {

// The console's reads on a host, the same for every host platform: the
// prompt goes out, and standard input is then read either as a terminal, key
// by key through the line editor with the program's own echo, or as a byte
// stream (a pipe, a file), never echoed. A platform's readLine and
// readKeyEcho hand their work to these, with a Host of their own that gives:
//
//   bool inputIsTerminal()    whether standard input is read key by key;
//                             the same answer at every read
//   StreamInput& stream()     standard input as a byte stream
//   KeyPort& keys()           the terminal's keys and echo
//   bool beginTerminalRead()  takes the terminal for one read; false when
//                             it is gone, which ends the input
//   void endTerminalRead()    gives the terminal back as it was
//   bool outputGone()         whether nobody reads the output any more, so
//                             that there is nothing to wait for: the input
//                             has ended
template <typename Host, typename StreamRead, typename TerminalRead>
InputResult readFromHost(Host& host, const char* prompt, StreamRead fromStream,
                         TerminalRead fromTerminal)
{
    writeString(prompt);
    if (host.outputGone())
        return InputResult::Ended;
    if (!host.inputIsTerminal())
        return fromStream(host.stream());
    if (!host.beginTerminalRead())
        return InputResult::Ended;
    InputResult result = fromTerminal(host.keys());
    host.endTerminalRead();
    return host.outputGone() ? InputResult::Ended : result;
}

template <typename Host>
InputResult readHostLine(Host& host, const char* prompt, char* destination, uint8_t limit)
{
    return readFromHost(
        host, prompt, [&](StreamInput& stream) { return stream.readLine(destination, limit); },
        [&](KeyPort& keys) { return readTerminalLine(keys, prompt, destination, limit); });
}

template <typename Host>
InputResult readHostKey(Host& host, const char* question, char& key)
{
    return readFromHost(
        host, question, [&](StreamInput& stream) { return stream.readKey(key); },
        [&](KeyPort& keys) { return readTerminalKey(keys, question, key); });
}

// The host the program runs on, as its platform's console gives it: what
// the reads above need, and the output. host_console.cpp writes the four
// console services over it once for every host platform; each platform's
// console defines these members alone.
struct PlatformHost {
    static bool inputIsTerminal();
    static StreamInput& stream();
    static KeyPort& keys();
    static bool beginTerminalRead();
    static void endTerminalRead();
    static bool outputGone();
    // Gathers a text for the output.
    static void write(const char* text);
    // Writes out what was gathered and ends the process with the code.
    [[noreturn]] static void end(uint8_t code);
};

}  // namespace quorvane

#endif
