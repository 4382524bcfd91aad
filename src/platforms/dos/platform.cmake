# QUORVANE.COM: the core, unchanged, compiled by the system's g++ for a
# real-mode MS-DOS .COM program. It lands in <build>/dos/QUORVANE.COM, with
# the linked ELF file and a map of where everything went beside it, and the
# zip for DOS users; QUORVANE_DOS_PROGRAM holds its path once it is part of
# the build.
unset(QUORVANE_DOS_PROGRAM)
find_program(QUORVANE_DOS_OBJCOPY NAMES objcopy DOC "Turns the linked DOS program into a flat image")
set(dosLinkerScript ${PROJECT_SOURCE_DIR}/src/platforms/dos/com.ld)
set(dosPackage ${CMAKE_BINARY_DIR}/dos/package)

# Code for a 386 in real mode; -march=i386 keeps out later instructions
# (cmov, say) that a plain -m16 would emit. No guards for statics and no
# destructors registered at exit: there is no run-time library to take them.
# Optimised at link time as one whole: every call between the core's files
# is then seen, so small functions are inlined and unused paths go, which
# takes a fifth off the image.
set(QUORVANE_DOS_MACHINE_FLAGS -m16 -march=i386)
# No position independence and a flat image: what a .COM program is.
set(QUORVANE_DOS_IMAGE_LINK_FLAGS -nostdlib -no-pie
    -Wl,--nmagic,--build-id=none,--no-warn-rwx-segments -T ${dosLinkerScript})

quorvane_add_platform(dos
    TITLE "DOS program"
    COMPILER g++
    REQUIRES QUORVANE_DOS_OBJCOPY
    FLAGS ${QUORVANE_DOS_MACHINE_FLAGS} -Os -flto -fno-pie -fno-use-cxa-atexit
        -fcf-protection=none -fomit-frame-pointer -mpreferred-stack-boundary=2
        -mregparm=3 -malign-data=abi -ffunction-sections -fdata-sections
    # The linker script refuses an image past its budget or one that leaves
    # the stack too little room.
    LINK_FLAGS ${QUORVANE_DOS_IMAGE_LINK_FLAGS} -Wl,--gc-sections
        -Wl,-Map=${CMAKE_BINARY_DIR}/dos/QUORVANE.map
    LINK_DEPENDS ${dosLinkerScript}
    # Whether this g++ and its linker make 16-bit code at all: a program that
    # ends itself through DOS.
    PROBE "#include <stdint.h>\nextern \"C\" void _start() { asm volatile(\"int $0x21\" : : \"a\"(uint16_t{0x4C00})); }\n"
    SOURCES ${QUORVANE_DOS_SOURCES} ${QUORVANE_FREESTANDING_SOURCES}
    PROGRAM QUORVANE.elf
    ARTIFACTS ${CMAKE_BINARY_DIR}/dos/QUORVANE.COM
    SIZE ${CMAKE_BINARY_DIR}/dos/QUORVANE.COM
    # The program, a README and the licence, both with CR LF line ends, as
    # DOS's TYPE and EDIT expect (made below).
    ZIP quorvane-${PROJECT_VERSION}-dos.zip
    ZIP_FILES ${CMAKE_BINARY_DIR}/dos/QUORVANE.COM ${dosPackage}/README.TXT ${dosPackage}/LICENSE.TXT
    INSTALL ${CMAKE_BINARY_DIR}/dos/QUORVANE.COM
    INSTALL_TO ${CMAKE_INSTALL_DATADIR}/quorvane
    TESTS tests/dos
    # Its tests run it in DOSBox 0.74 and in DOSBox-X, the npm package
    # emulators, under node.
    NEEDS dosbox dosbox  node nodejs  npm npm)
if(NOT QUORVANE_DOS_LINKED)
    return()
endif()

set(QUORVANE_DOS_PROGRAM ${QUORVANE_DOS_FOLDER}/QUORVANE.COM)
add_custom_command(
    OUTPUT ${QUORVANE_DOS_PROGRAM}
    COMMAND ${QUORVANE_DOS_OBJCOPY} -O binary ${QUORVANE_DOS_LINKED} ${QUORVANE_DOS_PROGRAM}
    DEPENDS ${QUORVANE_DOS_LINKED}
    VERBATIM)

set(QUORVANE_VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/src/platforms/dos/readme.txt ${dosPackage}/README.TXT
    @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${dosPackage}/LICENSE.TXT
    @ONLY NEWLINE_STYLE CRLF)
