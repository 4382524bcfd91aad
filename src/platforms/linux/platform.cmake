# SPDX-License-Identifier: MIT
# The POSIX program for the other Linux machines (docs/release.md), each a
# toolchain file in machines/ and built with its archive as a platform of its
# own; here its Debian package is made, of its dynamic program and what every
# package holds. QUORVANE_LINUX_TOOLCHAINS lists the machines built.
set(QUORVANE_LINUX_TOOLCHAINS)
file(GLOB linuxToolchains CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/machines/*.cmake)
function(quorvane_add_linux_machine toolchain)
    cmake_path(GET toolchain STEM machine)
    include(${toolchain})
    # The host's own machine has its program already.
    if(CMAKE_SYSTEM_PROCESSOR STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
        return()
    endif()
    set(architecture ${QUORVANE_DEBIAN_ARCHITECTURE})
    set(specs "")
    if(NOT QUORVANE_LINUX_NO_MUSL)
        quorvane_find_musl(${architecture} specs)
    endif()
    # Six optimised static and dynamic links that no one runs here: made for
    # the tests and the release, not by the first build.
    quorvane_add_platform(linux_${machine} TOOLCHAIN ${toolchain} ON_REQUEST)
    string(TOUPPER ${machine} upper)
    set(folder ${QUORVANE_LINUX_${upper}_FOLDER})
    if(NOT folder)
        return()
    elseif(specs)
        string(TOLOWER quorvane-${PROJECT_VERSION}-linux-${machine}.tar.gz archive)
        quorvane_release(FILES ${folder}/posix/${archive})
        quorvane_release(TOOLS ${specs})
    elseif(NOT QUORVANE_LINUX_NO_MUSL)
        quorvane_release(MISSING "musl for ${machine} (musl-dev:${architecture}, which tools/install-test-tools.sh installs)")
    endif()

    # The host's CPack configuration with this program, and the dependency
    # its build read off it; `cpack --config CPackConfig-<architecture>.cmake`.
    install(PROGRAMS ${folder}/posix/debian/quorvane DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT debian-${architecture} EXCLUDE_FROM_ALL)
    set(config ${CMAKE_BINARY_DIR}/CPackConfig-${architecture}.cmake)
    file(WRITE ${config}
        "include(${CMAKE_BINARY_DIR}/CPackConfig.cmake)\n"
        "set(CPACK_COMPONENTS_ALL ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME} debian-files debian-${architecture})\n"
        "set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${architecture})\n"
        "set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)\n"
        "include(${folder}/posix/debian/depends.cmake)\n")
    quorvane_release(PACKAGES ${config})
    # For the build record: the C library the package's program binds.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.so.6
        OUTPUT_VARIABLE library OUTPUT_STRIP_TRAILING_WHITESPACE)
    quorvane_release(TOOLS ${library})
    set(QUORVANE_LINUX_TOOLCHAINS ${QUORVANE_LINUX_TOOLCHAINS} ${toolchain} PARENT_SCOPE)
endfunction()
foreach(toolchain ${linuxToolchains})
    quorvane_add_linux_machine(${toolchain})
endforeach()
