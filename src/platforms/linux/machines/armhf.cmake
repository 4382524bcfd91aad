# SPDX-License-Identifier: MIT
# The POSIX program for 32-bit ARM with hardware floating point (Raspberry Pi OS).
include(${CMAKE_CURRENT_LIST_DIR}/../linux.cmake)
quorvane_linux_toolchain(arm arm-linux-gnueabihf armhf qemu-arm-static)
