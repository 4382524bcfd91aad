# The POSIX program for 32-bit ARM with hardware floating point (armhf: Raspberry Pi OS).
#     cmake -S . -B build-armhf --toolchain src/platforms/linux/machines/armhf.cmake
set(CMAKE_SYSTEM_PROCESSOR arm)
# The compiler's prefix: Debian's g++-arm-linux-gnueabihf.
set(QUORVANE_LINUX_TRIPLE arm-linux-gnueabihf)
# For the release and the tests: Debian's name of the architecture, and the
# qemu-user program that runs it.
set(QUORVANE_LINUX_ARCHITECTURE armhf)
set(QUORVANE_LINUX_QEMU qemu-arm-static)
# Where Debian's musl-dev of the architecture puts musl, the C library of
# the static program (cmake/musl.cmake).
set(QUORVANE_MUSL_SYSTEM arm-linux-musleabihf)
include(${CMAKE_CURRENT_LIST_DIR}/../linux.cmake)
