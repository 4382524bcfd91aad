# SPDX-License-Identifier: MIT
# Debian's hardening flags for the Debian architecture ARCHITECTURE, as
# dpkg-buildflags gives them: the stack protector, _FORTIFY_SOURCE and a
# link bound at start with read-only relocations (PIE is the compilers'
# default). Asked of dpkg-buildflags rather than written here, so that a
# later Debian's choice reaches the package with its dpkg-dev. Its
# optimisation and debugging flags are left out (the build has its own), and
# so are the path maps that would name the folder it runs in
# (cmake/policy.cmake has the build's). COMPILE and LINK are set to the
# flags, both empty, with a word, where dpkg-buildflags is missing.
function(quorvane_debian_hardening architecture)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMPILE;LINK" "")
    find_program(QUORVANE_DPKG_BUILDFLAGS dpkg-buildflags DOC "Gives Debian's hardening flags")
    if(NOT QUORVANE_DPKG_BUILDFLAGS)
        message(STATUS "dpkg-buildflags not found (dpkg-dev): the dynamic program is built without Debian's hardening flags")
        return()
    endif()
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${architecture}
                "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
                "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" "DEB_LDFLAGS_MAINT_STRIP=-g -O2"
                ${QUORVANE_DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE ${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(${kind} UNIX_COMMAND "${${kind}}")
    endforeach()
    set(${arg_COMPILE} ${CPPFLAGS} ${CXXFLAGS} PARENT_SCOPE)
    set(${arg_LINK} ${LDFLAGS} PARENT_SCOPE)
endfunction()
