# SPDX-License-Identifier: MIT
# quorvane.exe, the Windows console program, cross-compiled with mingw-w64
# (CMakeLists.txt beside this file), in <build>/windows with the zip for
# Windows users.
quorvane_add_platform(windows TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake)
if(QUORVANE_WINDOWS_FOLDER)
    quorvane_release(FILES ${QUORVANE_WINDOWS_FOLDER}/quorvane-${PROJECT_VERSION}-windows-x86_64.zip)
endif()
