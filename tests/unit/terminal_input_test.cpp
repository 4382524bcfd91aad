#include <gtest/gtest.h>

#include <string>

#include "console/host/terminal_input.h"

namespace quorvane {
namespace {

// Keys as the terminal sends them. A '~' in the script stands for a pause
// longer than the bytes of one key are ever apart, a '^' for a stop and a
// continue (Ctrl-Z, then fg), which is a pause too. The prompt, written
// again, shows as "<prompt>".
class ScriptedKeys final : public KeyPort {
public:
    explicit ScriptedKeys(std::string keys) : keys_(std::move(keys)) {}

    void echo(const char* bytes, size_t count) override { echoed.append(bytes, count); }
    void repeatPrompt() override { echoed += "<prompt>"; }

    std::string echoed;

protected:
    KeyRead readByte(int timeoutMilliseconds) override
    {
        for (;;) {
            if (position_ < keys_.size() && keys_[position_] == '~') {
                ++position_;
                if (timeoutMilliseconds >= 0)
                    return KeyRead::none(KeyResult::NothingYet);
            } else if (position_ < keys_.size() && keys_[position_] == '^') {
                if (timeoutMilliseconds >= 0)
                    return KeyRead::none(KeyResult::NothingYet);
                ++position_;
                return KeyRead::none(KeyResult::Continued);
            } else {
                break;
            }
        }
        if (position_ == keys_.size())
            return KeyRead::none(KeyResult::EndOfInput);
        return KeyRead::of(static_cast<uint8_t>(keys_[position_++]));
    }

private:
    std::string keys_;
    size_t position_ = 0;
};

struct LineCase {
    std::string keys;
    std::string line;  // "$" for the end of input
    std::string echo;
};

TEST(TerminalLine, Table)
{
    const LineCase cases[] = {
        {"255\r", "255", "255\r"},
        {"255\n", "255", "255\r"},
        {"\r", "", "\r"},
        {"12\b3\r", "13", "12\b \b3\r"},
        {"12\x7f\x7f\x7f\r", "", "12\b \b\b \b\r"},
        {"1\x01\x02\t\x0c" "2\r", "12", "12\r"},
        {"1\x1b[A\x1b[1;5C\x1bOP2\r", "12", "12\r"},
        // F1 on the Linux console.
        {"1\x1b[[A2\r", "12", "12\r"},
        {"1\x1b~2\r", "12", "12\r"},
        {"\x04", "$", ""},
        {"1\x04\r", "1", "1\r"},
        {"", "$", ""},
        {"12", "$", "12"},
        {"12345678901234567" "89\r", "12345678901234567", "12345678901234567\a\a\r"},
        {"1234567890123456" "\xc3\xa9\r", "1234567890123456", "1234567890123456\a\r"},
        {"1\xc3\xa9\x7f\r", "1", "1\xc3\xa9\b \b\r"},
        // A byte that only continues a character, with none to continue, is no
        // key: were it taken, Backspace would erase it with the character before.
        {"1\x80\r", "1", "1\r"},
        {"\xc3\x98\x80\b\r", "", "\xc3\x98\b \b\r"},
        {"5\xa3\x7f" "6\r", "6", "5\b \b6\r"},
        // After a continue the prompt and the line so far are shown again.
        {"12^3\r", "123", "12<prompt>123\r"},
        {"^^\r", "", "<prompt><prompt>\r"},
        {"1\x1b^2\r", "12", "1<prompt>12\r"},
    };
    for (const LineCase& c : cases) {
        ScriptedKeys keys(c.keys);
        char line[18] = "untouched";
        InputResult result = readTerminalLine(keys, line, sizeof line);
        std::string got = result == InputResult::Ended ? "$" : line;
        EXPECT_EQ(got, c.line) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(keys.echoed, c.echo) << ::testing::PrintToString(c.keys);
    }
}

struct KeyCase {
    std::string keys;
    std::string key;  // "$" for the end of input
    std::string echo;
};

TEST(TerminalKey, Table)
{
    const KeyCase cases[] = {
        {"y", "y", "y"},
        {"N", "N", "N"},
        {"\r", "\r", ""},
        {"\x1b[A", std::string(1, '\0'), ""},
        {"\x1bOQ", std::string(1, '\0'), ""},
        {"\x1b~", "\x1b", ""},
        {"\xa3", "\xa3", ""},
        {"\x04", "$", ""},
        {"", "$", ""},
        {"^y", "y", "<prompt>y"},
        {"^\x04", "$", "<prompt>"},
    };
    for (const KeyCase& c : cases) {
        ScriptedKeys keys(c.keys);
        char key = '?';
        InputResult result = readTerminalKey(keys, key);
        std::string got = result == InputResult::Ended ? "$" : std::string(1, key);
        EXPECT_EQ(got, c.key) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(keys.echoed, c.echo) << ::testing::PrintToString(c.keys);
    }
}

// An arrow or function key at the question is one key: the next read starts
// clean. The second is F5 on the Linux console.
TEST(TerminalKey, SequenceIsConsumedWhole)
{
    for (const char* sequence : {"\x1b[1;5D", "\x1b[[E"}) {
        ScriptedKeys keys(std::string(sequence) + "y");
        char key;
        ASSERT_EQ(readTerminalKey(keys, key), InputResult::Read);
        EXPECT_EQ(key, '\0') << ::testing::PrintToString(sequence);
        ASSERT_EQ(readTerminalKey(keys, key), InputResult::Read);
        EXPECT_EQ(key, 'y') << ::testing::PrintToString(sequence);
    }
}

}  // namespace
}  // namespace quorvane
