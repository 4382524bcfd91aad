# SPDX-License-Identifier: MIT
# The POSIX program for IBM Z, the big-endian one.
include(${CMAKE_CURRENT_LIST_DIR}/../linux.cmake)
quorvane_linux_toolchain(s390x s390x-linux-gnu s390x qemu-s390x-static)
