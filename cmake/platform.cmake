# SPDX-License-Identifier: MIT
# quorvane_add_platform(<name> TOOLCHAIN <file> [ON_REQUEST] [REQUIRES <program>...]
#                       [RELEASE <file>...] [INSTALL <destination> <file>...])
# builds a platform as a build of this project of its own in <build>/<name>,
# configured with its toolchain file as a packager builds it alone, and sets
# QUORVANE_<NAME>_FOLDER to that folder; unless it is skipped: by
# QUORVANE_BUILD_CROSS or QUORVANE_BUILD_<NAME>, or for want of its compiler
# or a program its build runs (REQUIRES). ON_REQUEST leaves out of a build
# without the tests costly programs no one runs here; the release makes them.
# The release holds the files RELEASE names, and the installation those
# INSTALL names (in the platform's folder, both), which are listed in
# QUORVANE_PLATFORM_INSTALLED as BUILT=INSTALLED pairs, for the tests.
include(ExternalProject)
# The host's ctest runs each platform's own tests (tests/<name>) with its own.
file(WRITE ${CMAKE_BINARY_DIR}/platform-tests.cmake "")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/platform-tests.cmake)
function(quorvane_add_platform name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "ON_REQUEST" "TOOLCHAIN" "REQUIRES;RELEASE;INSTALL")
    string(TOUPPER ${name} upper)
    option(QUORVANE_BUILD_${upper} "Build the platform ${name} when its compiler is present" ON)
    if(NOT QUORVANE_BUILD_CROSS)
        return()
    elseif(NOT QUORVANE_BUILD_${upper})
        quorvane_release(MISSING "${name}, which QUORVANE_BUILD_${upper} leaves out")
        return()
    endif()
    include(${arg_TOOLCHAIN})
    quorvane_need(tools "The platform ${name}" ${CMAKE_CXX_COMPILER} ${arg_REQUIRES})
    if(NOT tools)
        quorvane_release(MISSING "${name}, for want of its compiler or tools")
        return()
    endif()
    # A packager's build type (None: its flags alone) is for the host's
    # program; every other platform is built as it ships.
    set(buildType ${CMAKE_BUILD_TYPE})
    if(NOT buildType MATCHES "^(Debug|Release|RelWithDebInfo|MinSizeRel)$")
        set(buildType Release)
    endif()
    if(QUORVANE_BUILD_TESTS)
        set(hostProgram -DQUORVANE_HOST_PROGRAM=$<TARGET_FILE:quorvane>)
    endif()
    set(onRequest FALSE)
    if(arg_ON_REQUEST AND NOT QUORVANE_BUILD_TESTS)
        set(onRequest TRUE)
    endif()
    # A packager's CXXFLAGS, CPPFLAGS and LDFLAGS are the host compiler's,
    # so the platform's build runs without them; it knows what is out of date.
    ExternalProject_Add(quorvane_${name}
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
        CMAKE_COMMAND ${CMAKE_COMMAND} -E env --unset=CFLAGS --unset=CXXFLAGS --unset=CPPFLAGS
            --unset=LDFLAGS ${CMAKE_COMMAND}
        CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${arg_TOOLCHAIN} -DCMAKE_BUILD_TYPE=${buildType}
            -DQUORVANE_BUILD_TESTS=${QUORVANE_BUILD_TESTS}
            -DQUORVANE_REQUIRE_TESTS=${QUORVANE_REQUIRE_TESTS} ${hostProgram}
        BUILD_ALWAYS TRUE
        INSTALL_COMMAND ""
        EXCLUDE_FROM_ALL ${onRequest}
        PREFIX ${CMAKE_BINARY_DIR}/CMakeFiles/quorvane_${name})
    file(APPEND ${CMAKE_BINARY_DIR}/platform-tests.cmake "subdirs(${name})\n")
    # The release needs it, and its build record what made its bytes.
    add_dependencies(release quorvane_${name})
    quorvane_release(TOOLS ${tools})
    set(folder ${CMAKE_BINARY_DIR}/${name})
    set(QUORVANE_${upper}_FOLDER ${folder} PARENT_SCOPE)
    message(STATUS "${name}: built in ${folder}")
    list(TRANSFORM arg_RELEASE PREPEND ${folder}/)
    quorvane_release(FILES ${arg_RELEASE})
    if(arg_INSTALL)
        list(POP_FRONT arg_INSTALL destination)
        list(TRANSFORM arg_INSTALL PREPEND ${folder}/)
        install(FILES ${arg_INSTALL} DESTINATION ${destination})
        set(installed ${QUORVANE_PLATFORM_INSTALLED})
        foreach(file ${arg_INSTALL})
            cmake_path(GET file FILENAME fileName)
            list(APPEND installed ${file}=${destination}/${fileName})
        endforeach()
        set(QUORVANE_PLATFORM_INSTALLED ${installed} PARENT_SCOPE)
    endif()
endfunction()
