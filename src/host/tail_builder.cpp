// SPDX-License-Identifier: MIT
#include "host/tail_builder.h"

namespace quorvane {

void CommandTailBuilder::append(uint8_t byte)
{
    if (length_ == commandTailTextLimit || byte == carriageReturn) {
        holdable_ = false;
        return;
    }
    if (holdable_)
        tail_[1 + length_++] = byte;
}

// The length and the verdict kept in locals while the bytes go in, which
// the stores into the tail could otherwise change as far as the compiler
// knows.
void CommandTailBuilder::append(const char* text)
{
    uint8_t length = length_;
    bool holdable = holdable_;
    for (const char* c = text; *c != '\0' && holdable; ++c) {
        uint8_t byte = static_cast<uint8_t>(*c);
        if (length == commandTailTextLimit || byte == carriageReturn)
            holdable = false;
        else
            tail_[1 + length++] = byte;
    }
    length_ = length;
    holdable_ = holdable;
}

const uint8_t* CommandTailBuilder::finish()
{
    if (!holdable_)
        return nullptr;
    // A blank and a give 2, blank, a, CR: the length counts neither itself nor the CR.
    tail_[0] = length_;
    tail_[1 + length_] = carriageReturn;
    return tail_;
}

const uint8_t* buildCommandTailFromText(const char* text, uint8_t (&tail)[commandTailSize])
{
    CommandTailBuilder builder(tail);
    builder.append(text);
    return builder.finish();
}

}  // namespace quorvane
