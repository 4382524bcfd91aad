# SPDX-License-Identifier: MIT
# The POSIX program for other Linux machines, cross-compiled with Debian's
# compilers, each a platform of its own, described by its toolchain file in
# machines/ (docs/release.md lists them). Each is this
# project's own build of the POSIX program (src/platforms/posix), with the
# host's build type and link-time optimisation and the same two programs:
# static, on musl, for the release's archive, which runs on any Linux of its
# machine, and dynamic, against the system's C library alone and with
# Debian's hardening flags, for its Debian package. Each lands in
# <build>/linux-<machine>/src, with that archive beside it in
# <build>/linux-<machine>; its tests run it under qemu-user (tests/linux),
# which needs no help from the kernel for a static program.
# QUORVANE_LINUX_MACHINES lists the machines built, for the tests; their
# targets, quorvane_linux_<machine>, hold what the tests need of each.
include(${PROJECT_SOURCE_DIR}/cmake/musl.cmake)
set(QUORVANE_LINUX_MACHINES)
file(GLOB linuxToolchains ${CMAKE_CURRENT_LIST_DIR}/machines/*.cmake)

# The facts a machine's toolchain file gives: its compiler's prefix, Debian's
# name of its architecture, the qemu-user program that runs it, and where
# Debian's musl-dev of the architecture puts musl (empty: Debian has none).
function(quorvane_linux_machine toolchain)
    include(${toolchain})
    set(triple ${QUORVANE_LINUX_TRIPLE} PARENT_SCOPE)
    set(architecture ${QUORVANE_LINUX_ARCHITECTURE} PARENT_SCOPE)
    set(qemu ${QUORVANE_LINUX_QEMU} PARENT_SCOPE)
    set(muslSystem "${QUORVANE_MUSL_SYSTEM}" PARENT_SCOPE)
endfunction()

foreach(toolchain ${linuxToolchains})
    get_filename_component(machine ${toolchain} NAME_WE)
    quorvane_linux_machine(${toolchain})
    # The host's own machine has its program already.
    if(machine STREQUAL CMAKE_SYSTEM_PROCESSOR)
        continue()
    endif()
    string(TOUPPER ${machine} upper)
    set(folder ${CMAKE_BINARY_DIR}/linux-${machine})
    set(name quorvane-${PROJECT_VERSION}-linux-${machine})
    find_program(QUORVANE_LINUX_${upper}_STRIP NAMES ${triple}-strip
        DOC "Strips the Linux program for ${machine}")
    # The static program's C library: musl where Debian has it for the
    # machine (its sub-build finds it the same way), else glibc, which no
    # archive ships.
    set(muslNeeds)
    if(muslSystem)
        set(muslNeeds /usr/lib/${muslSystem}/musl-gcc.specs musl-dev:${architecture})
    endif()
    quorvane_musl("${muslSystem}" FOUND musl FLAGS muslFlags LINK_FLAGS muslLinkFlags)
    set(archive)
    if(QUORVANE_CAN_ARCHIVE AND musl)
        set(archive ${folder}/${name}.tar.gz)
    endif()

    quorvane_add_platform(linux_${machine}
        TITLE "Linux program for ${machine}"
        TOOLCHAIN ${toolchain}
        REQUIRES QUORVANE_LINUX_${upper}_STRIP
        # Six optimised static and dynamic links that no one runs on this
        # machine: made for the tests and the release, not by the first build.
        ON_REQUEST
        FOLDER linux-${machine}
        PROGRAMS src/quorvane src/dynamic/quorvane
        ARTIFACTS ${folder}/debian/quorvane ${folder}/debian/depends.cmake ${archive}
        TESTS tests/linux
        BARE_NEEDS ${triple}-g++ g++-${triple}  ${qemu} qemu-user-static  ${muslNeeds})
    if(NOT QUORVANE_LINUX_${upper}_LINKED)
        continue()
    endif()
    if(NOT muslSystem)
        message(STATUS "Linux program for ${machine}: Debian has no musl for ${architecture}, so its static program, for the tests, is linked with glibc, and the release holds its Debian package alone")
    elseif(NOT musl)
        quorvane_release_missing("musl for ${machine} (musl-dev:${architecture}; tools/install-test-tools.sh installs it)")
        message(STATUS "Linux program for ${machine}: no musl (musl-dev:${architecture}), so its static program is linked with glibc, which the release does not ship")
    endif()

    if(archive)
        quorvane_posix_archive(Linux ${machine}
            PROGRAM ${QUORVANE_LINUX_${upper}_LINKED} STRIP ${QUORVANE_LINUX_${upper}_STRIP}
            FOLDER ${folder} TARGET quorvane_linux_${machine}
            LICENSES ${QUORVANE_MUSL_COPYRIGHT}=LICENSE.musl)
    endif()

    # Stripped as Debian's own tools strip, of the compiler's name too; the
    # dependency is read off the program's own symbol versions, since the
    # cross compiler's C library comes with no symbols file to read it by.
    add_custom_command(
        OUTPUT ${folder}/debian/quorvane
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/debian
        COMMAND ${QUORVANE_LINUX_${upper}_STRIP} --remove-section=.comment
                -o ${folder}/debian/quorvane ${folder}/src/dynamic/quorvane
        DEPENDS ${folder}/src/dynamic/quorvane
        VERBATIM)
    # The dependency: the C library at the newest of the glibc symbol versions
    # the program binds (what dpkg-shlibdeps reads off a symbols file).
    set(depends ${PROJECT_SOURCE_DIR}/src/platforms/posix/debian/depends.cmake)
    add_custom_command(
        OUTPUT ${folder}/debian/depends.cmake
        COMMAND ${CMAKE_COMMAND} -DREADELF=${CMAKE_READELF} -DPROGRAM=${folder}/debian/quorvane
                -DOUTPUT=${folder}/debian/depends.cmake -P ${depends}
        DEPENDS ${folder}/debian/quorvane ${depends}
        VERBATIM)
    # Its Debian package, part of the release: the host's CPack configuration
    # (src/platforms/posix/platform.cmake) with this program in place of the
    # host's and that dependency. `cpack --config CPackConfig-<architecture>.cmake`
    # makes it by hand.
    add_dependencies(release quorvane_linux_${machine})
    install(PROGRAMS ${folder}/debian/quorvane DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT debian-${architecture} EXCLUDE_FROM_ALL)
    set(config ${CMAKE_BINARY_DIR}/CPackConfig-${architecture}.cmake)
    file(WRITE ${config}
        "include(${CMAKE_BINARY_DIR}/CPackConfig.cmake)\n"
        "set(CPACK_COMPONENTS_ALL ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME} debian-files debian-${architecture})\n"
        "set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${architecture})\n"
        "set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)\n"
        "include(${folder}/debian/depends.cmake)\n")
    quorvane_release_debian_package(${architecture} CONFIG ${config})

    # For the tests: how to run each program (the cross compiler's system
    # folder holds the dynamic loader for qemu-user).
    execute_process(COMMAND ${QUORVANE_LINUX_${upper}_CXX} -print-file-name=libc.so.6
        OUTPUT_VARIABLE library OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(libraries ${library} DIRECTORY)
    get_filename_component(libraries ${libraries} REALPATH)
    get_filename_component(systemRoot ${libraries} DIRECTORY)
    quorvane_release_tool(${library})
    set_target_properties(quorvane_linux_${machine} PROPERTIES QUORVANE_PROGRAM ${QUORVANE_LINUX_${upper}_LINKED}
        QUORVANE_QEMU ${qemu} QUORVANE_SYSTEM_ROOT ${systemRoot} QUORVANE_ARCHITECTURE ${architecture}
        QUORVANE_ON_MUSL ${musl})
    list(APPEND QUORVANE_LINUX_MACHINES ${machine})
endforeach()
