// SPDX-License-Identifier: MIT
// The four console services of every host platform (POSIX, Windows, the
// Node.js package), written once over the host its console gives
// (PlatformHost, host_console.h).
#include "core/console.h"

#include "host/host_console.h"

namespace quorvane {

void writeString(const char* s)
{
    PlatformHost::write(s);
}

InputResult readLine(const char* prompt, char* destination, uint8_t limit)
{
    PlatformHost host;
    return readHostLine(host, prompt, destination, limit);
}

InputResult readKeyEcho(const char* question, char& key)
{
    PlatformHost host;
    return readHostKey(host, question, key);
}

void terminate(uint8_t code)
{
    PlatformHost::end(code);
}

}  // namespace quorvane
