# The POSIX program for 32-bit x86.
#     cmake -S . -B build-i686 --toolchain src/platforms/linux/machines/i686.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
# The compiler's prefix: Debian's g++-i686-linux-gnu.
set(QUORVANE_LINUX_TRIPLE i686-linux-gnu)
# For the release and the tests: Debian's name of the architecture, and the
# qemu-user program that runs it.
set(QUORVANE_LINUX_ARCHITECTURE i386)
set(QUORVANE_LINUX_QEMU qemu-i386-static)
# Where Debian's musl-dev of the architecture puts musl, the C library of
# the static program (cmake/musl.cmake).
set(QUORVANE_MUSL_SYSTEM i386-linux-musl)
include(${CMAKE_CURRENT_LIST_DIR}/../linux.cmake)
