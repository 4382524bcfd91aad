# The POSIX program for 64-bit RISC-V.
#     cmake -S . -B build-riscv64 --toolchain src/platforms/linux/machines/riscv64.cmake
set(CMAKE_SYSTEM_PROCESSOR riscv64)
# The compiler's prefix: Debian's g++-riscv64-linux-gnu.
set(QUORVANE_LINUX_TRIPLE riscv64-linux-gnu)
# For the release and the tests: Debian's name of the architecture, and the
# qemu-user program that runs it.
set(QUORVANE_LINUX_ARCHITECTURE riscv64)
set(QUORVANE_LINUX_QEMU qemu-riscv64-static)
# Debian 12 has no musl for RISC-V: the static program, for the tests
# alone, is linked with glibc, and the release holds the Debian package.
set(QUORVANE_MUSL_SYSTEM "")
include(${CMAKE_CURRENT_LIST_DIR}/../linux.cmake)
