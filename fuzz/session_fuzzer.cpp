// A whole run: any command line and any standard input through the driver.
// The run ends at the first end of input, its return code is 0 or 1, every
// write is one of the program's texts or a number text, and the whole
// conversation is what the driver's rules make of the lines and keys it read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "cmdline/parameters.h"
#include "cmdline/posix/argv_tail.h"
#include "cmdline/tail.h"
#include "common/number_text.h"
#include "driver/driver.h"
#include "fuzz_console.h"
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
// DOS tail can hold them, a tail the splitter refuses.
void checkTail(const std::vector<std::string>& arguments, const uint8_t* tail)
{
    std::string joined;
    for (const std::string& argument : arguments)
        joined += " " + argument;
    bool fits = joined.size() <= commandTailTextLimit && joined.find('\r') == std::string::npos;
    if (fits) {
        FUZZ_CHECK(tail[0] == joined.size());
        FUZZ_CHECK(std::memcmp(tail + 1, joined.data(), joined.size()) == 0);
        FUZZ_CHECK(tail[1 + joined.size()] == carriageReturn);
    } else {
        resetCommandTailState();
        FUZZ_CHECK(!splitCommandTail(tail));
    }
}

bool isNumberText(const std::string& text)
{
    std::optional<uint16_t> value = fuzz::referenceParse(text);
    if (!value)
        return false;
    for (uint8_t radix : {2, 10, 16})
        if (text == fuzz::referenceFormat(*value, radix))
            return true;
    return false;
}

bool isProgramText(const std::string& text)
{
    static const std::string* fixed[] = {
        &fuzz::parameterError, &fuzz::instructions,   &fuzz::numberPrompt,
        &fuzz::decimalLabel,   &fuzz::hexLabel,       &fuzz::binaryLabel,
        &fuzz::invalidNumber,  &fuzz::repeatQuestion, &fuzz::invalidChoice,
    };
    return fuzz::isBanner(text) || isNumberText(text) ||
           std::any_of(std::begin(fixed), std::end(fixed),
                       [&](const std::string* t) { return *t == text; });
}

// Walks the recorded conversation as the driver's rules say it must go,
// taking each read's outcome from the record.
class Conversation {
public:
    Conversation(const std::vector<ConsoleEvent>& events, RunOptions options)
        : events_(events), options_(options) {}

    uint8_t follow(bool reportsParameterError, const std::string& numberArgument)
    {
        if (reportsParameterError)
            write(fuzz::parameterError);
        bool prompt = true;
        if (options_.parametersAccepted == 0) {
            FUZZ_CHECK(next(ConsoleEvent::Kind::Write) && fuzz::isBanner(take().text));
            write(fuzz::instructions);
        } else if ((options_.flags & numberGiven) != 0) {
            convert(numberArgument);
            prompt = false;
        }
        while (!ended_) {
            if (prompt)
                promptForNumber();
            prompt = true;
            if (!ended_)
                ask();
        }
        FUZZ_CHECK(at_ == events_.size());
        return exitStatus_;
    }

private:
    bool next(ConsoleEvent::Kind kind) const
    {
        return at_ < events_.size() && events_[at_].kind == kind;
    }

    const ConsoleEvent& take() { return events_[at_++]; }

    void write(const std::string& text)
    {
        FUZZ_CHECK(next(ConsoleEvent::Kind::Write));
        FUZZ_CHECK(take().text == text);
    }

    const ConsoleEvent& read(ConsoleEvent::Kind kind)
    {
        FUZZ_CHECK(next(kind));
        const ConsoleEvent& event = take();
        ended_ = event.result == InputResult::Ended;
        return event;
    }

    void convert(const std::string& text)
    {
        std::optional<uint16_t> value = fuzz::referenceParse(text);
        if (!value) {
            invalid();
            return;
        }
        const struct {
            uint8_t flag, radix;
            const std::string& label;
        } notations[] = {{showDecimal, 10, fuzz::decimalLabel}, {showHex, 16, fuzz::hexLabel},
                         {showBinary, 2, fuzz::binaryLabel}};
        for (const auto& notation : notations) {
            if ((options_.flags & notation.flag) == 0)
                continue;
            write(notation.label);
            write(fuzz::referenceFormat(*value, notation.radix));
        }
    }

    void invalid()
    {
        write(fuzz::invalidNumber);
        exitStatus_ = 1;
    }

    void promptForNumber()
    {
        write(fuzz::numberPrompt);
        const ConsoleEvent& line = read(ConsoleEvent::Kind::Line);
        if (line.result == InputResult::Unusable)
            invalid();
        else if (line.result == InputResult::Read)
            convert(line.text);
    }

    // Until Y, N or the end of input.
    void ask()
    {
        for (;;) {
            write(fuzz::repeatQuestion);
            const ConsoleEvent& key = read(ConsoleEvent::Kind::Key);
            if (ended_)
                return;
            char answer = key.text[0];
            if (answer == 'Y' || answer == 'y')
                return;
            if (answer == 'N' || answer == 'n') {
                ended_ = true;
                return;
            }
            write(fuzz::invalidChoice);
        }
    }

    const std::vector<ConsoleEvent>& events_;
    RunOptions options_;
    size_t at_ = 0;
    bool ended_ = false;
    uint8_t exitStatus_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunInput run = readRunInput(data, size);
    std::vector<const char*> argv = {"quorvane"};
    for (const std::string& argument : run.arguments)
        argv.push_back(argument.c_str());
    uint8_t tail[commandTailSize];
    buildCommandTail(static_cast<int>(argv.size()), argv.data(), tail);
    checkTail(run.arguments, tail);

    // Whether the tail is empty of tokens, which opens the run without a message.
    resetCommandTailState();
    bool noTokens = splitCommandTail(tail) && tokenCount == 0;

    resetCommandTailState();
    fuzz::startConsole(run.input, run.inputSize, run.chunkSize);
    RunOptions options = interpretParameters(tail);
    FUZZ_CHECK(std::memchr(NumberText, '\0', numberTextSize) != nullptr);
    std::string numberArgument = NumberText;
    uint8_t code = runSession(options);

    FUZZ_CHECK(code == 0 || code == 1);
    const std::vector<ConsoleEvent>& events = fuzz::consoleEvents();
    for (const ConsoleEvent& event : events)
        FUZZ_CHECK(event.kind != ConsoleEvent::Kind::Write || isProgramText(event.text));
    bool reportsParameterError = options.parametersAccepted == 0 && !noTokens;
    FUZZ_CHECK(Conversation(events, options).follow(reportsParameterError, numberArgument) == code);
    return 0;
}
