# SPDX-License-Identifier: MIT
# The POSIX program for 64-bit RISC-V.
#     cmake -S . -B build-riscv64 --toolchain src/platforms/linux/machines/riscv64.cmake
# Debian 12 has no musl for RISC-V: the static program, for the tests
# alone, is linked with glibc, and the release holds the Debian package.
include(${CMAKE_CURRENT_LIST_DIR}/../linux.cmake)
quorvane_linux_toolchain(riscv64 riscv64-linux-gnu riscv64 qemu-riscv64-static "")
