// SPDX-License-Identifier: MIT
// Any keys typed at a terminal, through the line editor and the single-key
// reader, with pauses anywhere, and stops (Ctrl-Z, then fg) anywhere. The line
// never passes its limit, holds no control byte, and is exactly what the
// screen shows: the characters echoed, less those erased. Nothing but
// characters, CR, BEL and the erasing backspaces is echoed, so typed escape
// sequences never reach the terminal; after a stop, the prompt comes again
// and then the whole line as it stands, once.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "host/terminal_input.h"

using namespace quorvane;

namespace {

bool isContinuationByte(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

bool isControlByte(uint8_t byte)
{
    return byte < 0x20 || byte == 0x7F;
}

// The prompt the reads are told, longer than any one character's echo.
const std::string prompt = "<prompt>";

// The input: the line limit, then pairs of a byte whose lowest bit asks for
// a pause, and whose next bit for a stop, in front of the key byte that
// follows it.
class FuzzedKeys final : public KeyPort {
public:
    FuzzedKeys(const uint8_t* pairs, size_t size) : pairs_(pairs), size_(size) {}

    void echo(const char* bytes, size_t count) override
    {
        std::string text(bytes, count);
        // The prompt again, after a stop: the line, when it holds anything,
        // is the next echo.
        if (text == prompt) {
            FUZZ_CHECK(!redrawDue_);
            redrawDue_ = !screen_.empty();
            return;
        }
        if (redrawDue_) {
            FUZZ_CHECK(text == screenLine());
            redrawDue_ = false;
            return;
        }
        if (text == "\b \b") {
            FUZZ_CHECK(!screen_.empty());
            screen_.pop_back();
            return;
        }
        if (text == "\r" || text == "\a")
            return;
        // One character: a printable byte and the continuation bytes of its
        // UTF-8 sequence.
        FUZZ_CHECK(count >= 1 && count <= 4);
        FUZZ_CHECK(!isControlByte(text[0]));
        for (size_t i = 1; i < count; ++i)
            FUZZ_CHECK(isContinuationByte(text[i]));
        screen_.push_back(text);
        lastEcho_ = text;
    }

    // What the screen shows of the line being typed.
    std::string screenLine() const
    {
        std::string line;
        for (const std::string& character : screen_)
            line += character;
        return line;
    }

    void newLine()
    {
        FUZZ_CHECK(!redrawDue_);
        screen_.clear();
    }
    bool exhausted() const { return at_ + 2 > size_; }
    uint8_t lastByte() const { return last_; }
    std::string takeLastEcho() { return std::exchange(lastEcho_, std::string()); }

protected:
    KeyRead readByte(int timeoutMilliseconds) override
    {
        FUZZ_CHECK(++reads_ <= 3 * size_ + 2);
        if (at_ + 2 > size_)
            return KeyRead::none(KeyResult::EndOfInput);
        // A stop is a pause to a key that is still arriving; a wait between
        // keys learns of it.
        if ((pairs_[at_] & 2) != 0 && !continued_) {
            if (timeoutMilliseconds >= 0)
                return KeyRead::none(KeyResult::NothingYet);
            continued_ = true;
            return KeyRead::none(KeyResult::Continued);
        }
        if ((pairs_[at_] & 1) != 0 && !paused_ && timeoutMilliseconds >= 0) {
            paused_ = true;
            return KeyRead::none(KeyResult::NothingYet);
        }
        paused_ = false;
        continued_ = false;
        last_ = pairs_[at_ + 1];
        at_ += 2;
        return KeyRead::of(last_);
    }

private:
    const uint8_t* pairs_;
    size_t size_;
    size_t at_ = 0;
    size_t reads_ = 0;
    bool paused_ = false;
    bool continued_ = false;
    bool redrawDue_ = false;
    uint8_t last_ = 0;
    std::vector<std::string> screen_;
    std::string lastEcho_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    uint8_t limit = data[0];
    FuzzedKeys keys(data + 1, size - 1);
    // Exactly as large as the limit, so that a write past it is caught.
    std::unique_ptr<char[]> line(new char[limit > 0 ? limit : 1]);

    for (;;) {
        keys.newLine();
        InputResult result = readTerminalLine(keys, prompt.c_str(), line.get(), limit);
        if (result == InputResult::Ended) {
            FUZZ_CHECK(keys.exhausted() || keys.lastByte() == 0x04);
            break;
        }
        FUZZ_CHECK(result == InputResult::Read);
        if (limit == 0)
            break;  // nothing is read with no room at all
        std::string text = line.get();
        FUZZ_CHECK(text.size() < limit);
        FUZZ_CHECK(text == keys.screenLine());
        for (char c : text)
            FUZZ_CHECK(!isControlByte(c));

        keys.newLine();  // the question shows no line again after a stop
        keys.takeLastEcho();
        char key = 'x';
        result = readTerminalKey(keys, prompt.c_str(), key);
        if (result == InputResult::Ended) {
            FUZZ_CHECK(keys.exhausted() || keys.lastByte() == 0x04);
            break;
        }
        std::string echoed = keys.takeLastEcho();
        if (result == InputResult::Unusable) {
            // a key that gives no character: nothing shown, nothing given
            FUZZ_CHECK(echoed.empty() && key == 'x');
            continue;
        }
        FUZZ_CHECK(result == InputResult::Read);
        FUZZ_CHECK(echoed.empty() || echoed[0] == key);
    }
    return 0;
}
