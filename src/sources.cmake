# Every program's sources, by platform. A platform is its own folders
# (console/NAME, cmdline/NAME, driver/NAME) and its list here; the core, and
# what the host platforms share, are the same files for all of them.
set(QUORVANE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Freestanding C++ with static buffers: compiled unchanged for every platform.
set(QUORVANE_CORE_SOURCES
    ${QUORVANE_SOURCE_DIR}/common/number_text.cpp
    ${QUORVANE_SOURCE_DIR}/console/text.cpp
    ${QUORVANE_SOURCE_DIR}/convert/parse.cpp
    ${QUORVANE_SOURCE_DIR}/convert/format.cpp
    ${QUORVANE_SOURCE_DIR}/cmdline/tail.cpp
    ${QUORVANE_SOURCE_DIR}/cmdline/parameters.cpp
    ${QUORVANE_SOURCE_DIR}/driver/driver.cpp)

# What the host platforms share where DOS has its own services: the reader of
# piped input, the terminal line editor, the output buffer and the building of
# a command tail.
set(QUORVANE_HOST_SOURCES
    ${QUORVANE_SOURCE_DIR}/console/host/stream_input.cpp
    ${QUORVANE_SOURCE_DIR}/console/host/terminal_input.cpp
    ${QUORVANE_SOURCE_DIR}/console/host/output_buffer.cpp
    ${QUORVANE_SOURCE_DIR}/cmdline/host/tail_builder.cpp)

# The block copies and clears the compiler may call, for the programs that
# have no C library to take them from.
set(QUORVANE_FREESTANDING_SOURCES
    ${QUORVANE_SOURCE_DIR}/driver/freestanding/runtime.cpp)

# The POSIX command line, cmdline/posix, is a library of its own, which the
# tests share (src/CMakeLists.txt).
set(QUORVANE_POSIX_SOURCES
    ${QUORVANE_SOURCE_DIR}/driver/posix/main.cpp
    ${QUORVANE_SOURCE_DIR}/console/posix/console.cpp
    ${QUORVANE_SOURCE_DIR}/console/posix/output.cpp
    ${QUORVANE_SOURCE_DIR}/console/posix/terminal.cpp)

set(QUORVANE_DOS_SOURCES
    ${QUORVANE_SOURCE_DIR}/console/dos/console.cpp
    ${QUORVANE_SOURCE_DIR}/driver/dos/start.cpp)

set(QUORVANE_WINDOWS_SOURCES
    ${QUORVANE_SOURCE_DIR}/driver/windows/start.cpp
    ${QUORVANE_SOURCE_DIR}/console/windows/console.cpp
    ${QUORVANE_SOURCE_DIR}/console/windows/console_keys.cpp
    ${QUORVANE_SOURCE_DIR}/cmdline/windows/command_line.cpp)

# The page takes the line editor and the tail builder of what the hosts share;
# the page's browser side lies in driver/web/page.
set(QUORVANE_WEB_SOURCES
    ${QUORVANE_SOURCE_DIR}/console/host/terminal_input.cpp
    ${QUORVANE_SOURCE_DIR}/cmdline/host/tail_builder.cpp
    ${QUORVANE_SOURCE_DIR}/console/web/console.cpp
    ${QUORVANE_SOURCE_DIR}/driver/web/main.cpp)
