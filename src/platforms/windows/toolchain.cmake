# SPDX-License-Identifier: MIT
# The Windows program's compiler: mingw-w64's g++ for 64-bit Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
# The program links no C library, so neither does the compiler's test.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(QUORVANE_PLATFORM windows)
