# SPDX-License-Identifier: MIT
# quorvane_linux_toolchain(<processor> <prefix> <architecture> <qemu> [NO_MUSL])
# describes a Linux machine in its toolchain file (machines/<machine>.cmake),
# on one line, which tools/install-test-tools.sh and the release's tests read
# too; CONTRIBUTING.md, "Adding a Linux machine", says what each argument is.
macro(quorvane_linux_toolchain processor prefix architecture qemu)
    set(CMAKE_SYSTEM_NAME Linux)
    set(CMAKE_SYSTEM_PROCESSOR ${processor})
    set(CMAKE_CXX_COMPILER ${prefix}-g++)
    set(QUORVANE_DEBIAN_ARCHITECTURE ${architecture})
    set(QUORVANE_LINUX_QEMU ${qemu})
    set(QUORVANE_LINUX_NO_MUSL "${ARGN}")
    # GCC 12's link-time optimiser vectorises, for some of these machines, the
    # copy of a piped line into the number's buffer (StreamInput::readLine),
    # then warns of writes past its end on paths the length check before the
    # copy rules out: a false alarm, silenced here; the host keeps the warning.
    set(CMAKE_CXX_FLAGS_INIT -Wno-stringop-overflow)
endmacro()
