// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/number_text.h"
#include "host/stream_input.h"
#include "support/chunked_input.h"

namespace quorvane {
namespace {

// The input in chunks of the given size, as a pipe may deliver it.
test::ChunkedInput chunked(const std::string& input, size_t chunk)
{
    // Only a pointer into the caller's string and its length are handed over, so callers keep the
    // string in a variable of its own while they read.
    return {reinterpret_cast<const uint8_t*>(input.data()), input.size(), chunk};
}

// Replays a sequence of reads, 'L' for a line and 'K' for a key, and
// describes what each gave: the line or key, "!" when unusable, "$" at the end.
std::vector<std::string> replay(const std::string& input, const std::string& reads, size_t chunk)
{
    test::ChunkedInput source = chunked(input, chunk);
    // One stream serves the whole script, so whatever it holds between reads, such as bytes that
    // came in the same chunk as an earlier line, carries over to the next read.
    StreamInput stream(test::ChunkedInput::read, &source);
    std::vector<std::string> got;
    for (char kind : reads) {
        char text[numberTextSize];
        char key;
        // Anything but 'L' reads a key, so the '$' that ends one script in the table is one more
        // key read, made to meet the end of the input.
        InputResult result =
            kind == 'L' ? stream.readLine(text, sizeof text) : stream.readKey(key);
        // text and key start uninitialised and are looked at only in the last branch, after a
        // successful read.
        if (result == InputResult::Ended)
            got.emplace_back("$");
        else if (result == InputResult::Unusable)
            got.emplace_back("!");
        else
            got.emplace_back(kind == 'L' ? std::string(text) : std::string(1, key));
    }
    return got;
}

// One call of replay: expected has one entry for each character of reads.
struct StreamCase {
    std::string input;
    std::string reads;
    std::vector<std::string> expected;
};

TEST(StreamInput, Table)
{
    // LF, CR LF and a lone CR are each one Enter, which a key read gives as '\r'. A line may have
    // 17 characters: 16 zeros and a 1 pass, while one more zero gives "!". An unusable line is
    // still consumed through its Enter, so the N after it is read as usual. A NUL spoils a line
    // but is a valid key.
    const StreamCase cases[] = {
        {"255\nY\n7\nN\n", "LKLK", {"255", "Y", "7", "N"}},
        {"255\r\nY\r\n7\r\n", "LKL", {"255", "Y", "7"}},
        {"255\rY300\rN", "LKLK$", {"255", "Y", "300", "N", "$"}},
        {"1\n\n\r\n\rN", "LKKKK", {"1", "\r", "\r", "\r", "N"}},
        {"\n\r\n\r", "LLLL", {"", "", "", "$"}},
        {"42", "LK", {"42", "$"}},
        {"", "LK", {"$", "$"}},
        {"x", "KL", {"x", "$"}},
        {"Y\r\n\r\n5\n", "KLL", {"Y", "", "5"}},
        {"00000000000000001\n", "L", {"00000000000000001"}},
        {"000000000000000001\nN", "LK", {"!", "N"}},
        {std::string(5000, '7') + "\n3\n", "LL", {"!", "3"}},
        {std::string("1\0002\nN", 5), "LK", {"!", "N"}},
        {std::string("\0", 1), "K", {std::string(1, '\0')}},
        {"1\t2\x01\nN", "LK", {"1\t2\x01", "N"}},
        {"0000000000000000\t\n00000000000000000\t\n", "LL", {"0000000000000000\t", "!"}},
    };
    for (const StreamCase& c : cases) {
        // Chunks of one byte part every CR from its LF, so the pair must count as one Enter even
        // when its halves arrive in separate reads.
        for (size_t chunk : {size_t{1}, size_t{2}, size_t{0}}) {
            EXPECT_EQ(replay(c.input, c.reads, chunk), c.expected)
                << ::testing::PrintToString(c.input) << " in chunks of " << chunk;
        }
    }
}

TEST(StreamInput, LimitZeroReadsNothing)
{
    std::string input = "12\n";
    test::ChunkedInput source = chunked(input, 0);
    StreamInput stream(test::ChunkedInput::read, &source);
    // The old contents would show even a lone terminating NUL written under a limit of zero.
    char text[4] = "abc";
    EXPECT_EQ(stream.readLine(text, 0), InputResult::Read);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(source.position, 0u);
}

TEST(StreamInput, SmallLimitCountsTheEnter)
{
    std::string input = "12\n123\n";
    test::ChunkedInput source = chunked(input, 0);
    StreamInput stream(test::ChunkedInput::read, &source);
    char text[4];
    // A limit of 3 is used up by '1', '2' and the Enter; "123" with its Enter would need 4.
    EXPECT_EQ(stream.readLine(text, 3), InputResult::Read);
    EXPECT_STREQ(text, "12");
    EXPECT_EQ(stream.readLine(text, 3), InputResult::Unusable);
}

}  // namespace
}  // namespace quorvane
