// SPDX-License-Identifier: MIT
// A whole run: any command line and any standard input through the driver.
// The run ends at the first end of input, its return code is 0 or 1, and the
// conversation is exactly what a user must see: each prompt followed by a
// line, each line by its answer (an invalid number or the chosen notations)
// and the question, each key by a prompt (Y), the end (N) or a complaint and
// the question again. What the command line means is fuzz_cmdline's to judge;
// here it only chooses the opening and the notations.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "core/driver.h"
#include "fuzz_console.h"
#include "host/argv_tail.h"
#include "program_texts.h"
#include "reference.h"

using namespace quorvane;
using fuzz::ConsoleEvent;

namespace {

// The input: a byte giving how many bytes the arguments take, a byte giving
// the size of the chunks standard input arrives in (0: all at once), the
// arguments separated by NULs, and standard input.
struct RunInput {
    std::vector<std::string> arguments;
    size_t chunkSize = 0;
    const uint8_t* input = nullptr;
    size_t inputSize = 0;
};

RunInput readRunInput(const uint8_t* data, size_t size)
{
    RunInput run;
    if (size < 2)
        return run;
    size_t argumentBytes = std::min<size_t>(data[0], size - 2);
    run.chunkSize = data[1];
    const char* arguments = reinterpret_cast<const char*>(data + 2);
    if (argumentBytes > 0) {
        std::string all(arguments, argumentBytes);
        for (size_t start = 0;;) {
            size_t nul = all.find('\0', start);
            run.arguments.push_back(all.substr(start, nul - start));
            if (nul == std::string::npos)
                break;
            start = nul + 1;
        }
    }
    run.input = data + 2 + argumentBytes;
    run.inputSize = size - 2 - argumentBytes;
    return run;
}

// The tail is the arguments joined as a DOS shell passes them, or, when no
// DOS tail can hold them, none.
void checkTail(const std::vector<std::string>& arguments, const uint8_t* tail)
{
    std::string joined;
    for (const std::string& argument : arguments)
        joined += " " + argument;
    bool fits = joined.size() <= commandTailTextLimit && joined.find('\r') == std::string::npos;
    FUZZ_CHECK((tail != nullptr) == fits);
    if (fits) {
        FUZZ_CHECK(tail[0] == joined.size());
        FUZZ_CHECK(std::memcmp(tail + 1, joined.data(), joined.size()) == 0);
        FUZZ_CHECK(tail[1 + joined.size()] == carriageReturn);
    }
}

// The conversation as the user sees it, judged one read at a time: what a
// read brings decides what is written next and which read follows, or that
// the run is over. The opening is judged the same way, from the command line.
struct Successor {
    std::vector<std::string> writes;             // bannerStart stands for any banner
    std::optional<ConsoleEvent::Kind> nextRead;  // none: the run ends after the writes
};

class Conversation {
public:
    explicit Conversation(RunOptions options) : options_(options) {}

    // With refused or no parameters: the banner, the instructions and a
    // prompt; with switches only: a prompt; with a number: its answer and
    // then the question.
    Successor opening(bool reportsParameterError, const std::string& numberArgument) const
    {
        if (options_.parametersAccepted == 0) {
            Successor next{{}, ConsoleEvent::Kind::Line};
            if (reportsParameterError)
                next.writes.push_back(texts::paramerr);
            next.writes.insert(next.writes.end(),
                               {texts::banner, texts::instructions, texts::prompt});
            return next;
        }
        if ((options_.flags & numberGiven) == 0)
            return {{texts::prompt}, ConsoleEvent::Kind::Line};
        return answerThenQuestion(fuzz::referenceParse(numberArgument));
    }

    // A line is answered and followed by the question; the end of input ends
    // the run at once. A key: Y brings a prompt, N ends the run, any other key
    // costs one complaint and the question again.
    Successor after(const ConsoleEvent& read) const
    {
        if (read.result == InputResult::Ended)
            return {};
        if (read.kind == ConsoleEvent::Kind::Line) {
            if (read.result == InputResult::Unusable)
                return answerThenQuestion(std::nullopt);
            return answerThenQuestion(fuzz::referenceParse(read.text));
        }
        switch (read.text.at(0)) {
        case 'Y':
        case 'y':
            return {{texts::prompt}, ConsoleEvent::Kind::Line};
        case 'N':
        case 'n':
            return {};
        default:
            return {{texts::choice, texts::ask}, ConsoleEvent::Kind::Key};
        }
    }

private:
    // "Invalid number.", or each chosen notation in the fixed order.
    Successor answerThenQuestion(std::optional<uint16_t> value) const
    {
        Successor next{{}, ConsoleEvent::Kind::Key};
        if (!value)
            next.writes.push_back(texts::invalid);
        const struct {
            uint8_t flag, radix;
            const std::string& label;
        } notations[] = {{showDecimal, 10, texts::dec}, {showHex, 16, texts::hex},
                         {showBinary, 2, texts::bin}};
        for (const auto& notation : notations) {
            if (value && (options_.flags & notation.flag) != 0) {
                next.writes.push_back(notation.label);
                next.writes.push_back(fuzz::referenceFormat(*value, notation.radix));
            }
        }
        next.writes.push_back(texts::ask);
        return next;
    }

    RunOptions options_;
};

bool isExpectedWrite(const std::string& expected, const ConsoleEvent& event)
{
    if (event.kind != ConsoleEvent::Kind::Write)
        return false;
    return event.text == expected;
}

// Follows the record from the opening to its end; every event must be the
// one its predecessor calls for. Gives whether any number was invalid.
bool followConversation(const std::vector<ConsoleEvent>& events, const Conversation& conversation,
                        Successor next)
{
    size_t at = 0;
    bool anyInvalid = false;
    for (;;) {
        for (const std::string& write : next.writes) {
            FUZZ_CHECK(at < events.size() && isExpectedWrite(write, events[at]));
            anyInvalid = anyInvalid || write == texts::invalid;
            ++at;
        }
        if (!next.nextRead) {
            FUZZ_CHECK(at == events.size());
            return anyInvalid;
        }
        FUZZ_CHECK(at < events.size() && events[at].kind == *next.nextRead);
        next = conversation.after(events[at++]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunInput run = readRunInput(data, size);
    std::vector<const char*> argv = {"quorvane"};
    for (const std::string& argument : run.arguments)
        argv.push_back(argument.c_str());
    uint8_t tailArea[commandTailSize];
    const uint8_t* tail = buildCommandTail(static_cast<int>(argv.size()), argv.data(), tailArea);
    checkTail(run.arguments, tail);

    // Whether the tail is empty of tokens, which opens the run without a message.
    CommandTokens tokens;
    bool noTokens = tail != nullptr && splitCommandTail(tail, tokens) && tokens.tokenCount == 0;

    fuzz::startConsole(run.input, run.inputSize, run.chunkSize);
    auto state = std::make_unique<RunState>();
    uint8_t code = runSession(tail, *state);
    const CommandLine& commandLine = state->commandLine;
    const RunOptions& options = commandLine.options;
    std::string numberArgument =
        (options.flags & numberGiven) != 0 ? commandLine.numberToken : "";

    FUZZ_CHECK(code == 0 || code == 1);
    const std::vector<ConsoleEvent>& events = fuzz::consoleEvents();
    bool reportsParameterError = !options.parametersAccepted && !noTokens;
    Conversation conversation(options);
    Successor opening = conversation.opening(reportsParameterError, numberArgument);
    // The return code says whether any number of the run was invalid.
    FUZZ_CHECK(followConversation(events, conversation, opening) == (code == 1));
    return 0;
}
