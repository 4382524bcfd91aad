# SPDX-License-Identifier: MIT
# What every Linux machine's toolchain file (machines/<machine>.cmake) shares.
#
# quorvane_linux_toolchain(<processor> <prefix> <architecture> <qemu> <musl>)
# describes the machine: CMake's name of its processor; its compiler's prefix
# (Debian's g++-<prefix>); Debian's name of its architecture and the
# qemu-user program that runs its programs, for the release and the tests;
# and where Debian's musl-dev of the architecture puts musl, the C library of
# its static program (cmake/musl.cmake), or "" where Debian has none, which
# links that program with glibc, for the tests alone.
macro(quorvane_linux_toolchain processor prefix architecture qemu musl)
    set(CMAKE_SYSTEM_NAME Linux)
    set(CMAKE_SYSTEM_PROCESSOR ${processor})
    set(QUORVANE_LINUX_TRIPLE ${prefix})
    set(QUORVANE_LINUX_ARCHITECTURE ${architecture})
    set(QUORVANE_LINUX_QEMU ${qemu})
    set(QUORVANE_MUSL_SYSTEM "${musl}")
    set(CMAKE_CXX_COMPILER ${prefix}-g++)
    # For some of these machines (ARM, RISC-V, POWER, depending on the core's
    # code of the day) GCC 12's link-time optimiser vectorises the copy of a
    # piped line into the number's buffer (StreamInput::readLine) and then
    # warns of writes past its end on paths that the length check before the
    # copy rules out: a false alarm, silenced here; the host's build, of the
    # same code, keeps the warning.
    set(CMAKE_CXX_FLAGS_INIT -Wno-stringop-overflow)
endmacro()
