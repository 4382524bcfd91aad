# SPDX-License-Identifier: MIT
# The POSIX program for 64-bit RISC-V; Debian 12 has no musl for it.
include(${CMAKE_CURRENT_LIST_DIR}/../linux.cmake)
quorvane_linux_toolchain(riscv64 riscv64-linux-gnu riscv64 qemu-riscv64-static NO_MUSL)
