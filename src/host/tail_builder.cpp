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

void CommandTailBuilder::append(const char* text)
{
    for (const char* c = text; *c != '\0' && holdable_; ++c)
        append(static_cast<uint8_t>(*c));
}

const uint8_t* CommandTailBuilder::finish()
{
    if (!holdable_)
        return nullptr;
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
