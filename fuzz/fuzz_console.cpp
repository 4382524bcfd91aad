// SPDX-License-Identifier: MIT
#include "fuzz_console.h"

#include <optional>

#include "check.h"
#include "host/stream_input.h"
#include "support/chunked_input.h"

namespace quorvane::fuzz {

namespace {

struct Input {
    test::ChunkedInput source;
    bool ended = false;
    size_t reads = 0;
};

Input input;
std::optional<StreamInput> stream;
std::vector<ConsoleEvent> events;

// Every read that does not end the input takes at least one byte, so a run
// makes at most one read more than its input has bytes.
void beforeRead()
{
    FUZZ_CHECK(!input.ended);
    FUZZ_CHECK(++input.reads <= input.source.size + 1);
}

void afterRead(InputResult result)
{
    input.ended = result == InputResult::Ended;
}

}  // namespace

void startConsole(const uint8_t* bytes, size_t size, size_t chunkSize)
{
    input = Input{test::ChunkedInput{bytes, size, chunkSize}, false, 0};
    stream.emplace(test::ChunkedInput::read, &input.source);
    events.clear();
}

const std::vector<ConsoleEvent>& consoleEvents()
{
    return events;
}

}  // namespace quorvane::fuzz

namespace quorvane {

using fuzz::ConsoleEvent;

void writeString(const char* s)
{
    fuzz::events.push_back({ConsoleEvent::Kind::Write, InputResult::Read, s});
}

InputResult readLine(const char* prompt, char* destination, uint8_t limit)
{
    writeString(prompt);
    fuzz::beforeRead();
    InputResult result = fuzz::stream->readLine(destination, limit);
    fuzz::afterRead(result);
    std::string line;
    if (result == InputResult::Read) {
        line = destination;
        FUZZ_CHECK(line.size() < limit);
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    }
    fuzz::events.push_back({ConsoleEvent::Kind::Line, result, line});
    return result;
}

InputResult readKeyEcho(const char* question, char& key)
{
    writeString(question);
    fuzz::beforeRead();
    InputResult result = fuzz::stream->readKey(key);
    fuzz::afterRead(result);
    std::string text = result == InputResult::Read ? std::string(1, key) : std::string();
    fuzz::events.push_back({ConsoleEvent::Kind::Key, result, text});
    return result;
}

void terminate(uint8_t)
{
    // Only runProgram ends the process, and the fuzzers run the session itself.
    FUZZ_CHECK(!"terminate called");
    std::abort();
}

}  // namespace quorvane
