# SPDX-License-Identifier: MIT
# QUORVANE.COM: the core, unchanged, compiled by the system's g++ for a
# real-mode MS-DOS .COM program (toolchain.cmake, CMakeLists.txt). It lands
# in <build>/dos/QUORVANE.COM, with the linked ELF file and a map of where
# everything went beside it, and the zip for DOS users.
set(dosPackage ${CMAKE_BINARY_DIR}/dos/package)

quorvane_add_platform(dos
    TITLE "DOS program"
    TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake
    # How it is compiled and linked: CMakeLists.txt beside this file.
    PROGRAMS QUORVANE.COM
    # The launcher its tests start it with (tests/dos).
    TEST_PROGRAMS EXECTAIL.COM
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

configure_file(${PROJECT_SOURCE_DIR}/src/platforms/dos/readme.txt ${dosPackage}/README.TXT
    @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${dosPackage}/LICENSE.TXT
    @ONLY NEWLINE_STYLE CRLF)
