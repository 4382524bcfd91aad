// SPDX-License-Identifier: MIT
#ifndef QUORVANE_HOST_TAIL_BUILDER_H
#define QUORVANE_HOST_TAIL_BUILDER_H

#include <stdint.h>

#include "core/tail.h"

namespace quorvane {

// Builds the command tail a DOS shell would pass, on a host where the command
// line arrives some other way (an argument vector, a raw command line, a
// page's address). A command line that no DOS tail can hold (too long, or a CR
// inside, which would end the tail early) gives no tail, so that the program
// refuses it as a whole rather than cut short.
class CommandTailBuilder {
public:
    explicit CommandTailBuilder(uint8_t (&tail)[commandTailSize]) : tail_(tail) {}

    void append(uint8_t byte);
    void append(const char* text);

    // Ends the tail with its length and CR and gives it, or gives nullptr
    // when the command line was one that no DOS tail can hold.
    const uint8_t* finish();

private:
    uint8_t (&tail_)[commandTailSize];
    uint8_t length_ = 0;
    bool holdable_ = true;
};

// The tail for a command line given as the text after the program's name,
// taken as it stands (its leading blank, if any, included).
const uint8_t* buildCommandTailFromText(const char* text, uint8_t (&tail)[commandTailSize]);

}  // namespace quorvane

#endif
