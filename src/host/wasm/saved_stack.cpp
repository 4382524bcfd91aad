// SPDX-License-Identifier: MIT
// Where a WebAssembly program's stack is set aside while it waits for a key
// (binaryen's Asyncify), for the script that runs it: the page's, or the
// Node.js host's. The script unwinds the stack into it when no key is
// waiting, and rewinds it from there when one comes.
#include <stdint.h>

namespace {

// Where the saved part starts and ends, then the saved part. The deepest
// wait, in the line editor, saves under a hundred bytes; running out would
// trap, so there is room for ten times that.
struct AsyncifyData {
    uint32_t current;
    uint32_t end;
    alignas(8) uint8_t stack[1024];
};
AsyncifyData asyncifyData;

}  // namespace

extern "C" {

__attribute__((export_name("asyncifyData")))
void* asyncifyDataAddress()
{
    return &asyncifyData;
}

__attribute__((export_name("asyncifyStackSize")))
uint32_t asyncifyStackSize()
{
    return sizeof asyncifyData.stack;
}
}
