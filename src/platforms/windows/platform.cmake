# quorvane.exe, the Windows console program: the core, unchanged,
# cross-compiled with mingw-w64. Freestanding, as the DOS program is: no C
# run-time library, so the program imports from KERNEL32.dll alone and starts
# at its own entry point. It lands in <build>/windows, beside the zip for
# Windows users; QUORVANE_WINDOWS_PROGRAM and QUORVANE_WINDOWS_ZIP hold their
# paths once they are part of the build.
unset(QUORVANE_WINDOWS_PROGRAM)
unset(QUORVANE_WINDOWS_ZIP)
set(windowsOutput ${CMAKE_BINARY_DIR}/windows)
set(windowsZip quorvane-${PROJECT_VERSION}-windows-x86_64.zip)
set(windowsPackage ${windowsOutput}/package)
# libgcc for whatever helper the compiler calls (a stack probe, say).
set(windowsLibraries -lkernel32 -lgcc)
# Statically linked, without the C library, and stripped.
set(windowsLinkFlags -nostdlib -static -s)

quorvane_add_platform(windows
    TITLE "Windows program"
    COMPILER x86_64-w64-mingw32-g++
    FLAGS -Os -ffunction-sections
    # No timestamp, so that the same sources give the same file.
    LINK_FLAGS ${windowsLinkFlags} -e startProgram -Wl,--gc-sections -Wl,--no-insert-timestamp
    LIBRARIES ${windowsLibraries}
    PROBE "extern \"C\" void startProgram() {}\n"
    SOURCES ${QUORVANE_HOST_SOURCES} ${QUORVANE_FREESTANDING_SOURCES} ${QUORVANE_WINDOWS_SOURCES}
    PROGRAM quorvane.exe
    # The program, a README and the licence, both with CR LF line ends, as
    # Notepad and every other Windows tool expect (made below).
    ZIP ${windowsZip}
    ZIP_FILES ${windowsOutput}/quorvane.exe ${windowsPackage}/README.txt ${windowsPackage}/LICENSE.txt
    TESTS tests/windows
    # 64-bit only: a 32-bit wine is not needed. Wine without the fonts, sound
    # and graphics it recommends, which a headless test needs none of; its
    # console in tmux.
    NEEDS tmux tmux
    BARE_NEEDS x86_64-w64-mingw32-g++ g++-mingw-w64-x86-64  wine wine  /usr/lib/wine/wine64 wine64)
if(NOT QUORVANE_WINDOWS_LINKED)
    return()
endif()
set(QUORVANE_WINDOWS_PROGRAM ${QUORVANE_WINDOWS_LINKED})
set(QUORVANE_WINDOWS_ZIP ${windowsOutput}/${windowsZip})

set(QUORVANE_VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/src/platforms/windows/readme.txt ${windowsPackage}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${windowsPackage}/LICENSE.txt
    @ONLY NEWLINE_STYLE CRLF)

# For the tests only: runs the program on a console and reports how it ended
# and whether the console was given back as it was found.
if(QUORVANE_BUILD_TESTS)
    quorvane_direct_program(${windowsOutput}/console_probe.exe
        COMPILER ${QUORVANE_WINDOWS_CXX} PLATFORM windows
        FLAGS ${QUORVANE_WINDOWS_FLAGS}
        LINK_FLAGS ${windowsLinkFlags} -e startProbe
        LIBRARIES ${windowsLibraries}
        SOURCES ${PROJECT_SOURCE_DIR}/tests/windows/console_probe.cpp
            ${QUORVANE_WINDOWS_COMMAND_LINE_SOURCES} ${QUORVANE_TAIL_BUILDER_SOURCES}
            ${QUORVANE_FREESTANDING_SOURCES})
    add_custom_target(quorvane_windows_console_probe ALL DEPENDS ${windowsOutput}/console_probe.exe)
    # After the program, whose objects it shares: two targets must not make
    # one object at the same time.
    add_dependencies(quorvane_windows_console_probe quorvane_windows)
endif()
