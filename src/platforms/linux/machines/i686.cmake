# SPDX-License-Identifier: MIT
# The POSIX program for 32-bit x86.
include(${CMAKE_CURRENT_LIST_DIR}/../linux.cmake)
quorvane_linux_toolchain(i686 i686-linux-gnu i386 qemu-i386-static)
