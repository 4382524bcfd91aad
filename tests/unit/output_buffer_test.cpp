// SPDX-License-Identifier: MIT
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
    char bytes[OutputBuffer::storageSize];
};

// Every test runs twice: with texts given with their length, and with texts
// that end at a zero byte (appendText, which copies a word at a time).
class OutputBufferTest : public testing::TestWithParam<bool> {
protected:
    void append(OutputBuffer& buffer, const std::string& text)
    {
        if (GetParam())
            buffer.appendText(text.c_str());
        else
            buffer.append(text.data(), text.size());
    }
};

INSTANTIATE_TEST_SUITE_P(OutputBuffer, OutputBufferTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "EndedByZero" : "WithLength";
                         });

TEST_P(OutputBufferTest, GathersUntilFlushed)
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

TEST_P(OutputBufferTest, NeverSplitsATextThatFits)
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

TEST_P(OutputBufferTest, ATextLargerThanTheBufferGoesStraightOut)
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

TEST_P(OutputBufferTest, ShortWritesGoOnAndAFailedWriteDropsOnlyItsOwnBytes)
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

std::string letters(size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

// Gathers a text of `length` letters written at `at`, ended by a zero with
// other bytes after it, between two other texts.
std::string gatheredAround(char* at, size_t length)
{
    static Storage storage;
    std::string text = letters(length);
    std::copy(text.begin(), text.end(), at);
    at[length] = '\0';
    Sink sink;
    OutputBuffer buffer(Sink::write, &sink, storage.bytes);
    buffer.append("<", 1);
    buffer.appendText(at);
    buffer.append(">", 1);
    buffer.flush();
    return sink.writes.size() == 1 ? sink.writes[0] : "(not one write)";
}

// A text ended by a zero byte is copied 16 bytes at a time: from every
// offset of an alignment, of every length up to a few blocks past the four
// copied before the page and the room are checked again, with other bytes
// on either side, the buffer gathers the text and nothing else.
TEST(OutputBuffer, CopiesATextEndedByZeroAtEveryAlignmentAndLength)
{
    alignas(64) char source[128];
    for (size_t offset = 0; offset < 32; ++offset) {
        for (size_t length = 0; length <= 90; ++length) {
            std::fill(std::begin(source), std::end(source), '#');
            ASSERT_EQ(gatheredAround(source + offset, length), "<" + letters(length) + ">")
                << "offset " << offset << ", length " << length;
        }
    }
}

// Near the end of a page, where a block would reach into the next page,
// which the text does not touch, the copy goes a byte at a time, then on
// by blocks in the next page; so too a text that starts just far enough
// from the page's end for its first blocks to go unchecked.
TEST(OutputBuffer, CopiesATextEndedByZeroAcrossTheEndOfAPage)
{
    alignas(4096) static char pages[3 * 4096];
    std::vector<size_t> befores;
    for (size_t before = 1; before <= 20; ++before)
        befores.push_back(before);
    for (size_t before = 60; before <= 70; ++before)
        befores.push_back(before);
    for (size_t before : befores) {
        for (size_t length : {size_t{0}, before - 1, before, before + 1, before + 40}) {
            char* at = pages + 4096 - before;
            std::fill(std::begin(pages), std::end(pages), '#');
            ASSERT_EQ(gatheredAround(at, length), "<" + letters(length) + ">")
                << before << " bytes before the page's end, length " << length;
        }
    }
}

}  // namespace
}  // namespace quorvane
