# SPDX-License-Identifier: MIT
# Every program's sources, by platform: the one list of them. A platform is
# its own folder (platforms/NAME, which holds its entry platform.cmake too)
# and its list here; the core (core/), and what the host platforms share
# (host/), are the same files for all of them.
set(QUORVANE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Freestanding C++ with static buffers: compiled unchanged for every platform.
set(QUORVANE_CORE_SOURCES
    ${QUORVANE_SOURCE_DIR}/core/text.cpp
    ${QUORVANE_SOURCE_DIR}/core/parse.cpp
    ${QUORVANE_SOURCE_DIR}/core/format.cpp
    ${QUORVANE_SOURCE_DIR}/core/tail.cpp
    ${QUORVANE_SOURCE_DIR}/core/parameters.cpp
    ${QUORVANE_SOURCE_DIR}/core/driver.cpp)

# What the host platforms share where DOS has its own services: the reader of
# piped input, the terminal line editor, the output buffer and the building of
# a command tail. The page takes the line editor and the tail builder.
set(QUORVANE_LINE_EDITOR_SOURCES ${QUORVANE_SOURCE_DIR}/host/terminal_input.cpp)
set(QUORVANE_TAIL_BUILDER_SOURCES ${QUORVANE_SOURCE_DIR}/host/tail_builder.cpp)
set(QUORVANE_HOST_SOURCES
    ${QUORVANE_SOURCE_DIR}/host/stream_input.cpp
    ${QUORVANE_LINE_EDITOR_SOURCES}
    ${QUORVANE_SOURCE_DIR}/host/output_buffer.cpp
    ${QUORVANE_TAIL_BUILDER_SOURCES})

# The block copies and clears the compiler may call, for the programs that
# have no C library to take them from.
set(QUORVANE_FREESTANDING_SOURCES
    ${QUORVANE_SOURCE_DIR}/freestanding/runtime.cpp)

# The four console services of the programs that read a terminal or a byte
# stream themselves (POSIX, Windows, the Node.js package), over the host each
# one's console gives.
set(QUORVANE_HOST_CONSOLE_SOURCES ${QUORVANE_SOURCE_DIR}/host/host_console.cpp)

# A command tail from a C program's arguments: the POSIX program's and the
# Node.js package's.
set(QUORVANE_ARGV_TAIL_SOURCES
    ${QUORVANE_SOURCE_DIR}/host/argv_tail.cpp)
set(QUORVANE_POSIX_SOURCES
    ${QUORVANE_HOST_CONSOLE_SOURCES}
    ${QUORVANE_SOURCE_DIR}/platforms/posix/main.cpp
    ${QUORVANE_SOURCE_DIR}/platforms/posix/console.cpp
    ${QUORVANE_SOURCE_DIR}/platforms/posix/output.cpp
    ${QUORVANE_SOURCE_DIR}/platforms/posix/terminal.cpp
    ${QUORVANE_SOURCE_DIR}/platforms/posix/standard_input.cpp)

set(QUORVANE_DOS_SOURCES
    ${QUORVANE_SOURCE_DIR}/platforms/dos/console.cpp
    ${QUORVANE_SOURCE_DIR}/platforms/dos/start.cpp)

# The Windows command line and the decoding of console key events need no
# Windows: the unit tests also try them on the host.
set(QUORVANE_WINDOWS_COMMAND_LINE_SOURCES
    ${QUORVANE_SOURCE_DIR}/platforms/windows/command_line.cpp)
set(QUORVANE_WINDOWS_KEYS_SOURCES
    ${QUORVANE_SOURCE_DIR}/platforms/windows/console_keys.cpp)
set(QUORVANE_WINDOWS_SOURCES
    ${QUORVANE_SOURCE_DIR}/platforms/windows/start.cpp
    ${QUORVANE_HOST_CONSOLE_SOURCES}
    ${QUORVANE_SOURCE_DIR}/platforms/windows/console.cpp
    ${QUORVANE_WINDOWS_KEYS_SOURCES}
    ${QUORVANE_WINDOWS_COMMAND_LINE_SOURCES})

# Where a WebAssembly program's stack waits for a key: the page's and the
# Node.js package's.
set(QUORVANE_WASM_SOURCES ${QUORVANE_SOURCE_DIR}/host/wasm/saved_stack.cpp)

# The page's browser side lies in platforms/web/page.
set(QUORVANE_WEB_SOURCES
    ${QUORVANE_WASM_SOURCES}
    ${QUORVANE_LINE_EDITOR_SOURCES}
    ${QUORVANE_TAIL_BUILDER_SOURCES}
    ${QUORVANE_SOURCE_DIR}/platforms/web/console.cpp
    ${QUORVANE_SOURCE_DIR}/platforms/web/main.cpp)

# The Node.js package's program: what the POSIX program has of the host's
# shared code and its command line, on a console that its Node host provides
# (platforms/node/quorvane.js).
set(QUORVANE_NODE_SOURCES
    ${QUORVANE_HOST_SOURCES}
    ${QUORVANE_WASM_SOURCES}
    ${QUORVANE_ARGV_TAIL_SOURCES}
    ${QUORVANE_HOST_CONSOLE_SOURCES}
    ${QUORVANE_SOURCE_DIR}/platforms/node/console.cpp
    ${QUORVANE_SOURCE_DIR}/platforms/node/main.cpp)
