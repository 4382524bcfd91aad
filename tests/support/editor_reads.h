// SPDX-License-Identifier: MIT
#ifndef QUORVANE_TESTS_EDITOR_READS_H
#define QUORVANE_TESTS_EDITOR_READS_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/number_text.h"
#include "host/terminal_input.h"

namespace quorvane::test {

// What the tests of the terminal line editor share, whichever keys feed it
// (a terminal's bytes, a Windows console's key events): a port that records
// the echo, and one read as the tables write its outcome.
class EchoRecorder : public KeyPort {
public:
    void echo(const char* bytes, size_t count) override { echoed.append(bytes, count); }

    std::string echoed;

protected:
    ~EchoRecorder() = default;
};

// The prompt or question each read is told. The editor writes it again only
// after a continue, so that it shows in the echo only then.
inline const char* const prompt = "<prompt>";

inline const char* const noCharacter = "<no character>";

// The line or key read, "$" for the end of input or noCharacter for a key
// that gives none, and what was echoed.
struct EditorOutcome {
    std::string read;
    std::string echo;

    bool operator==(const EditorOutcome&) const = default;
};

inline void PrintTo(const EditorOutcome& outcome, std::ostream* out)
{
    *out << ::testing::PrintToString(outcome.read) << " echoing "
         << ::testing::PrintToString(outcome.echo);
}

// One line of at most 17 characters, as the program reads its numbers.
inline EditorOutcome readLineFrom(EchoRecorder& port)
{
    size_t echoedBefore = port.echoed.size();
    char line[numberTextSize] = "untouched";
    InputResult result = readTerminalLine(port, prompt, line, sizeof line);
    return {result == InputResult::Ended ? "$" : line, port.echoed.substr(echoedBefore)};
}

inline EditorOutcome readKeyFrom(EchoRecorder& port)
{
    size_t echoedBefore = port.echoed.size();
    char key = '?';
    InputResult result = readTerminalKey(port, prompt, key);
    std::string read = result == InputResult::Ended      ? "$"
                       : result == InputResult::Unusable ? noCharacter
                                                         : std::string(1, key);
    return {read, port.echoed.substr(echoedBefore)};
}

}  // namespace quorvane::test

#endif
