# SPDX-License-Identifier: MIT
# quorvane.exe, the Windows console program: the core, unchanged,
# cross-compiled with mingw-w64 (toolchain.cmake, CMakeLists.txt). It lands in <build>/windows, beside the zip for
# Windows users; QUORVANE_WINDOWS_ZIP holds the zip's path once it is part
# of the build.
set(windowsOutput ${CMAKE_BINARY_DIR}/windows)
set(windowsZip quorvane-${PROJECT_VERSION}-windows-x86_64.zip)
set(windowsPackage ${windowsOutput}/package)

quorvane_add_platform(windows
    TITLE "Windows program"
    TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake
    # How it is compiled and linked: CMakeLists.txt beside this file.
    PROGRAMS quorvane.exe
    # What its console tests run it with (tests/windows).
    TEST_PROGRAMS console_probe.exe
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
set(QUORVANE_WINDOWS_ZIP ${windowsOutput}/${windowsZip})

configure_file(${PROJECT_SOURCE_DIR}/src/platforms/windows/readme.txt ${windowsPackage}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${windowsPackage}/LICENSE.txt
    @ONLY NEWLINE_STYLE CRLF)
