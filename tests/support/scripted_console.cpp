// SPDX-License-Identifier: MIT
#include "support/scripted_console.h"

#include <cstdlib>
#include <memory>

#include "core/console.h"
#include "core/driver.h"
#include "host/argv_tail.h"
#include "host/stream_input.h"
#include "support/chunked_input.h"

namespace quorvane::test {

namespace {

// The source points into the bytes of input, so input must not change while a stream still reads
// from the source.
struct Script {
    std::string input;
    ChunkedInput source;
    std::vector<std::string> writes;
};

Script script;
std::unique_ptr<StreamInput> stream;

}  // namespace

void scriptedConsole::start(std::string_view input, size_t chunkSize)
{
    // Copied first, because the source set up next takes its pointer and size from this copy and
    // not from the caller's view.
    script.input = input;
    script.source = ChunkedInput{reinterpret_cast<const uint8_t*>(script.input.data()),
                                 script.input.size(), chunkSize};
    script.writes.clear();
    stream = std::make_unique<StreamInput>(ChunkedInput::read, &script.source);
}

std::string scriptedConsole::output()
{
    std::string all;
    for (const std::string& text : script.writes)
        all += text;
    return all;
}

const std::vector<std::string>& scriptedConsole::writes()
{
    return script.writes;
}

uint8_t runWholeProgram(const uint8_t* commandTail)
{
    RunState state{};
    return runSession(commandTail, state);
}

uint8_t runWithArguments(const std::vector<std::string>& arguments)
{
    // Borrows the text of the arguments, which outlive the call. The name fills the first place,
    // which does not go into the tail.
    std::vector<const char*> argv = {"quorvane"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    uint8_t tail[commandTailSize];
    // Arguments that fit no tail make buildCommandTail return null, and that null goes on to the
    // session as it is.
    return runWholeProgram(buildCommandTail(static_cast<int>(argv.size()), argv.data(), tail));
}

}  // namespace quorvane::test

namespace quorvane {

// The session's console calls land here. The text is copied, so the caller may reuse its buffer
// afterwards.
void writeString(const char* s)
{
    test::script.writes.emplace_back(s);
}

InputResult readLine(const char* prompt, char* destination, uint8_t limit)
{
    // The prompt becomes an entry of its own in the writes before any input is read. The stream
    // exists only after scriptedConsole::start, which must therefore come first.
    writeString(prompt);
    return test::stream->readLine(destination, limit);
}

InputResult readKeyEcho(const char* question, char& key)
{
    writeString(question);
    return test::stream->readKey(key);
}

void terminate(uint8_t code)
{
    // Ends the whole test process at once, without running destructors or exit handlers.
    std::_Exit(code);  // the session itself never calls it; runProgram does
}

}  // namespace quorvane
