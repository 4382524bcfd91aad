# Every program's sources, by platform: the one list of them. A platform is
# its own folders (console/NAME, cmdline/NAME, driver/NAME), its list here and
# its entry in cmake/platforms; the core, and what the host platforms share,
# are the same files for all of them.
set(QUORVANE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Freestanding C++ with static buffers: compiled unchanged for every platform.
set(QUORVANE_CORE_SOURCES
    ${QUORVANE_SOURCE_DIR}/console/text.cpp
    ${QUORVANE_SOURCE_DIR}/convert/parse.cpp
    ${QUORVANE_SOURCE_DIR}/convert/format.cpp
    ${QUORVANE_SOURCE_DIR}/cmdline/tail.cpp
    ${QUORVANE_SOURCE_DIR}/cmdline/parameters.cpp
    ${QUORVANE_SOURCE_DIR}/driver/driver.cpp)

# What the host platforms share where DOS has its own services: the reader of
# piped input, the terminal line editor, the output buffer and the building of
# a command tail. The page takes the line editor and the tail builder.
set(QUORVANE_LINE_EDITOR_SOURCES ${QUORVANE_SOURCE_DIR}/console/host/terminal_input.cpp)
set(QUORVANE_TAIL_BUILDER_SOURCES ${QUORVANE_SOURCE_DIR}/cmdline/host/tail_builder.cpp)
set(QUORVANE_HOST_SOURCES
    ${QUORVANE_SOURCE_DIR}/console/host/stream_input.cpp
    ${QUORVANE_LINE_EDITOR_SOURCES}
    ${QUORVANE_SOURCE_DIR}/console/host/output_buffer.cpp
    ${QUORVANE_TAIL_BUILDER_SOURCES})

# The block copies and clears the compiler may call, for the programs that
# have no C library to take them from.
set(QUORVANE_FREESTANDING_SOURCES
    ${QUORVANE_SOURCE_DIR}/driver/freestanding/runtime.cpp)

# The POSIX command line is a library of its own, which the tests share
# (src/CMakeLists.txt).
set(QUORVANE_POSIX_CMDLINE_SOURCES
    ${QUORVANE_SOURCE_DIR}/cmdline/posix/argv_tail.cpp)
set(QUORVANE_POSIX_SOURCES
    ${QUORVANE_SOURCE_DIR}/driver/posix/main.cpp
    ${QUORVANE_SOURCE_DIR}/console/posix/console.cpp
    ${QUORVANE_SOURCE_DIR}/console/posix/output.cpp
    ${QUORVANE_SOURCE_DIR}/console/posix/terminal.cpp
    ${QUORVANE_SOURCE_DIR}/console/posix/standard_input.cpp)

set(QUORVANE_DOS_SOURCES
    ${QUORVANE_SOURCE_DIR}/console/dos/console.cpp
    ${QUORVANE_SOURCE_DIR}/driver/dos/start.cpp)

# The Windows command line and the decoding of console key events need no
# Windows: the unit tests also try them on the host.
set(QUORVANE_WINDOWS_COMMAND_LINE_SOURCES
    ${QUORVANE_SOURCE_DIR}/cmdline/windows/command_line.cpp)
set(QUORVANE_WINDOWS_KEYS_SOURCES
    ${QUORVANE_SOURCE_DIR}/console/windows/console_keys.cpp)
set(QUORVANE_WINDOWS_SOURCES
    ${QUORVANE_SOURCE_DIR}/driver/windows/start.cpp
    ${QUORVANE_SOURCE_DIR}/console/windows/console.cpp
    ${QUORVANE_WINDOWS_KEYS_SOURCES}
    ${QUORVANE_WINDOWS_COMMAND_LINE_SOURCES})

# Where a WebAssembly program's stack waits for a key: the page's and the
# Node.js package's.
set(QUORVANE_WASM_SOURCES ${QUORVANE_SOURCE_DIR}/driver/wasm/saved_stack.cpp)

# The page's browser side lies in driver/web/page.
set(QUORVANE_WEB_SOURCES
    ${QUORVANE_WASM_SOURCES}
    ${QUORVANE_LINE_EDITOR_SOURCES}
    ${QUORVANE_TAIL_BUILDER_SOURCES}
    ${QUORVANE_SOURCE_DIR}/console/web/console.cpp
    ${QUORVANE_SOURCE_DIR}/driver/web/main.cpp)

# The Node.js package's program: what the POSIX program has of the host's
# shared code and its command line, on a console that its Node host provides
# (driver/node/quorvane.js).
set(QUORVANE_NODE_SOURCES
    ${QUORVANE_HOST_SOURCES}
    ${QUORVANE_WASM_SOURCES}
    ${QUORVANE_POSIX_CMDLINE_SOURCES}
    ${QUORVANE_SOURCE_DIR}/console/node/console.cpp
    ${QUORVANE_SOURCE_DIR}/driver/node/main.cpp)
