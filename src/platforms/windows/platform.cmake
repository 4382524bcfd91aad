# SPDX-License-Identifier: MIT
quorvane_add_platform(windows TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake
    RELEASE quorvane-${PROJECT_VERSION}-windows-x86_64.zip)
