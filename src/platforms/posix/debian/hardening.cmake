# SPDX-License-Identifier: MIT
# Debian's hardening flags for a program that goes into a Debian package, as
# dpkg-buildflags gives them for the package's architecture: the stack
# protector, _FORTIFY_SOURCE and a link bound at start with read-only
# relocations (-z relro -z now; PIE is the compilers' default). Asked of
# dpkg-buildflags rather than written here, so that a later Debian's choice
# reaches the package with its dpkg-dev. Its optimisation and debugging
# flags are left out (the build has its own), and so are the path maps that
# would name the folder it is run in (cmake/policy.cmake has the build's).
include_guard(GLOBAL)
find_program(QUORVANE_DPKG_BUILDFLAGS dpkg-buildflags DOC "Gives Debian's hardening flags")

# Sets COMPILE and LINK to the flags for the Debian architecture ARCHITECTURE
# (HOST: this machine's); both empty, with a word, where dpkg-buildflags is
# missing.
function(quorvane_debian_hardening architecture)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMPILE;LINK" "")
    set(${arg_COMPILE} "" PARENT_SCOPE)
    set(${arg_LINK} "" PARENT_SCOPE)
    if(NOT QUORVANE_DPKG_BUILDFLAGS)
        message(STATUS "dpkg-buildflags not found (dpkg-dev): the Debian package's program for ${architecture} is built without Debian's hardening flags")
        return()
    endif()
    set(target DEB_HOST_ARCH=${architecture})
    if(architecture STREQUAL "HOST")
        set(target)
        set(architecture "this machine")
    endif()
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env ${target}
                "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
                "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" "DEB_LDFLAGS_MAINT_STRIP=-g -O2"
                ${QUORVANE_DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE ${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE status ERROR_QUIET)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed for ${architecture}")
        endif()
        separate_arguments(${kind} UNIX_COMMAND "${${kind}}")
    endforeach()
    set(${arg_COMPILE} ${CPPFLAGS} ${CXXFLAGS} PARENT_SCOPE)
    set(${arg_LINK} ${LDFLAGS} PARENT_SCOPE)
endfunction()
