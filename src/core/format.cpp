// SPDX-License-Identifier: MIT
#include "core/convert.h"

namespace quorvane {

namespace {

const char DigitTable[] = "0123456789ABCDEF";

constexpr bool littleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// How many binary digits value has: at least one, for 0.
uint8_t significantBits(uint16_t value)
{
    return static_cast<uint8_t>(32 - __builtin_clz(static_cast<unsigned>(value) | 1u));
}

// Counted from the most digits down, as most values of 16 bits have five.
uint8_t decimalDigits(uint16_t value)
{
    uint8_t count = 5;
    for (uint16_t power = 10000; count > 1 && value < power; power = static_cast<uint16_t>(power / 10))
        --count;
    return count;
}

// The text is written where it goes, its length known first, so that it is
// written once and never copied: the digits leftwards from their end, the
// suffix and the NUL after them. With the radix known at compile time, the
// divisions become shifts and multiplications.
template <uint32_t radix>
void writeDigits(char* end, uint32_t value)
{
    do {
        uint32_t rest = value / radix;
        *--end = DigitTable[value - rest * radix];
        value = rest;
    } while (value != 0);
}

// Four digits at a time from the right while a whole nibble is left: its
// bits, spread one to a byte by a multiplication (bit 3 to the byte first
// in memory), become four ASCII digits at once; the rest a digit at a time.
void writeBinaryDigits(char* end, uint16_t value, uint8_t count)
{
    for (; count >= 4; count = static_cast<uint8_t>(count - 4)) {
        uint32_t nibble = value & 15u;
        uint32_t bits = littleEndian ? (nibble * 0x08040201u) >> 3 : nibble * 0x00204081u;
        uint32_t digits = (bits & 0x01010101u) | 0x30303030u;
        end -= 4;
        __builtin_memcpy(end, &digits, sizeof digits);
        value = static_cast<uint16_t>(value >> 4);
    }
    for (; count > 0; --count) {
        *--end = static_cast<char>('0' + (value & 1));
        value = static_cast<uint16_t>(value >> 1);
    }
}

void endText(char* end, char suffix)
{
    end[0] = suffix;
    end[1] = '\0';
}

}  // namespace

void formatNumber(uint16_t value, uint8_t radix, char* destination)
{
    switch (radix) {
    case 2: {
        uint8_t count = significantBits(value);
        char* end = destination + count;
        writeBinaryDigits(end, value, count);
        endText(end, 'B');
        return;
    }
    case 16: {
        char* end = destination + (significantBits(value) + 3) / 4;
        writeDigits<16>(end, value);
        endText(end, 'H');
        return;
    }
    case 10: {
        char* end = destination + decimalDigits(value);
        writeDigits<10>(end, value);
        *end = '\0';
        return;
    }
    default:
        return;
    }
}

}  // namespace quorvane
