// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "support/editor_reads.h"

namespace quorvane::test {
namespace {

// Keys as the terminal sends them, each byte at once after the one before.
// A '_' in the script stands for a pause longer than the bytes of one key are
// ever apart, a '^' for a stop and a continue (Ctrl-Z, then fg), which is a
// pause too.
class ScriptedKeys final : public EchoRecorder {
public:
    explicit ScriptedKeys(std::string keys) : keys_(std::move(keys)) {}

protected:
    KeyRead readByte(int timeoutMilliseconds) override
    {
        for (;;) {
            if (position_ < keys_.size() && keys_[position_] == '_') {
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
        {"1 2\r", {"1 2", "1 2\r"}},
        // Every shape of escape sequence, with a key typed at once after it:
        // CSI with a letter or a '~' as its final byte (an arrow, Ctrl-Right,
        // Delete, PgUp, F5) or either end of that range, SS3 (F1), and F1 on
        // the Linux console.
        {"1\x1b[A\x1b[1;5C\x1bOP2\r", {"12", "12\r"}},
        {"1\x1b[@2\x1b[1~3\r", {"123", "123\r"}},
        {"1\x1b[3~2\x1b[5~\x1b[15~3\r", {"123", "123\r"}},
        {"1\x1b[[A2\r", {"12", "12\r"}},
        // A sequence cut short by a pause ends there; what follows is typed.
        {"1\x1b[_2\x1b[1;_3\x1bO_4\r", {"1234", "1234\r"}},
        // A lone Escape, then a key.
        {"1\x1b_2\r", {"12", "12\r"}},
        {"\x04", {"$", ""}},
        {"1\x04\r", {"1", "1\r"}},
        {"", {"$", ""}},
        {"12", {"$", "12"}},
        {"12345678901234567" "89\r", {"12345678901234567", "12345678901234567\a\a\r"}},
        {"1234567890123456" "\xc3\xa9\r", {"1234567890123456", "1234567890123456\a\r"}},
        // Characters of 1, 2, 3 and 4 bytes (a, é, ก, 😀) typed, then erased
        // one by one with all of their bytes.
        {"1\xc3\xa9\xe0\xb8\x81\xf0\x9f\x98\x80\x7f\x7f\x7f\r",
         {"1", "1\xc3\xa9\xe0\xb8\x81\xf0\x9f\x98\x80\b \b\b \b\b \b\r"}},
        {"\xe2\x82\xac\xf0\x9f\x98\x80\x7f\x7f\x7f" "5\r", {"5", "\xe2\x82\xac\xf0\x9f\x98\x80\b \b\b \b5\r"}},
        {"12345678901234" "\xe2\x82\xac\xe2\x82\xac\r",
         {"12345678901234\xe2\x82\xac", "12345678901234\xe2\x82\xac\a\r"}},
        // A byte that only continues a character, with none to continue, is no
        // key: were it taken, Backspace would erase it with the character before.
        {"1\x80\r", {"1", "1\r"}},
        {"\xc3\x98\x80\b\r", {"", "\xc3\x98\b \b\r"}},
        // A character cut short is taken as far as it goes; the key after it is
        // a key of its own.
        {"\xe2\x82\r", {"\xe2\x82", "\xe2\x82\r"}},
        {"\xe2\x82\xac\x80\xf0\x9f\x98\x80\x80\x7f\r", {"\xe2\x82\xac", "\xe2\x82\xac\xf0\x9f\x98\x80\b \b\r"}},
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
        {"\x1b[A", {noCharacter, ""}},
        {"\x1bOQ", {noCharacter, ""}},
        {"\x1b_", {"\x1b", ""}},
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

// An arrow or function key at the question is one key, whatever its shape:
// the next read starts clean, with the key typed at once after it. The last
// is F5 on the Linux console.
TEST(TerminalKey, SequenceIsConsumedWhole)
{
    for (const char* sequence : {"\x1b[1;5D", "\x1b[3~", "\x1b[15~", "\x1bOQ", "\x1b[[E"}) {
        ScriptedKeys keys(std::string(sequence) + "y");
        EXPECT_EQ(readKeyFrom(keys).read, noCharacter) << ::testing::PrintToString(sequence);
        EXPECT_EQ(readKeyFrom(keys).read, "y") << ::testing::PrintToString(sequence);
    }
}

}  // namespace
}  // namespace quorvane::test
