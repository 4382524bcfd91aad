# quorvane.exe, the Windows console program, when mingw-w64 is there to
# cross-compile it: a build of its own (cmake/windows, with the toolchain file
# cmake/mingw-w64-x86_64.cmake) in <build>/windows, started by this one.
# QUORVANE_WINDOWS_PROGRAM and QUORVANE_WINDOWS_ZIP hold the paths of the
# program and of the zip for Windows users once they are part of the build.

unset(QUORVANE_WINDOWS_PROGRAM)
unset(QUORVANE_WINDOWS_ZIP)
option(QUORVANE_BUILD_WINDOWS "Build the Windows program quorvane.exe when mingw-w64 is present" ON)
if(NOT QUORVANE_BUILD_WINDOWS)
    return()
endif()

find_program(QUORVANE_MINGW_CXX NAMES x86_64-w64-mingw32-g++
    DOC "The mingw-w64 compiler that builds the Windows program")
if(NOT QUORVANE_MINGW_CXX)
    message(STATUS "Windows program: no x86_64-w64-mingw32-g++ found, so quorvane.exe is skipped (Debian's g++-mingw-w64-x86-64 brings it)")
    return()
endif()

set(windowsOutput ${CMAKE_BINARY_DIR}/windows)
set(QUORVANE_WINDOWS_PROGRAM ${windowsOutput}/quorvane.exe)
set(QUORVANE_WINDOWS_ZIP ${windowsOutput}/quorvane-${PROJECT_VERSION}-windows-x86_64.zip)

# Built every time, so that the cross build sees every change of the sources
# (a build with nothing to do takes a moment). No flag of this build reaches
# it: it has its own compiler and options.
include(ExternalProject)
ExternalProject_Add(quorvane_windows
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/windows
    BINARY_DIR ${windowsOutput}
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake
        -DCMAKE_CXX_COMPILER=${QUORVANE_MINGW_CXX}
        -DCMAKE_BUILD_TYPE=
        -DQUORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}/src
        -DQUORVANE_PROJECT_DIR=${PROJECT_SOURCE_DIR}
        -DQUORVANE_VERSION=${PROJECT_VERSION}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${QUORVANE_WINDOWS_PROGRAM} ${QUORVANE_WINDOWS_ZIP}
        ${windowsOutput}/console_probe.exe)
message(STATUS "Windows program: ${QUORVANE_WINDOWS_PROGRAM}")
