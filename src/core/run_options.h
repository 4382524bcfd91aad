// SPDX-License-Identifier: MIT
#ifndef QUORVANE_CORE_RUN_OPTIONS_H
#define QUORVANE_CORE_RUN_OPTIONS_H

#include <stdint.h>

namespace quorvane {

// Bits of RunOptions::flags. The other bits stay zero.
inline constexpr uint8_t numberGiven = 0x01;
inline constexpr uint8_t showDecimal = 0x02;
inline constexpr uint8_t showHex = 0x04;
inline constexpr uint8_t showBinary = 0x08;
inline constexpr uint8_t showAll = showDecimal | showHex | showBinary;

// What the command line chose for the whole run. parametersAccepted: there
// was at least one token and every one was processed without error.
struct RunOptions {
    uint8_t flags;
    bool parametersAccepted;
};

}  // namespace quorvane

#endif
