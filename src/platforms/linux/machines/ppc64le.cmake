# SPDX-License-Identifier: MIT
# The POSIX program for little-endian 64-bit POWER.
include(${CMAKE_CURRENT_LIST_DIR}/../linux.cmake)
quorvane_linux_toolchain(ppc64le powerpc64le-linux-gnu ppc64el qemu-ppc64le-static)
