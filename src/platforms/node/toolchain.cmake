# SPDX-License-Identifier: MIT
# The Node.js package's program: WebAssembly (src/host/wasm/wasm32.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../../host/wasm/wasm32.cmake)
set(QUORVANE_PLATFORM node)
