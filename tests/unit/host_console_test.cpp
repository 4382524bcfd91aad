// SPDX-License-Identifier: MIT
// The reads every host platform shares, on a host whose answers each test
// sets: what goes out first, which input is read, and when the input counts
// as ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/number_text.h"
#include "host/host_console.h"
#include "support/chunked_input.h"
#include "support/editor_reads.h"
#include "support/scripted_console.h"

namespace quorvane::test {
namespace {

// Typed keys, the bytes a terminal sends, one at a time.
class TypedKeys final : public EchoRecorder {
public:
    explicit TypedKeys(std::string keys) : keys_(std::move(keys)) {}

protected:
    KeyRead readByte(int timeoutMilliseconds) override
    {
        if (position_ == keys_.size())
            return KeyRead::none(timeoutMilliseconds < 0 ? KeyResult::EndOfInput
                                                         : KeyResult::NothingYet);
        return KeyRead::of(static_cast<uint8_t>(keys_[position_++]));
    }

private:
    std::string keys_;
    size_t position_ = 0;
};

// Piped bytes on one side, typed keys on the other; the host's answers are
// set by the test, and what the flow asked of it is recorded in order.
struct Host {
    Host(const std::string& piped, const std::string& typed)
        : piped_(piped),
          source_{reinterpret_cast<const uint8_t*>(piped_.data()), piped_.size(), 0},
          stream_(ChunkedInput::read, &source_),
          keys_(typed)
    {
    }

    bool inputIsTerminal() { return terminal; }
    StreamInput& stream()
    {
        asked.push_back("stream");
        return stream_;
    }
    KeyPort& keys()
    {
        asked.push_back("keys");
        return keys_;
    }
    bool beginTerminalRead()
    {
        asked.push_back("begin");
        outputGone_ = goneDuringRead;
        return terminalThere;
    }
    void endTerminalRead() { asked.push_back("end"); }
    bool outputGone() { return outputGone_; }

    bool terminal = false;
    bool terminalThere = true;
    bool goneDuringRead = false;
    std::vector<std::string> asked;
    std::string echoed() const { return keys_.echoed; }

private:
    std::string piped_;
    ChunkedInput source_;
    StreamInput stream_;
    TypedKeys keys_;
    bool outputGone_ = false;
};

std::string readLineFrom(Host& host)
{
    scriptedConsole::start("");
    char line[numberTextSize] = "untouched";
    InputResult result = readHostLine(host, prompt, line, sizeof line);
    return result == InputResult::Ended ? "$" : line;
}

using Asked = std::vector<std::string>;
using Written = std::vector<std::string>;

TEST(HostConsole, APipeIsReadAsAStreamWithoutEcho)
{
    Host host("255\n", "typed\r");
    EXPECT_EQ(readLineFrom(host), "255");
    EXPECT_EQ(host.asked, Asked{"stream"});
    EXPECT_EQ(scriptedConsole::writes(), Written{prompt});
    EXPECT_EQ(host.echoed(), "");
}

// The prompt is written before the terminal is taken, and not echoed again.
TEST(HostConsole, ATerminalIsTakenForTheReadAndGivenBack)
{
    Host host("piped\n", "255\r");
    host.terminal = true;
    EXPECT_EQ(readLineFrom(host), "255");
    EXPECT_EQ(host.asked, (Asked{"begin", "keys", "end"}));
    EXPECT_EQ(scriptedConsole::writes(), Written{prompt});
    EXPECT_EQ(host.echoed(), "255\r");
}

TEST(HostConsole, ATerminalThatIsGoneEndsTheInput)
{
    Host host("", "255\r");
    host.terminal = true;
    host.terminalThere = false;
    EXPECT_EQ(readLineFrom(host), "$");
    EXPECT_EQ(host.asked, Asked{"begin"});
    EXPECT_EQ(scriptedConsole::writes(), Written{prompt});
}

// With nobody left to read the output, what was read no longer counts, but
// the terminal is given back all the same.
TEST(HostConsole, OutputGoneDuringATerminalReadEndsTheInput)
{
    Host host("", "255\r");
    host.terminal = true;
    host.goneDuringRead = true;
    EXPECT_EQ(readLineFrom(host), "$");
    EXPECT_EQ(host.asked, (Asked{"begin", "keys", "end"}));
    EXPECT_EQ(readLineFrom(host), "$");
    EXPECT_EQ(host.asked, (Asked{"begin", "keys", "end"})) << "nothing is read once it is gone";
}

TEST(HostConsole, KeysComeTheSameWays)
{
    for (bool terminal : {false, true}) {
        Host host("n\n", "y");
        host.terminal = terminal;
        scriptedConsole::start("");
        char key = '?';
        EXPECT_EQ(readHostKey(host, prompt, key), InputResult::Read);
        EXPECT_EQ(key, terminal ? 'y' : 'n');
        EXPECT_EQ(scriptedConsole::writes(), Written{prompt});
        EXPECT_EQ(host.echoed(), terminal ? "y" : "");
    }
}

}  // namespace
}  // namespace quorvane::test
