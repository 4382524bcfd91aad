# The POSIX program for other Linux machines, cross-compiled with Debian's
# compilers, each a platform of its own: 64-bit ARM (ARM servers, a Raspberry
# Pi on a 64-bit system), 32-bit ARM with hardware floating point (armhf:
# Raspberry Pi OS), IBM Z (the big-endian one), RISC-V, little-endian POWER
# and 32-bit x86. The same sources as the host's program (src/CMakeLists.txt),
# with the same flags and the same two links: static, for the release's
# archive, which runs on any Linux of its machine, and dynamic, against the C
# library alone, for its Debian package. Each lands in <build>/linux-<machine>,
# with that archive beside it; its tests run it under qemu-user
# (tests/linux), which needs no help from the kernel for a static program.
#
# The machines: the name users know it by (the archive's), GNU's name of the
# system (the compiler's prefix, and Debian's g++-<prefix>), Debian's name of
# the architecture, and the qemu-user program that runs it.
set(linuxMachines
    "aarch64|aarch64-linux-gnu|arm64|qemu-aarch64-static"
    "armhf|arm-linux-gnueabihf|armhf|qemu-arm-static"
    "s390x|s390x-linux-gnu|s390x|qemu-s390x-static"
    "riscv64|riscv64-linux-gnu|riscv64|qemu-riscv64-static"
    "ppc64le|powerpc64le-linux-gnu|ppc64el|qemu-ppc64le-static"
    "i686|i686-linux-gnu|i386|qemu-i386-static")

# The host's Release flags and link-time optimisation, as CMake gives them to
# the host's program. The Debian package's link is hardened as the host's
# is, and takes the helpers the compiler calls (32-bit ARM's division) from
# libgcc into the program, so that it needs the C library alone.
#
# For some of these machines (ARM, RISC-V, POWER, depending on the core's
# code of the day) GCC 12's link-time optimiser vectorises the copy of a
# piped line into the number's buffer (StreamInput::readLine) and then warns
# of writes past its end on paths that the length check before the copy
# rules out: a false alarm, silenced here; the host's build, of the same
# code, keeps the warning.
set(linuxFlags -O3 -DNDEBUG -flto -Wno-stringop-overflow)
set(linuxDynamicLinkFlags -static-libgcc -Wl,--as-needed -Wl,-z,relro -Wl,-z,now)

foreach(machine ${linuxMachines})
    string(REPLACE "|" ";" machine "${machine}")
    list(GET machine 1 triple)
    list(GET machine 2 architecture)
    list(GET machine 3 qemu)
    list(GET machine 0 machine)
    # The host's own machine has its program already.
    if(machine STREQUAL CMAKE_SYSTEM_PROCESSOR)
        continue()
    endif()
    string(TOUPPER ${machine} upper)
    set(folder ${CMAKE_BINARY_DIR}/linux-${machine})
    set(name quorvane-${PROJECT_VERSION}-linux-${machine})
    find_program(QUORVANE_LINUX_${upper}_STRIP NAMES ${triple}-strip
        DOC "Strips the Linux program for ${machine}")
    set(archive)
    if(QUORVANE_CAN_ARCHIVE)
        set(archive ${folder}/${name}.tar.gz)
    endif()

    quorvane_add_platform(linux_${machine}
        TITLE "Linux program for ${machine}"
        COMPILER ${triple}-g++
        REQUIRES QUORVANE_LINUX_${upper}_STRIP
        FLAGS ${linuxFlags}
        LINK_FLAGS -static
        # The compiler links a static program with its C library.
        PROBE "#include <unistd.h>\nint main() { return static_cast<int>(write(1, \"\", 0)); }\n"
        HOSTED
        # Six optimised static and dynamic links that no one runs on this
        # machine: made for the tests and the release, not by the first build.
        ON_REQUEST
        SOURCES ${QUORVANE_HOST_SOURCES} ${QUORVANE_POSIX_CMDLINE_SOURCES} ${QUORVANE_POSIX_SOURCES}
        FOLDER linux-${machine}
        PROGRAM quorvane
        ARTIFACTS ${folder}/dynamic/quorvane ${folder}/debian/quorvane ${archive}
        TESTS tests/linux
        BARE_NEEDS ${triple}-g++ g++-${triple}  ${qemu} qemu-user-static)
    if(NOT QUORVANE_LINUX_${upper}_LINKED)
        continue()
    endif()

    file(MAKE_DIRECTORY ${folder}/dynamic)
    quorvane_direct_program(${folder}/dynamic/quorvane
        COMPILER ${QUORVANE_LINUX_${upper}_CXX} PLATFORM linux_${machine}
        FLAGS ${QUORVANE_LINUX_${upper}_FLAGS} CORE_FLAGS ${QUORVANE_FREESTANDING_POLICY}
        LINK_FLAGS ${linuxDynamicLinkFlags}
        OBJECTS ${folder}/objects
        SOURCES ${QUORVANE_CORE_SOURCES} ${QUORVANE_HOST_SOURCES} ${QUORVANE_POSIX_CMDLINE_SOURCES}
            ${QUORVANE_POSIX_SOURCES})
    quorvane_posix_archive(Linux ${machine}
        PROGRAM ${QUORVANE_LINUX_${upper}_LINKED} STRIP ${QUORVANE_LINUX_${upper}_STRIP}
        FOLDER ${folder} TARGET quorvane_linux_${machine})

    # Stripped as Debian's own tools strip, of the compiler's name too; the
    # dependencies are read off the program in the folder of its C library.
    add_custom_command(
        OUTPUT ${folder}/debian/quorvane
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/debian
        COMMAND ${QUORVANE_LINUX_${upper}_STRIP} --remove-section=.comment
                -o ${folder}/debian/quorvane ${folder}/dynamic/quorvane
        DEPENDS ${folder}/dynamic/quorvane
        VERBATIM)
    execute_process(COMMAND ${QUORVANE_LINUX_${upper}_CXX} -print-file-name=libc.so.6
        OUTPUT_VARIABLE library OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(libraries ${library} DIRECTORY)
    get_filename_component(libraries ${libraries} REALPATH)
    quorvane_cross_debian_package(${architecture}
        PROGRAM ${folder}/debian/quorvane LIBRARIES ${libraries})

    # For the tests: how to run each program (its C library's folder holds
    # the dynamic loader for qemu-user).
    get_filename_component(systemRoot ${libraries} DIRECTORY)
    set_property(GLOBAL APPEND PROPERTY QUORVANE_LINUX_MACHINES
        "${machine}|${QUORVANE_LINUX_${upper}_LINKED}|${qemu}|${systemRoot}|${architecture}")
endforeach()
