#ifndef QUORVANE_COMMON_RUN_OPTIONS_H
#define QUORVANE_COMMON_RUN_OPTIONS_H

#include <stdint.h>

namespace quorvane {

// Bits of RunOptions::flags. The other bits stay zero.
inline constexpr uint8_t numberGiven = 0x01;
inline constexpr uint8_t showDecimal = 0x02;
inline constexpr uint8_t showHex = 0x04;
inline constexpr uint8_t showBinary = 0x08;
inline constexpr uint8_t showAll = showDecimal | showHex | showBinary;

// The value parametersAccepted holds when every token was processed without error.
inline constexpr uint8_t parametersWereAccepted = 0xF0;

struct RunOptions {
    uint8_t flags;
    uint8_t parametersAccepted;
};

// What a run without parameters gets.
inline constexpr RunOptions defaultRunOptions = {showAll, 0};

}  // namespace quorvane

#endif
