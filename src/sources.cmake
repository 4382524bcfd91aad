# SPDX-License-Identifier: MIT
# Every program's sources, by platform: the one list of them. A platform is
# its own folder (platforms/NAME) and its list here; the core (core/) and
# what the host platforms share (host/) are the same files for all of them.
set(src ${CMAKE_CURRENT_LIST_DIR})

# Freestanding C++ with static buffers: compiled unchanged for every platform.
set(QUORVANE_CORE_SOURCES ${src}/core/text.cpp ${src}/core/parse.cpp ${src}/core/format.cpp
    ${src}/core/tail.cpp ${src}/core/parameters.cpp ${src}/core/driver.cpp)

# What the host platforms share where DOS has its own services: the reader of
# piped input, the line editor, the output buffer and the tail builder.
set(QUORVANE_LINE_EDITOR_SOURCES ${src}/host/terminal_input.cpp)
set(QUORVANE_TAIL_BUILDER_SOURCES ${src}/host/tail_builder.cpp)
set(QUORVANE_HOST_SOURCES ${src}/host/stream_input.cpp ${QUORVANE_LINE_EDITOR_SOURCES}
    ${src}/host/output_buffer.cpp ${QUORVANE_TAIL_BUILDER_SOURCES})
# The block copies and clears the compiler may call, for the programs that
# have no C library to take them from.
set(QUORVANE_FREESTANDING_SOURCES ${src}/freestanding/runtime.cpp)
# The console services over a terminal or a byte stream (POSIX, Windows,
# Node.js), and a command tail from a C program's arguments (POSIX, Node.js).
set(QUORVANE_HOST_CONSOLE_SOURCES ${src}/host/host_console.cpp)
set(QUORVANE_ARGV_TAIL_SOURCES ${src}/host/argv_tail.cpp)
# Where a WebAssembly program's stack waits for a key (the page, Node.js).
set(QUORVANE_WASM_SOURCES ${src}/host/wasm/saved_stack.cpp)

set(QUORVANE_POSIX_SOURCES ${QUORVANE_HOST_CONSOLE_SOURCES} ${src}/platforms/posix/main.cpp
    ${src}/platforms/posix/console.cpp ${src}/platforms/posix/output.cpp
    ${src}/platforms/posix/terminal.cpp ${src}/platforms/posix/standard_input.cpp)

set(QUORVANE_DOS_SOURCES ${src}/platforms/dos/console.cpp ${src}/platforms/dos/start.cpp)

# The Windows command line and the decoding of console key events need no
# Windows: the unit tests also try them on the host.
set(QUORVANE_WINDOWS_COMMAND_LINE_SOURCES ${src}/platforms/windows/command_line.cpp)
set(QUORVANE_WINDOWS_KEYS_SOURCES ${src}/platforms/windows/console_keys.cpp)
set(QUORVANE_WINDOWS_SOURCES ${src}/platforms/windows/start.cpp ${QUORVANE_HOST_CONSOLE_SOURCES}
    ${src}/platforms/windows/console.cpp ${QUORVANE_WINDOWS_KEYS_SOURCES}
    ${QUORVANE_WINDOWS_COMMAND_LINE_SOURCES})

# The page's program; its browser side is these files of platforms/web/page,
# which, with the program as a script, the licence and the service worker,
# are the page's folder.
set(QUORVANE_WEB_SOURCES ${QUORVANE_WASM_SOURCES} ${QUORVANE_LINE_EDITOR_SOURCES}
    ${QUORVANE_TAIL_BUILDER_SOURCES} ${src}/platforms/web/console.cpp ${src}/platforms/web/main.cpp)
set(QUORVANE_WEB_PAGE_FILES index.html page.js favicon.svg manifest.json icon-192.png icon-512.png
    icon-maskable.png)
set(QUORVANE_WEB_PAGE program.js ${QUORVANE_WEB_PAGE_FILES} LICENSE.txt service-worker.js)

# The Node.js package's program: the POSIX program's shared code and command
# line, on a console its Node host provides (platforms/node/quorvane.js).
set(QUORVANE_NODE_SOURCES ${QUORVANE_HOST_SOURCES} ${QUORVANE_WASM_SOURCES}
    ${QUORVANE_ARGV_TAIL_SOURCES} ${QUORVANE_HOST_CONSOLE_SOURCES}
    ${src}/platforms/node/console.cpp ${src}/platforms/node/main.cpp)
