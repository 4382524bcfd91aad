#include <gtest/gtest.h>

#include <string>

#include "support/editor_reads.h"

namespace quorvane::test {
namespace {

// Keys as the terminal sends them. A '~' in the script stands for a pause
// longer than the bytes of one key are ever apart, a '^' for a stop and a
// continue (Ctrl-Z, then fg), which is a pause too.
class ScriptedKeys final : public EchoRecorder {
public:
    explicit ScriptedKeys(std::string keys) : keys_(std::move(keys)) {}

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

// Keys typed, and the outcome of one read.
struct EditorCase {
    std::string keys;
    EditorOutcome expected;
};

TEST(TerminalLine, Table)
{
    const EditorCase cases[] = {
        {"255\r", {"255", "255\r"}},
        {"255\n", {"255", "255\r"}},
        {"\r", {"", "\r"}},
        {"12\b3\r", {"13", "12\b \b3\r"}},
        {"12\x7f\x7f\x7f\r", {"", "12\b \b\b \b\r"}},
        {"1\x01\x02\t\x0c" "2\r", {"12", "12\r"}},
        {"1\x1b[A\x1b[1;5C\x1bOP2\r", {"12", "12\r"}},
        // F1 on the Linux console.
        {"1\x1b[[A2\r", {"12", "12\r"}},
        {"1\x1b~2\r", {"12", "12\r"}},
        {"\x04", {"$", ""}},
        {"1\x04\r", {"1", "1\r"}},
        {"", {"$", ""}},
        {"12", {"$", "12"}},
        {"12345678901234567" "89\r", {"12345678901234567", "12345678901234567\a\a\r"}},
        {"1234567890123456" "\xc3\xa9\r", {"1234567890123456", "1234567890123456\a\r"}},
        {"1\xc3\xa9\x7f\r", {"1", "1\xc3\xa9\b \b\r"}},
        // A byte that only continues a character, with none to continue, is no
        // key: were it taken, Backspace would erase it with the character before.
        {"1\x80\r", {"1", "1\r"}},
        {"\xc3\x98\x80\b\r", {"", "\xc3\x98\b \b\r"}},
        {"5\xa3\x7f" "6\r", {"6", "5\b \b6\r"}},
        // After a continue the prompt and the line so far are shown again.
        {"12^3\r", {"123", "12<prompt>123\r"}},
        {"^^\r", {"", "<prompt><prompt>\r"}},
        {"1\x1b^2\r", {"12", "1<prompt>12\r"}},
    };
    for (const EditorCase& c : cases) {
        ScriptedKeys keys(c.keys);
        EXPECT_EQ(readLineFrom(keys), c.expected) << ::testing::PrintToString(c.keys);
    }
}

TEST(TerminalKey, Table)
{
    const EditorCase cases[] = {
        {"y", {"y", "y"}},
        {"N", {"N", "N"}},
        {"\r", {"\r", ""}},
        {"\x1b[A", {std::string(1, '\0'), ""}},
        {"\x1bOQ", {std::string(1, '\0'), ""}},
        {"\x1b~", {"\x1b", ""}},
        {"\xa3", {"\xa3", ""}},
        {"\x04", {"$", ""}},
        {"", {"$", ""}},
        {"^y", {"y", "<prompt>y"}},
        {"^\x04", {"$", "<prompt>"}},
    };
    for (const EditorCase& c : cases) {
        ScriptedKeys keys(c.keys);
        EXPECT_EQ(readKeyFrom(keys), c.expected) << ::testing::PrintToString(c.keys);
    }
}

// An arrow or function key at the question is one key: the next read starts
// clean. The second is F5 on the Linux console.
TEST(TerminalKey, SequenceIsConsumedWhole)
{
    for (const char* sequence : {"\x1b[1;5D", "\x1b[[E"}) {
        ScriptedKeys keys(std::string(sequence) + "y");
        EXPECT_EQ(readKeyFrom(keys).read, std::string(1, '\0')) << ::testing::PrintToString(sequence);
        EXPECT_EQ(readKeyFrom(keys).read, "y") << ::testing::PrintToString(sequence);
    }
}

}  // namespace
}  // namespace quorvane::test
