# QUORVANE.COM: the core sources, unchanged, compiled by the system's g++ for
# a real-mode MS-DOS .COM program, beside the host program.
#
# The compiler is called directly rather than through a CMake target, so
# that no flag meant for the host (a sanitizer, say, or another compiler)
# ever reaches the DOS build. The result lands in <build>/dos/QUORVANE.COM,
# with the linked ELF file and a map of where everything went beside it;
# QUORVANE_DOS_PROGRAM holds its path once it is part of the build.

unset(QUORVANE_DOS_PROGRAM)
option(QUORVANE_BUILD_DOS "Build the MS-DOS program QUORVANE.COM when g++ can target it" ON)
if(NOT QUORVANE_BUILD_DOS)
    return()
endif()

find_program(QUORVANE_DOS_CXX NAMES g++ DOC "The g++ that compiles the DOS program")
find_program(QUORVANE_DOS_OBJCOPY NAMES objcopy DOC "Turns the linked DOS program into a flat image")

# Code for a 386 in real mode; -march=i386 keeps out later instructions
# (cmov, say) that a plain -m16 would emit. The rest keeps the run-time
# library out: no exceptions, no guards for statics, no unwind tables.
# Optimised at link time as one whole: every call between the core's files
# is then seen, so small functions are inlined and unused paths go, which
# takes a fifth off the image; the host build is left as it is.
set(QUORVANE_DOS_FLAGS
    -m16 -march=i386 -std=c++20 -Os -flto -ffreestanding -fno-pie
    -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-use-cxa-atexit
    -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector
    -fcf-protection=none -fomit-frame-pointer -mpreferred-stack-boundary=2
    -mregparm=3 -malign-data=abi -ffunction-sections -fdata-sections
    -Wall -Wextra -Wpedantic)
set(QUORVANE_DOS_LINK_FLAGS
    -nostdlib -no-pie
    -Wl,--nmagic,--build-id=none,--no-warn-rwx-segments,--gc-sections)

set(dosOutput ${CMAKE_BINARY_DIR}/dos)
set(dosSources ${CMAKE_SOURCE_DIR}/src)

if(NOT QUORVANE_DOS_CXX OR NOT QUORVANE_DOS_OBJCOPY)
    message(STATUS "DOS program: no g++ or objcopy found, so QUORVANE.COM is skipped")
    return()
endif()
# Whether this g++ and its linker can make 16-bit code at all: compile and
# link a program that ends itself through DOS.
include(${CMAKE_CURRENT_LIST_DIR}/direct-compile.cmake)
quorvane_direct_compiler_works(dosCompilerWorks
    COMPILER ${QUORVANE_DOS_CXX}
    FLAGS ${QUORVANE_DOS_FLAGS} ${QUORVANE_DOS_LINK_FLAGS}
    SOURCE "#include <stdint.h>\nextern \"C\" void _start() { asm volatile(\"int $0x21\" : : \"a\"(uint16_t{0x4C00})); }\n"
    OUTPUT ${CMAKE_BINARY_DIR}/CMakeFiles/dos-probe/probe.elf
    SKIPPED "DOS program: ${QUORVANE_DOS_CXX} cannot build 16-bit code, so QUORVANE.COM is skipped")
if(NOT dosCompilerWorks)
    return()
endif()

# One object per source. The compiler must not turn the freestanding
# routines' loops into calls to themselves, and the link-time optimiser must
# not take them for the functions it may call for a copy: they are compiled
# to machine code at once.
file(MAKE_DIRECTORY ${dosOutput}/objects)
set(dosObjects)
foreach(source ${QUORVANE_CORE_SOURCES} ${QUORVANE_DOS_SOURCES} ${QUORVANE_FREESTANDING_SOURCES})
    set(flags ${QUORVANE_DOS_FLAGS})
    if(source IN_LIST QUORVANE_FREESTANDING_SOURCES)
        list(APPEND flags -fno-tree-loop-distribute-patterns -fno-lto)
    endif()
    quorvane_direct_object(${source} dosObjects COMPILER ${QUORVANE_DOS_CXX} FLAGS ${flags}
        FOLDER ${dosOutput}/objects PLATFORM DOS)
endforeach()

set(dosLinkerScript ${dosSources}/driver/dos/com.ld)
set(dosElf ${dosOutput}/QUORVANE.elf)
set(QUORVANE_DOS_PROGRAM ${dosOutput}/QUORVANE.COM)

# The linker script refuses an image past its budget or one that leaves the
# stack too little room.
add_custom_command(
    OUTPUT ${dosElf}
    COMMAND ${QUORVANE_DOS_CXX} ${QUORVANE_DOS_FLAGS} ${QUORVANE_DOS_LINK_FLAGS}
            -Wl,-Map=${dosOutput}/QUORVANE.map -T ${dosLinkerScript}
            ${dosObjects} -o ${dosElf}
    DEPENDS ${dosObjects} ${dosLinkerScript}
    COMMENT "Linking the DOS program"
    VERBATIM)
add_custom_command(
    OUTPUT ${QUORVANE_DOS_PROGRAM}
    COMMAND ${QUORVANE_DOS_OBJCOPY} -O binary ${dosElf} ${QUORVANE_DOS_PROGRAM}
    DEPENDS ${dosElf}
    VERBATIM)
add_custom_target(quorvane_dos ALL
    COMMAND ${CMAKE_COMMAND} -DIMAGE=${QUORVANE_DOS_PROGRAM}
            -P ${CMAKE_CURRENT_LIST_DIR}/program-size.cmake
    DEPENDS ${QUORVANE_DOS_PROGRAM}
    VERBATIM)
message(STATUS "DOS program: ${QUORVANE_DOS_PROGRAM}")
