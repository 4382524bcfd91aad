// SPDX-License-Identifier: MIT
// parseNumber against a reading built on strtoul: both must agree on every
// text, on its validity and on its value.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "check.h"
#include "core/convert.h"
#include "reference.h"

using namespace quorvane;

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
    return 0;
}
