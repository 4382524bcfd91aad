#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/output_buffer.h"
#include "program_texts.h"

namespace quorvane {
namespace {

// Records each write call; takes at most `most` bytes a call, and fails the
// call numbered `failing` (from 0), as a full disk or a closed pipe would.
struct Sink {
    size_t most = OutputBuffer::capacity * 2;
    int failing = -1;
    std::vector<std::string> writes;

    static long write(void* context, const char* bytes, size_t count)
    {
        auto* self = static_cast<Sink*>(context);
        if (static_cast<int>(self->writes.size()) == self->failing) {
            self->writes.emplace_back("!");
            return -1;
        }
        size_t taken = std::min(count, self->most);
        self->writes.emplace_back(bytes, taken);
        return static_cast<long>(taken);
    }
};

struct Storage {
    char bytes[OutputBuffer::capacity];
};

void append(OutputBuffer& buffer, const std::string& text)
{
    buffer.append(text.data(), text.size());
}

TEST(OutputBuffer, GathersUntilFlushed)
{
    Sink sink;
    static Storage storage;
    OutputBuffer buffer(Sink::write, &sink, storage.bytes);
    append(buffer, texts::prompt);
    append(buffer, "");
    append(buffer, texts::invalid);
    EXPECT_TRUE(sink.writes.empty());
    buffer.flush();
    buffer.flush();
    EXPECT_EQ(sink.writes, (std::vector<std::string>{texts::prompt + texts::invalid}));
}

TEST(OutputBuffer, NeverSplitsATextThatFits)
{
    Sink sink;
    static Storage storage;
    OutputBuffer buffer(Sink::write, &sink, storage.bytes);
    const std::string almostFull(OutputBuffer::capacity - 2, 'a');
    append(buffer, almostFull);
    append(buffer, "bcd");
    append(buffer, "e");
    buffer.flush();
    EXPECT_EQ(sink.writes, (std::vector<std::string>{almostFull, "bcde"}));
}

TEST(OutputBuffer, ATextLargerThanTheBufferGoesStraightOut)
{
    Sink sink;
    static Storage storage;
    OutputBuffer buffer(Sink::write, &sink, storage.bytes);
    const std::string huge(OutputBuffer::capacity + 1, 'h');
    append(buffer, "x");
    append(buffer, huge);
    append(buffer, "y");
    buffer.flush();
    EXPECT_EQ(sink.writes, (std::vector<std::string>{"x", huge, "y"}));
}

TEST(OutputBuffer, ShortWritesGoOnAndAFailedWriteDropsOnlyItsOwnBytes)
{
    Sink sink{.most = 4, .failing = 1};
    static Storage storage;
    OutputBuffer buffer(Sink::write, &sink, storage.bytes);
    append(buffer, "0123456789");
    buffer.flush();
    append(buffer, "after");
    buffer.flush();
    EXPECT_EQ(sink.writes, (std::vector<std::string>{"0123", "!", "afte", "r"}));
}

}  // namespace
}  // namespace quorvane
