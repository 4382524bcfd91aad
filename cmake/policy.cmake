# SPDX-License-Identifier: MIT
# How every program's files are compiled, stated once.
# Every file: no exceptions and no run-time type information, so that no
# program needs the C++ run-time library; one thread, so function-local
# statics need no lock; the warnings. The folders of the sources and of the
# build are left out of every path in an object (__FILE__, debugging
# information), so that two builds in different folders make the same
# bytes; the build's named last, to be the one left out of a build inside
# the sources.
set(QUORVANE_COMPILE_POLICY
    -fno-exceptions -fno-rtti -fno-threadsafe-statics -Wall -Wextra -Wpedantic
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
# The core, on every platform, and every file of a program with no C library.
set(QUORVANE_FREESTANDING_POLICY -ffreestanding)
# Every platform but the host's has no C run-time library for anything to
# call into: no unwind tables, no stack protector.
set(QUORVANE_NO_RUNTIME_POLICY
    -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector)
# The freestanding block copies and clears: the compiler must not turn their
# loops into calls to themselves, nor the link-time optimiser take them for
# the functions it may call for a copy, so they are compiled to machine code
# at once (GCC's flags).
set(QUORVANE_FREESTANDING_RUNTIME_FLAGS -fno-tree-loop-distribute-patterns -fno-lto)
