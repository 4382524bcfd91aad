#ifndef QUORVANE_CONVERT_CONVERT_H
#define QUORVANE_CONVERT_CONVERT_H

#include <stdint.h>

namespace quorvane {

// The outcome of one notation's parser. NotThisForm: the text does not end the
// way the notation requires. Malformed: it does, but breaks the notation's rules.
enum class ParseResult : uint8_t { Parsed, NotThisForm, Malformed };

// Each sets value only when it returns Parsed.
ParseResult parseBinary(const char* text, uint16_t& value);
ParseResult parseHex(const char* text, uint16_t& value);
ParseResult parseDecimal(const char* text, uint16_t& value);

// Reads a number in any notation; the last character decides which one.
// Returns false, with value 0, when the text is no valid number.
bool parseNumber(const char* text, uint16_t& value);

// Writes value in radix 2, 10 or 16, right-aligned in width positions filled
// with pad, followed by the radix's suffix and a NUL. Any other radix writes
// nothing. The destination must take max(width, digits) + 2 bytes; width must
// not exceed maxFormatWidth.
inline constexpr uint8_t maxFormatWidth = 18;
void formatNumber(uint16_t value, uint8_t radix, uint8_t width, char pad, char* destination);

}  // namespace quorvane

#endif
