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

void CommandTailBuilder::finish()
{
    if (!holdable_) {
        tail_[0] = 0;
        tail_[1] = '\0';  // no CR after the text: the splitter refuses it
        return;
    }
    tail_[0] = length_;
    tail_[1 + length_] = carriageReturn;
}

void buildCommandTailFromText(const char* text, uint8_t (&tail)[commandTailSize])
{
    CommandTailBuilder builder(tail);
    builder.append(text);
    builder.finish();
}

}  // namespace quorvane
