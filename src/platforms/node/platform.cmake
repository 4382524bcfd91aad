# SPDX-License-Identifier: MIT
# The Node.js package's tarball, packed by npm (CMakeLists.txt beside this file).
quorvane_add_platform(node TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake
    REQUIRES wasm-ld wasm-opt npm python3 RELEASE quorvane-${PROJECT_VERSION}.tgz)
