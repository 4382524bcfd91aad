// parseNumber against a reading built on strtoul: both must agree on every
// text, on its validity and on its value.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "check.h"
#include "convert/convert.h"
#include "reference.h"

using namespace quorvane;

namespace {

bool endsWithOneOf(const std::string& text, const char* characters)
{
    return !text.empty() && std::strchr(characters, text.back()) != nullptr;
}

// Only the parser the last character names answers; a parser sets the value
// only when it has parsed one.
void checkParser(ParseResult (*parser)(const char*, uint16_t&), const char* text,
                 bool claimed, std::optional<uint16_t> expected)
{
    constexpr uint16_t untouched = 0xBEEF;
    uint16_t value = untouched;
    ParseResult result = parser(text, value);
    if (!claimed) {
        FUZZ_CHECK(result == ParseResult::NotThisForm);
        FUZZ_CHECK(value == untouched);
        return;
    }
    FUZZ_CHECK(result != ParseResult::NotThisForm);
    FUZZ_CHECK((result == ParseResult::Parsed) == expected.has_value());
    FUZZ_CHECK(result == ParseResult::Parsed ? value == *expected : value == untouched);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The text ends at the first NUL, as any text does; it gets a buffer of
    // exactly its own size, so that a read past its NUL is caught.
    const char* bytes = reinterpret_cast<const char*>(data);
    std::string text(bytes, strnlen(bytes, size));
    std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);

    std::optional<uint16_t> expected = fuzz::referenceParse(text);
    uint16_t value = 0xBEEF;
    bool valid = parseNumber(buffer.get(), value);
    FUZZ_CHECK(valid == expected.has_value());
    FUZZ_CHECK(value == expected.value_or(0));

    bool binary = endsWithOneOf(text, "Bb");
    bool hex = endsWithOneOf(text, "Hh");
    bool decimal = endsWithOneOf(text, "0123456789");
    checkParser(parseBinary, buffer.get(), binary, expected);
    checkParser(parseHex, buffer.get(), hex, expected);
    checkParser(parseDecimal, buffer.get(), decimal, expected);
    return 0;
}
