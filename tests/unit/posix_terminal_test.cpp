// SPDX-License-Identifier: MIT
// The POSIX terminal's reads (platforms/posix/terminal.cpp) as the program
// makes them, on standard input and standard output of the test's own: keys
// typed at given moments, and a clock that moves only while the terminal
// waits, so that the pauses between keys are tried without waiting on it.
#include <gtest/gtest.h>

#include <errno.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "platforms/posix/output.h"
#include "platforms/posix/standard_input.h"
#include "platforms/posix/terminal.h"
#include "support/editor_reads.h"

namespace quorvane {
namespace test {
namespace {

// Bytes as a terminal gives them, each at its moment. A wait for a byte
// that is not due within its timeout ends at the timeout; a read of one not
// there yet waits for it, as a read does. After the last byte the input
// ends, as on a terminal that was hung up.
class TypedInput {
public:
    // afterMilliseconds: the pause before the first of the bytes, which
    // follow one another at once.
    struct Keys {
        int afterMilliseconds;
        std::string bytes;
    };

    explicit TypedInput(const std::vector<Keys>& typed)
    {
        long long due = 0;
        for (const Keys& keys : typed) {
            due += keys.afterMilliseconds * nanosecondsPerMillisecond;
            for (char byte : keys.bytes)
                bytes_.push_back({due, static_cast<uint8_t>(byte)});
        }
    }

    int waitForByte(const struct timespec* timeout)
    {
        if (timeout != nullptr && (timeout->tv_sec < 0 || timeout->tv_nsec < 0 ||
                                   timeout->tv_nsec >= 1000 * nanosecondsPerMillisecond)) {
            errno = EINVAL;
            return -1;
        }
        if (next_ == bytes_.size())
            return timeout == nullptr ? 1 : passTime(*timeout);
        long long due = bytes_[next_].due;
        if (timeout != nullptr && due > now_ + nanoseconds(*timeout))
            return passTime(*timeout);
        now_ = std::max(now_, due);
        return 1;
    }

    long read(uint8_t* buffer, size_t size)
    {
        if (next_ == bytes_.size() || size == 0)
            return 0;
        now_ = std::max(now_, bytes_[next_].due);
        size_t count = 0;
        while (count < size && next_ < bytes_.size() && bytes_[next_].due <= now_)
            buffer[count++] = bytes_[next_++].byte;
        return static_cast<long>(count);
    }

private:
    static constexpr long long nanosecondsPerMillisecond = 1000000;

    static long long nanoseconds(const struct timespec& time)
    {
        return time.tv_sec * 1000 * nanosecondsPerMillisecond + time.tv_nsec;
    }

    int passTime(const struct timespec& timeout)
    {
        now_ += nanoseconds(timeout);
        return 0;
    }

    struct Byte {
        long long due;
        uint8_t byte;
    };
    std::vector<Byte> bytes_;
    size_t next_ = 0;
    long long now_ = 0;
};

TypedInput* typedInput = nullptr;
std::string written;

long recordOutput(void*, const char* bytes, size_t count)
{
    written.append(bytes, count);
    return static_cast<long>(count);
}

char gathered[OutputBuffer::storageSize];

// What a line read through the terminal's keys gives, typed as given.
EditorOutcome readLineTyped(const std::vector<TypedInput::Keys>& typed)
{
    TypedInput input(typed);
    typedInput = &input;
    written.clear();
    char line[numberTextSize] = "untouched";
    InputResult result = readTerminalLine(terminalSession::keys(), prompt, line, sizeof line);
    typedInput = nullptr;
    return {result == InputResult::Ended ? "$" : line, written};
}

struct TypedCase {
    const char* what;
    std::vector<TypedInput::Keys> typed;
    EditorOutcome expected;
};

// A pause longer than the bytes of one key are ever apart ends the key; one
// shorter does not.
TEST(PosixTerminal, PausesTellKeysApart)
{
    const TypedCase cases[] = {
        {"a lone Escape, then a key", {{0, "\x1b"}, {40, "5\r"}}, {"5", "5\r"}},
        {"an arrow's bytes, each soon after the last", {{0, "\x1b"}, {20, "["}, {20, "A"}, {0, "5\r"}},
         {"5", "5\r"}},
        {"a sequence cut short, then a key", {{0, "\x1b[1;"}, {40, "5\r"}}, {"5", "5\r"}},
        {"Delete with a key at once after it", {{0, "\x1b[3~5\r"}}, {"5", "5\r"}},
        {"a character's bytes, each soon after the last", {{0, "\xe2"}, {25, "\x82"}, {25, "\xac\r"}},
         {"\xe2\x82\xac", "\xe2\x82\xac\r"}},
        {"keys typed slowly", {{0, "1"}, {500, "2"}, {2000, "\r"}}, {"12", "12\r"}},
        {"the input ending in a line", {{0, "1"}, {40, "2"}}, {"$", "12"}},
    };
    for (const TypedCase& c : cases)
        EXPECT_EQ(readLineTyped(c.typed), c.expected) << c.what;
}

// A timed wait lasts as long as asked, to the millisecond, and gives up then.
TEST(PosixTerminal, WaitsAsLongAsAsked)
{
    struct WaitCase {
        int timeoutMilliseconds;
        int byteAfterMilliseconds;
        KeyResult expected;
    };
    const WaitCase cases[] = {
        {30, 29, KeyResult::Byte},       {30, 31, KeyResult::NothingYet},
        {1000, 999, KeyResult::Byte},    {1000, 1001, KeyResult::NothingYet},
        {2500, 2499, KeyResult::Byte},   {2500, 2501, KeyResult::NothingYet},
        {-1, 3600000, KeyResult::Byte},
    };
    for (const WaitCase& c : cases) {
        TypedInput input({{c.byteAfterMilliseconds, "5"}});
        typedInput = &input;
        KeyRead read = terminalSession::keys().next(c.timeoutMilliseconds);
        typedInput = nullptr;
        EXPECT_EQ(read.result, c.expected) << c.timeoutMilliseconds << " ms, a byte after "
                                           << c.byteAfterMilliseconds << " ms";
    }
}

}  // namespace
}  // namespace test

// The test's own standard input and output, in place of the system's.
int standardInput::waitForByte(const struct timespec* timeout, const sigset_t&)
{
    return test::typedInput->waitForByte(timeout);
}

long standardInput::read(uint8_t* buffer, size_t size)
{
    return test::typedInput->read(buffer, size);
}

// The typed input's end is that of a terminal that is still there.
bool standardInput::hungUp(long)
{
    return false;
}

constinit OutputBuffer standardOutput(test::recordOutput, nullptr, test::gathered);

void flushOutput()
{
    standardOutput.flush();
}

void flushOutputAtSignal()
{
    standardOutput.flush();
}

}  // namespace quorvane
