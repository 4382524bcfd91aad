# SPDX-License-Identifier: MIT
# The Node.js package (CMakeLists.txt beside this file), packed by npm as
# <build>/node/quorvane-VERSION.tgz.
quorvane_add_platform(node TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake REQUIRES wasm-ld wasm-opt npm python3)
if(QUORVANE_NODE_FOLDER)
    quorvane_release(FILES ${QUORVANE_NODE_FOLDER}/quorvane-${PROJECT_VERSION}.tgz)
endif()
