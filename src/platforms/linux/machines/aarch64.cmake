# SPDX-License-Identifier: MIT
# The POSIX program for 64-bit ARM (ARM servers, a Raspberry Pi on a 64-bit system).
include(${CMAKE_CURRENT_LIST_DIR}/../linux.cmake)
quorvane_linux_toolchain(aarch64 aarch64-linux-gnu arm64 qemu-aarch64-static)
