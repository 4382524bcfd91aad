# The POSIX program for little-endian 64-bit POWER.
#     cmake -S . -B build-ppc64le --toolchain src/platforms/linux/machines/ppc64le.cmake
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
# The compiler's prefix: Debian's g++-powerpc64le-linux-gnu.
set(QUORVANE_LINUX_TRIPLE powerpc64le-linux-gnu)
# For the release and the tests: Debian's name of the architecture, and the
# qemu-user program that runs it.
set(QUORVANE_LINUX_ARCHITECTURE ppc64el)
set(QUORVANE_LINUX_QEMU qemu-ppc64le-static)
# Where Debian's musl-dev of the architecture puts musl, the C library of
# the static program (cmake/musl.cmake).
set(QUORVANE_MUSL_SYSTEM powerpc64le-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/../linux.cmake)
