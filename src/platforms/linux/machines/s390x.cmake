# The POSIX program for IBM Z, the big-endian one.
#     cmake -S . -B build-s390x --toolchain src/platforms/linux/machines/s390x.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
# The compiler's prefix: Debian's g++-s390x-linux-gnu.
set(QUORVANE_LINUX_TRIPLE s390x-linux-gnu)
# For the release and the tests: Debian's name of the architecture, and the
# qemu-user program that runs it.
set(QUORVANE_LINUX_ARCHITECTURE s390x)
set(QUORVANE_LINUX_QEMU qemu-s390x-static)
# Where Debian's musl-dev of the architecture puts musl, the C library of
# the static program (cmake/musl.cmake).
set(QUORVANE_MUSL_SYSTEM s390x-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/../linux.cmake)
