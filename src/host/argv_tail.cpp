#include "host/argv_tail.h"

#include "host/tail_builder.h"

namespace quorvane {

void buildCommandTail(int argc, const char* const* argv, uint8_t (&tail)[commandTailSize])
{
    CommandTailBuilder builder(tail);
    for (int i = 1; i < argc; ++i) {
        builder.append(' ');
        builder.append(argv[i]);
    }
    builder.finish();
}

}  // namespace quorvane
