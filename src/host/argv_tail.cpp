// SPDX-License-Identifier: MIT
#include "host/argv_tail.h"

#include "host/tail_builder.h"

namespace quorvane {

// Feeds a blank and then each argument after argv[0] to a builder over the caller's buffer; finish
// alone reports failure.
const uint8_t* buildCommandTail(int argc, const char* const* argv, uint8_t (&tail)[commandTailSize])
{
    CommandTailBuilder builder(tail);
    for (int i = 1; i < argc; ++i) {
        builder.append(' ');
        builder.append(argv[i]);
    }
    return builder.finish();
}

}  // namespace quorvane
