// formatNumber for every value, radix, width and pad the input asks for: the
// text has the pad, the digits and the suffix where they belong, reads back
// as the value, and not one byte around it is touched.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "check.h"
#include "convert/convert.h"
#include "reference.h"

using namespace quorvane;

namespace {

constexpr size_t guardSize = 32;
// Room for the widest text the contract allows: 18 positions, the suffix, the NUL.
constexpr size_t textRoom = maxFormatWidth + 2;

struct Request {
    uint16_t value;
    uint8_t radix;
    uint8_t width;
    char pad;
};

// Five bytes a request: the value, a radix (mostly 2, 10 or 16, sometimes any
// byte at all), a width of 0 to 18 and any pad byte.
Request requestAt(const uint8_t* bytes)
{
    static const uint8_t radices[] = {2, 10, 16};
    uint8_t radixChoice = bytes[2] & 3;
    return {static_cast<uint16_t>(bytes[0] | bytes[1] << 8),
            radixChoice < 3 ? radices[radixChoice] : bytes[2],
            static_cast<uint8_t>(bytes[3] % (maxFormatWidth + 1)), static_cast<char>(bytes[4])};
}

// A byte the call has no reason to write: neither the pad, nor a digit, nor a
// suffix, nor a NUL, so any stray write shows.
char guardByteFor(char pad)
{
    return pad == '\xA5' ? '\x5A' : '\xA5';
}

void checkRequest(const Request& request)
{
    char area[guardSize + textRoom + guardSize];
    const char guard = guardByteFor(request.pad);
    std::memset(area, guard, sizeof area);
    char* destination = area + guardSize;

    formatNumber(request.value, request.radix, request.width, request.pad, destination);

    bool known = request.radix == 2 || request.radix == 10 || request.radix == 16;
    std::string number, expected;
    if (known) {
        number = fuzz::referenceFormat(request.value, request.radix);
        size_t digits = number.size() - (request.radix == 10 ? 0 : 1);
        size_t pads = request.width > digits ? request.width - digits : 0;
        expected = std::string(pads, request.pad) + number + '\0';
        // The text is copied out up to its first NUL: a NUL pad leaves it empty.
        if (pads > 0 && request.pad == '\0')
            expected = std::string(1, '\0');
    }
    FUZZ_CHECK(expected.size() <= textRoom);
    FUZZ_CHECK(std::memcmp(destination, expected.data(), expected.size()) == 0);
    FUZZ_CHECK(std::all_of(area, destination, [&](char c) { return c == guard; }));
    FUZZ_CHECK(std::all_of(destination + expected.size(), area + sizeof area,
                           [&](char c) { return c == guard; }));

    // Without its pad, the text reads back as the value, as the driver's texts must.
    if (known && expected.size() > 1) {
        uint16_t value = 0;
        FUZZ_CHECK(parseNumber(destination + expected.size() - 1 - number.size(), value));
        FUZZ_CHECK(value == request.value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at + 5 <= size; at += 5)
        checkRequest(requestAt(data + at));
    return 0;
}
