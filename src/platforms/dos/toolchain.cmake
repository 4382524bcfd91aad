# SPDX-License-Identifier: MIT
# The DOS program's compiler: the system's g++, making code for a 386 in real
# mode (-march=i386 keeps out later instructions, cmov say, that a plain -m16
# would emit), for a machine with no C library at all.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386")
set(CMAKE_ASM_FLAGS_INIT "-m16 -march=i386")
# Nothing to link a test program with: the compiler is tried on a library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(QUORVANE_PLATFORM dos)
