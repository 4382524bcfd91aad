// SPDX-License-Identifier: MIT
// formatNumber for every value and radix the input asks for: the text is the
// value's digits and suffix, reads back as the value, and not one byte around
// it is touched.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "check.h"
#include "core/convert.h"
#include "core/number_text.h"
#include "reference.h"

using namespace quorvane;

namespace {

constexpr size_t guardSize = 32;
// A guard byte: neither a digit, nor a suffix, nor a NUL, so any stray write shows.
constexpr char guard = '\xA5';

struct Request {
    uint16_t value;
    uint8_t radix;
};

// Three bytes a request: the value, and a radix, mostly 2, 10 or 16,
// sometimes any byte at all.
Request requestAt(const uint8_t* bytes)
{
    static const uint8_t radices[] = {2, 10, 16};
    uint8_t radixChoice = bytes[2] & 3;
    return {static_cast<uint16_t>(bytes[0] | bytes[1] << 8),
            radixChoice < 3 ? radices[radixChoice] : bytes[2]};
}

void checkRequest(const Request& request)
{
    char area[guardSize + numberTextSize + guardSize];
    std::memset(area, guard, sizeof area);
    char* destination = area + guardSize;

    formatNumber(request.value, request.radix, destination);

    bool known = request.radix == 2 || request.radix == 10 || request.radix == 16;
    std::string expected;
    if (known)
        expected = fuzz::referenceFormat(request.value, request.radix) + '\0';
    FUZZ_CHECK(expected.size() <= numberTextSize);
    FUZZ_CHECK(std::memcmp(destination, expected.data(), expected.size()) == 0);
    FUZZ_CHECK(std::all_of(area, destination, [](char c) { return c == guard; }));
    FUZZ_CHECK(std::all_of(destination + expected.size(), area + sizeof area,
                           [](char c) { return c == guard; }));

    // The text reads back as the value, as the driver's texts must.
    if (known) {
        uint16_t value = 0;
        FUZZ_CHECK(parseNumber(destination, value));
        FUZZ_CHECK(value == request.value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at + 3 <= size; at += 3)
        checkRequest(requestAt(data + at));
    return 0;
}
