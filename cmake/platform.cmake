# SPDX-License-Identifier: MIT
# The one way another platform is built, which each entry,
# src/platforms/<name>/platform.cmake, calls:
#
# quorvane_add_platform(<name> TOOLCHAIN <file> [FOLDER <name>] [ON_REQUEST]
#                       [REQUIRES <program>...] [SETTINGS <-Dvar=value>...])
#
# builds the platform as a build of its own, of this same project,
# configured with its toolchain file (and SETTINGS), which makes the
# platform's programs and packages (src/platforms/<name>/CMakeLists.txt):
# an ExternalProject, quorvane_<name>, in <build>/<FOLDER> (default: <name>),
# whose compiles and links CMake writes, and which no flag meant for the
# host reaches. QUORVANE_<NAME>_FOLDER is set to that folder, or left unset
# when the platform is skipped: when QUORVANE_BUILD_CROSS is off (the first
# build, the sanitizer build), when QUORVANE_BUILD_<NAME> is off (the release
# then says it is not whole), or, with a word, when its compiler or a program
# its build runs (REQUIRES) is missing. ON_REQUEST leaves it out of a build of
# the platforms without the tests, for programs no one runs here that cost
# the build much; the release still makes them. A packager builds one
# platform alone the same way:
#     cmake -S . -B build-dos --toolchain src/platforms/dos/toolchain.cmake
include(ExternalProject)
function(quorvane_add_platform name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "ON_REQUEST" "TOOLCHAIN;FOLDER" "REQUIRES;SETTINGS")
    string(TOUPPER ${name} upper)
    option(QUORVANE_BUILD_${upper} "Build the platform ${name} when its compiler is present" ON)
    if(NOT QUORVANE_BUILD_CROSS)
        return()
    elseif(NOT QUORVANE_BUILD_${upper})
        quorvane_release_missing("${name}, which QUORVANE_BUILD_${upper} leaves out")
        return()
    endif()
    include(${arg_TOOLCHAIN})
    set(missing)
    set(tools)
    foreach(program ${CMAKE_CXX_COMPILER} ${arg_REQUIRES})
        string(MAKE_C_IDENTIFIER ${program} id)
        find_program(QUORVANE_PROGRAM_${id} ${program})
        if(NOT QUORVANE_PROGRAM_${id})
            list(APPEND missing ${program})
        endif()
        list(APPEND tools ${QUORVANE_PROGRAM_${id}})
    endforeach()
    if(missing)
        quorvane_platform_skipped("${name}: not found: ${missing} (tools/install-test-tools.sh installs them), so it is skipped")
        quorvane_release_missing("${name}, for want of ${missing}")
        return()
    endif()
    if(NOT arg_FOLDER)
        set(arg_FOLDER ${name})
    endif()
    # A packager's build type of its own (None: its flags alone) is for the
    # host's program; every other platform is built as it ships.
    set(buildType ${CMAKE_BUILD_TYPE})
    if(NOT buildType MATCHES "^(Debug|Release|RelWithDebInfo|MinSizeRel)$")
        set(buildType Release)
    endif()
    set(onRequest FALSE)
    if(arg_ON_REQUEST AND NOT QUORVANE_BUILD_TESTS)
        set(onRequest TRUE)
    endif()
    # The flags of a packager's environment (debhelper sets CXXFLAGS, CPPFLAGS
    # and LDFLAGS) are the host compiler's: CMake would read them into every
    # platform's first configuration, so its build runs without them. Its own
    # build knows what is out of date.
    ExternalProject_Add(quorvane_${name}
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${CMAKE_BINARY_DIR}/${arg_FOLDER}
        CMAKE_COMMAND ${CMAKE_COMMAND} -E env --unset=CFLAGS --unset=CXXFLAGS --unset=CPPFLAGS
            --unset=LDFLAGS ${CMAKE_COMMAND}
        CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${arg_TOOLCHAIN} -DCMAKE_BUILD_TYPE=${buildType}
            -DQUORVANE_BUILD_TESTS=${QUORVANE_BUILD_TESTS} ${arg_SETTINGS}
        BUILD_ALWAYS TRUE
        INSTALL_COMMAND ""
        EXCLUDE_FROM_ALL ${onRequest}
        PREFIX ${CMAKE_BINARY_DIR}/CMakeFiles/quorvane_${name})
    # The release needs it, and its build record what made its bytes.
    add_dependencies(release quorvane_${name})
    quorvane_release_tool(${tools})
    list(GET tools 0 compiler)
    set_property(TARGET release APPEND PROPERTY QUORVANE_COMPILERS ${compiler})
    set(QUORVANE_${upper}_CXX ${compiler} PARENT_SCOPE)
    set(QUORVANE_${upper}_FOLDER ${CMAKE_BINARY_DIR}/${arg_FOLDER} PARENT_SCOPE)
    message(STATUS "${name}: built in ${CMAKE_BINARY_DIR}/${arg_FOLDER}")
endfunction()

# A platform or a platform's tests that cannot be built are skipped with a
# word, unless the test suite is required, which judges every platform.
function(quorvane_platform_skipped why)
    if(QUORVANE_REQUIRE_TESTS)
        message(FATAL_ERROR "${why}")
    endif()
    message(STATUS "${why}")
endfunction()

# Installs FILES, which a platform's build makes, into DESTINATION under the
# prefix, with the host's program, and adds them to
# QUORVANE_PLATFORM_INSTALLED as BUILT=INSTALLED pairs, for the tests.
function(quorvane_install_from_platform destination)
    install(FILES ${ARGN} DESTINATION ${destination})
    set(installed ${QUORVANE_PLATFORM_INSTALLED})
    foreach(file ${ARGN})
        cmake_path(GET file FILENAME name)
        list(APPEND installed ${file}=${destination}/${name})
    endforeach()
    set(QUORVANE_PLATFORM_INSTALLED ${installed} PARENT_SCOPE)
endfunction()
