// SPDX-License-Identifier: MIT
// The Windows program's command line and console keys, which need no Windows
// of their own, tried here as the Windows program uses them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platforms/windows/command_line.h"
#include "platforms/windows/console_keys.h"
#include "support/editor_reads.h"

namespace quorvane::test {
namespace {

struct CommandLineCase {
    const char* commandLine;  // as GetCommandLine gives it
    std::string tail;         // the tail's text
};

TEST(WindowsCommandLine, Table)
{
    // A quoted program name ends at its closing quote, an unquoted one at the first blank or tab.
    // Everything after it is kept as typed, with leading blanks, quotes and backslashes. A quote
    // that is never closed makes the whole line the name and leaves an empty tail.
    const CommandLineCase cases[] = {
        {"\"C:\\Program Files\\Quorvane\\quorvane.exe\" 1Ah /b", " 1Ah /b"},
        {"\"C:\\Program Files\\Quorvane\\quorvane.exe\"", ""},
        {"\"C:\\q\\quorvane.exe\"/h", "/h"},
        {"quorvane 1Ah /b", " 1Ah /b"},
        {"quorvane", ""},
        {"quorvane\t/h", "\t/h"},
        {"quorvane \t /d  \"12\"", " \t /d  \"12\""},
        {"C:/tools/quorvane.exe /h", " /h"},
        {"Z:\\q.exe \"a b\" \\\"c", " \"a b\" \\\"c"},
        {"\"C:\\q\\quorvane.exe", ""},
        {"", ""},
    };
    for (const CommandLineCase& c : cases) {
        uint8_t tail[commandTailSize];
        const uint8_t* built = buildCommandTailFromCommandLine(c.commandLine, tail);
        // A null result means refusal, so this must hold before the length byte is read below.
        ASSERT_NE(built, nullptr) << c.commandLine;
        // The length byte comes first and does not count itself or the CR: " 1Ah /b" has length 7,
        // its text at 1 to 7 and the CR at 8.
        ASSERT_EQ(built[1 + built[0]], '\r') << c.commandLine;
        std::string got(reinterpret_cast<const char*>(built + 1), built[0]);
        EXPECT_EQ(got, c.tail) << c.commandLine;
    }
}

TEST(WindowsCommandLine, ATailLongerThanDosAllowsIsRefusedWhole)
{
    uint8_t tail[commandTailSize];
    // The blank after the name belongs to the tail, so 125 digits make 126 characters, the most
    // that is accepted. One digit more is refused with a null pointer, not cut to fit.
    const uint8_t* longest = buildCommandTailFromCommandLine(("q.exe " + std::string(125, '1')).c_str(), tail);
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(longest[0], 126);
    EXPECT_EQ(buildCommandTailFromCommandLine(("q.exe " + std::string(126, '1')).c_str(), tail), nullptr);
}

// Key events as ReadConsoleInput reports them, fed to the shared editor the
// way the Windows console port feeds it.
class ScriptedKeyEvents final : public EchoRecorder {
public:
    explicit ScriptedKeyEvents(std::vector<ConsoleKeyEvent> events) : events_(std::move(events)) {}

protected:
    KeyRead readByte(int timeoutMilliseconds) override
    {
        // The callback feeds one event per call and returns false once the events are used up,
        // which the editor sees as the end of the input. An event need not yield a byte, as with
        // Shift or a release, so one byte may take several calls.
        return keys_.nextByte(timeoutMilliseconds, [this] {
            if (position_ == events_.size())
                return false;
            keys_.take(events_[position_++]);
            return true;
        });
    }

private:
    std::vector<ConsoleKeyEvent> events_;
    size_t position_ = 0;
    // Kept across calls of readByte because one event can give several bytes (0x00E9 becomes C3
    // A9, handed out one at a time) and one character can take two events.
    ConsoleKeys keys_;
};

// Pressing and releasing a key, as the console reports it.
std::vector<ConsoleKeyEvent> press(uint16_t virtualKey, uint16_t character, uint16_t repeats = 1)
{
    // Only the press carries the repeat count. The release repeats the same character, so a reader
    // that took both would see each key twice.
    return {{true, repeats, virtualKey, character}, {false, 1, virtualKey, character}};
}

std::vector<ConsoleKeyEvent> type(const std::string& text)
{
    std::vector<ConsoleKeyEvent> events;
    for (unsigned char c : text) {
        // A letter key is reported by the code of its capital: 'y' (0x79) comes with virtual key
        // 0x59 and character 0x79. Other characters use their own code for both, which is right
        // for digits.
        uint16_t virtualKey = c >= 'a' && c <= 'z' ? c - 0x20 : c;
        for (const ConsoleKeyEvent& event : press(virtualKey, c))
            events.push_back(event);
    }
    return events;
}

// Strings the parts together in the order given, releases included, as one stream of events.
std::vector<ConsoleKeyEvent> join(std::initializer_list<std::vector<ConsoleKeyEvent>> parts)
{
    std::vector<ConsoleKeyEvent> events;
    for (const auto& part : parts)
        events.insert(events.end(), part.begin(), part.end());
    return events;
}

// A character of 0 means that the key gives none, so these keys can be told apart by their virtual
// key code alone.
const auto leftArrow = press(0x25, 0);
const auto f1 = press(0x70, 0);
const auto deleteKey = press(0x2E, 0);
// A press without its release, as when Shift is still held down while the next key is struck.
const auto shift = std::vector<ConsoleKeyEvent>{{true, 1, 0x10, 0}};
const auto deadCircumflex = press(0xDD, 0);
const auto volumeUp = press(0xAF, 0);
// Escape comes in two forms, with its character and without, and both must count as the same key.
const auto escapeOnWindows = press(0x1B, 0x1B);
const auto escapeUnderWine = press(0x1B, 0);
const auto ctrlZ = press('Z', 0x1A);
const auto ctrlD = press('D', 0x04);
const auto enter = press(0x0D, '\r');
const auto backspace = press(0x08, '\b');

// Key events, and the outcome of one read.
struct ConsoleCase {
    const char* what;
    std::vector<ConsoleKeyEvent> events;
    // What the read gave, "$" standing for the end of the input, and then what was echoed.
    EditorOutcome expected;
};

TEST(WindowsConsoleLine, Table)
{
    // D83D and DE00 are the two halves of U+1F600. Neither can be written in UTF-8 alone, so the
    // first must wait for the second before F0 9F 98 80 goes out. In the Alt case the '5' comes
    // only with the last event, a release, so releases cannot all be ignored. Backspace after
    // 0x00E9 removes both of its bytes but echoes a single "\b \b".
    const ConsoleCase cases[] = {
        {"typing", join({type("255"), enter}), {"255", "255\r"}},
        {"extended keys are ignored", join({type("1"), leftArrow, f1, deleteKey, escapeOnWindows,
                                            escapeUnderWine, type("2"), enter}),
         {"12", "12\r"}},
        {"Shift alone is no key", join({shift, press('A', 'A'), enter}), {"A", "A\r"}},
        {"a dead key waits for its letter", join({deadCircumflex, press('E', 0x00EA), enter}),
         {"\xc3\xaa", "\xc3\xaa\r"}},
        {"Backspace erases", join({type("12"), backspace, type("3"), enter}), {"13", "12\b \b3\r"}},
        {"a held key repeats", join({press('7', '7', 3), enter}), {"777", "777\r"}},
        {"the 18th character rings the bell",
         join({type("12345678901234567"), type("8"), enter}),
         {"12345678901234567", "12345678901234567\a\r"}},
        {"a character beyond ASCII goes to the editor in UTF-8",
         join({press(0xBA, 0x00E9), backspace, type("4"), enter}), {"4", "\xc3\xa9\b \b4\r"}},
        {"a character of two events is one",
         join({press(0, 0xD83D), press(0, 0xDE00), enter}),
         {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80\r"}},
        {"Alt and the keypad give their character on the release of Alt",
         join({{{true, 1, 0x12, 0}, {true, 1, 0x61, 0}, {false, 1, 0x61, 0}, {false, 1, 0x12, '5'}},
               enter}),
         {"5", "5\r"}},
        {"Ctrl-Z on an empty line ends the input", ctrlZ, {"$", ""}},
        {"Ctrl-D is an ordinary control key", join({ctrlD, type("9"), enter}), {"9", "9\r"}},
        {"the end of the events ends the input", type("1"), {"$", "1"}},
    };
    for (const ConsoleCase& c : cases) {
        ScriptedKeyEvents console(c.events);
        EXPECT_EQ(readLineFrom(console), c.expected) << c.what;
    }
}

TEST(WindowsConsoleKey, Table)
{
    // Keys that a line read ignores, such as arrows, F1 and Escape, answer a key read with
    // noCharacter and echo nothing. Shift and the volume key do not answer it: the read goes on to
    // the letter after them.
    const ConsoleCase cases[] = {
        {"a letter", type("y"), {"y", "y"}},
        {"an arrow is one key", leftArrow, {noCharacter, ""}},
        {"a function key is one key", f1, {noCharacter, ""}},
        {"Escape is one key", escapeOnWindows, {noCharacter, ""}},
        {"Shift and then a letter", join({shift, press('N', 'N')}), {"N", "N"}},
        {"a media key is no key", join({volumeUp, type("y")}), {"y", "y"}},
        {"Escape under wine, with no character", escapeUnderWine, {noCharacter, ""}},
        {"Enter", enter, {"\r", ""}},
        {"Ctrl-Z ends the input", ctrlZ, {"$", ""}},
    };
    for (const ConsoleCase& c : cases) {
        ScriptedKeyEvents console(c.events);
        EXPECT_EQ(readKeyFrom(console), c.expected) << c.what;
    }
}

// One extended key costs one answer: the next read starts with the next key.
TEST(WindowsConsoleKey, AnExtendedKeyIsOneKey)
{
    // Both reads share one console. The second must pass over the arrow's release and find no
    // bytes left from its press, or it would not give "n".
    ScriptedKeyEvents console(join({leftArrow, type("n")}));
    EXPECT_EQ(readKeyFrom(console).read, noCharacter);
    EXPECT_EQ(readKeyFrom(console).read, "n");
}

}  // namespace
}  // namespace quorvane::test
