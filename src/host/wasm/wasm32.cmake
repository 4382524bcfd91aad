# SPDX-License-Identifier: MIT
# The WebAssembly programs' compiler, the web page's and the Node.js
# package's: clang for 32-bit WebAssembly, with lld's wasm-ld, and no C
# library. Each platform's toolchain file includes this one and names itself.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
find_program(QUORVANE_WASM32_CXX NAMES clang++ clang++-16 clang++-15 clang++-14 DOC "clang, which compiles for WebAssembly")
# Named clang++ where none is found, so that a message of it says so.
set(CMAKE_CXX_COMPILER clang++)
if(QUORVANE_WASM32_CXX)
    set(CMAKE_CXX_COMPILER ${QUORVANE_WASM32_CXX})
endif()
set(CMAKE_CXX_COMPILER_TARGET wasm32)
# Nothing to link a test program with: the compiler is tried on a library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
