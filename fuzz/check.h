// SPDX-License-Identifier: MIT
#ifndef QUORVANE_FUZZ_CHECK_H
#define QUORVANE_FUZZ_CHECK_H

#include <cstdio>
#include <cstdlib>

// A broken property aborts, which libFuzzer reports as a crash and keeps the input.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

#endif
