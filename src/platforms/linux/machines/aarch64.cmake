# The POSIX program for 64-bit ARM (ARM servers, a Raspberry Pi on a 64-bit system).
#     cmake -S . -B build-aarch64 --toolchain src/platforms/linux/machines/aarch64.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
# The compiler's prefix: Debian's g++-aarch64-linux-gnu.
set(QUORVANE_LINUX_TRIPLE aarch64-linux-gnu)
# For the release and the tests: Debian's name of the architecture, and the
# qemu-user program that runs it.
set(QUORVANE_LINUX_ARCHITECTURE arm64)
set(QUORVANE_LINUX_QEMU qemu-aarch64-static)
# Where Debian's musl-dev of the architecture puts musl, the C library of
# the static program (cmake/musl.cmake).
set(QUORVANE_MUSL_SYSTEM aarch64-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/../linux.cmake)
