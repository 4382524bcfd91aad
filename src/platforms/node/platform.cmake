# SPDX-License-Identifier: MIT
quorvane_add_platform(node TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake
    REQUIRES wasm-ld wasm-opt npm python3 RELEASE quorvane-${PROJECT_VERSION}.tgz)
