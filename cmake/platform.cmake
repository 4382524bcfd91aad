# SPDX-License-Identifier: MIT
# The one way another platform's program is built: quorvane_add_platform,
# which each entry, src/platforms/<name>/platform.cmake, calls. Each
# platform is a build of its own, of this same project, configured with the
# platform's toolchain file and built as an ExternalProject, so that CMake
# writes every compile and link and no flag meant for the host reaches it
# (ARCHITECTURE.md, "The build"). A packager builds one platform alone the
# same way:
#     cmake -S . -B build-dos --toolchain src/platforms/dos/toolchain.cmake
#
# Run as a script (cmake -P cmake/platform-needs.cmake), the entries only list
# the Debian packages they need, for tools/install-test-tools.sh: so before
# its call of quorvane_add_platform an entry only sets variables, which a
# script may do too.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/release.cmake)
if(NOT CMAKE_SCRIPT_MODE_FILE)
    include(ExternalProject)
endif()
set(QUORVANE_PLATFORM_HELPERS ${CMAKE_CURRENT_LIST_DIR})

# Includes every entry, src/platforms/*/platform.cmake, in the order of their
# folders' names, but the host's own (posix) last: its installation and its
# Debian package hold what the others install. A configured build looks
# again when one is added.
macro(quorvane_include_platforms)
    if(CMAKE_SCRIPT_MODE_FILE)
        set(platformEntriesLookAgain)
    else()
        set(platformEntriesLookAgain CONFIGURE_DEPENDS)
    endif()
    set(platformsFolder ${QUORVANE_PLATFORM_HELPERS}/../src/platforms)
    # (A glob's results come sorted.)
    file(GLOB platformEntries ${platformEntriesLookAgain} ${platformsFolder}/*/platform.cmake)
    list(REMOVE_ITEM platformEntries ${platformsFolder}/posix/platform.cmake)
    list(APPEND platformEntries ${platformsFolder}/posix/platform.cmake)
    foreach(platformEntry ${platformEntries})
        include(${platformEntry})
    endforeach()
endmacro()

# quorvane_add_platform(<name>
#     TITLE <text>             how the configure messages name the program
#     TOOLCHAIN <file>         the platform's toolchain file
#     REQUIRES <variable>...   tools the entry found (find_program) for its own
#                              steps; the platform is skipped when one is not set
#     FOLDER <name>            where it is built, under the build folder
#                              (default: <name>)
#     PROGRAMS <file>...       what the platform's build links, relative to
#                              FOLDER: the program first
#     TEST_PROGRAMS <file>...  what it links besides for the tests (a test's
#                              helper), when they are built
#     ON_REQUEST               left out of a build of the platforms without
#                              the tests (-DQUORVANE_BUILD_CROSS=ON): made
#                              when the tests are built, or by a target that
#                              depends on quorvane_<name> (the release); for
#                              programs that no one runs here and that cost
#                              the build much
#     SIZE <file>              the file whose size each build prints (default:
#                              the program)
#     ARTIFACTS <file>...      files the entry's own steps make from the linked
#                              program after this call (an image, a page):
#                              part of the default build
#     ZIP <file name>          a zip for the platform's users, in FOLDER, of
#     ZIP_FILES <file>...        these files (they keep their names; in the
#     ZIP_FOLDER <name>          zip, in this folder, if one is given); part
#                              of the release (cmake/release.cmake)
#     INSTALL <file>...        installed by cmake --install and the Debian
#     INSTALL_TO <folder>        package, into this folder of the prefix (a
#                              relative one); tests/install checks them
#     TESTS <folder>           its tests (tests/<name>), added with the suite
#     NEEDS <probe> <package>...       Debian packages that the build or the tests
#     BARE_NEEDS <probe> <package>...  need: each installed when its probe (a
#                              command, or an absolute path) is missing; BARE ones
#                              without the packages they recommend
#
# The option QUORVANE_BUILD_<NAME> (ON) turns the platform off, and the
# release then says it is not whole; the option QUORVANE_BUILD_CROSS (on
# with the tests) turns every platform off, as the first build and the
# sanitizer build do, and a platform whose compiler or tools are missing is
# skipped with a word. When the platform is built, QUORVANE_<NAME>_LINKED holds the program's path and
# QUORVANE_<NAME>_FOLDER its folder; otherwise QUORVANE_<NAME>_LINKED is
# unset, and the entry returns:
#     if(NOT QUORVANE_<NAME>_LINKED)
#         return()
#     endif()
# before adding its own steps. Under QUORVANE_REQUIRE_TESTS a platform that
# is switched on but cannot be built stops the configuration.
#
# Adding a platform: CONTRIBUTING.md.
function(quorvane_add_platform name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "ON_REQUEST"
        "TITLE;TOOLCHAIN;FOLDER;SIZE;ZIP;ZIP_FOLDER;INSTALL_TO;TESTS"
        "REQUIRES;PROGRAMS;TEST_PROGRAMS;ARTIFACTS;ZIP_FILES;INSTALL;NEEDS;BARE_NEEDS")
    string(TOUPPER ${name} upper)
    if(CMAKE_SCRIPT_MODE_FILE)
        quorvane_list_needs(needs ${arg_NEEDS})
        quorvane_list_needs(bare ${arg_BARE_NEEDS})
        return()
    endif()
    option(QUORVANE_BUILD_${upper} "Build the ${arg_TITLE} when its compiler is present" ON)
    if(NOT QUORVANE_BUILD_CROSS)
        return()
    elseif(NOT QUORVANE_BUILD_${upper})
        quorvane_release_missing("the ${arg_TITLE}, which QUORVANE_BUILD_${upper} leaves out")
        return()
    endif()
    # The compiler the toolchain file names must be there, and what else the
    # entry's own steps need (REQUIRES).
    quorvane_toolchain_compiler(${arg_TOOLCHAIN} compiler)
    find_program(QUORVANE_${upper}_CXX NAMES ${compiler} DOC "The compiler of the ${arg_TITLE}")
    set(missing)
    if(NOT QUORVANE_${upper}_CXX)
        set(missing ${compiler})
    endif()
    foreach(tool ${arg_REQUIRES})
        if(NOT ${tool})
            list(APPEND missing ${tool})
        endif()
    endforeach()
    if(missing)
        quorvane_platform_skipped("${arg_TITLE}: not found: ${missing} (tools/install-test-tools.sh installs them), so it is skipped")
        quorvane_release_missing("the ${arg_TITLE}, for want of ${missing}")
        return()
    endif()
    if(NOT arg_FOLDER)
        set(arg_FOLDER ${name})
    endif()
    set(folder ${CMAKE_BINARY_DIR}/${arg_FOLDER})
    if(QUORVANE_BUILD_TESTS)
        list(APPEND arg_PROGRAMS ${arg_TEST_PROGRAMS})
    endif()
    set(programs ${arg_PROGRAMS})
    list(TRANSFORM programs PREPEND ${folder}/)
    list(GET programs 0 linked)
    # A packager's build type of its own (None: its flags alone) is for the
    # host's program; every other platform is built as it ships.
    set(buildType ${CMAKE_BUILD_TYPE})
    if(NOT buildType MATCHES "^(Debug|Release|RelWithDebInfo|MinSizeRel)$")
        set(buildType Release)
    endif()
    set(settings -DCMAKE_TOOLCHAIN_FILE=${arg_TOOLCHAIN} -DCMAKE_BUILD_TYPE=${buildType})
    # Only a platform with programs for the tests is told whether they are built.
    if(arg_TEST_PROGRAMS)
        list(APPEND settings -DQUORVANE_BUILD_TESTS=${QUORVANE_BUILD_TESTS})
    endif()
    # The flags a packager's environment gives (debhelper sets CXXFLAGS,
    # CPPFLAGS and LDFLAGS) are the host compiler's: CMake would read them
    # into every platform's first configuration, so its build runs without them.
    set(withoutHostFlags ${CMAKE_COMMAND} -E env
        --unset=CFLAGS --unset=CXXFLAGS --unset=CPPFLAGS --unset=LDFLAGS)
    ExternalProject_Add(quorvane_${name}_programs
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${folder}
        CMAKE_COMMAND ${withoutHostFlags} ${CMAKE_COMMAND}
        CMAKE_ARGS ${settings}
        # Configured by the build, when these settings change; its own build
        # knows what is out of date.
        BUILD_ALWAYS TRUE
        BUILD_BYPRODUCTS ${programs}
        INSTALL_COMMAND ""
        EXCLUDE_FROM_ALL TRUE
        PREFIX ${CMAKE_BINARY_DIR}/CMakeFiles/quorvane_${name}_programs)

    set(products ${linked} ${arg_ARTIFACTS})
    # The zip is made as every archive of the release is (cmake/release.cmake),
    # each file under its own name; without Python, not at all.
    if(arg_ZIP AND QUORVANE_CAN_ARCHIVE)
        set(entries)
        foreach(file ${arg_ZIP_FILES})
            cmake_path(GET file FILENAME fileName)
            list(APPEND entries ${file}=${fileName})
        endforeach()
        quorvane_archive(${folder}/${arg_ZIP} FOLDER "${arg_ZIP_FOLDER}" FILES ${entries})
        list(APPEND products ${folder}/${arg_ZIP})
        quorvane_release_add(${folder}/${arg_ZIP} TARGET quorvane_${name})
    endif()
    if(NOT arg_SIZE)
        set(arg_SIZE ${linked})
    endif()
    set(inDefaultBuild ALL)
    if(arg_ON_REQUEST AND NOT QUORVANE_BUILD_TESTS)
        set(inDefaultBuild)
    endif()
    add_custom_target(quorvane_${name} ${inDefaultBuild}
        COMMAND ${CMAKE_COMMAND} -DIMAGE=${arg_SIZE} -P ${QUORVANE_PLATFORM_HELPERS}/program-size.cmake
        DEPENDS ${products}
        VERBATIM)
    add_dependencies(quorvane_${name} quorvane_${name}_programs)

    # For the installation's tests (tests/install), QUORVANE_PLATFORM_INSTALLED
    # gathers BUILT=INSTALLED pairs; QUORVANE_PLATFORM_TESTS the platforms'
    # folders of tests, each once, since platforms may share one.
    set(installed ${QUORVANE_PLATFORM_INSTALLED})
    if(arg_INSTALL)
        install(FILES ${arg_INSTALL} DESTINATION ${arg_INSTALL_TO})
        foreach(file ${arg_INSTALL})
            get_filename_component(installedName ${file} NAME)
            list(APPEND installed "${file}=${arg_INSTALL_TO}/${installedName}")
        endforeach()
    endif()
    set(QUORVANE_PLATFORM_INSTALLED ${installed} PARENT_SCOPE)
    set(testFolders ${QUORVANE_PLATFORM_TESTS} ${arg_TESTS})
    list(REMOVE_DUPLICATES testFolders)
    set(QUORVANE_PLATFORM_TESTS ${testFolders} PARENT_SCOPE)
    message(STATUS "${arg_TITLE}: ${arg_SIZE}")

    # For the release's build record: the tools that made it (what its
    # tests alone need, the emulators and browsers, makes none of its bytes).
    set(tools ${QUORVANE_${upper}_CXX})
    foreach(tool ${arg_REQUIRES})
        list(APPEND tools ${${tool}})
    endforeach()
    quorvane_release_tool(${tools})

    set(QUORVANE_${upper}_LINKED ${linked} PARENT_SCOPE)
    set(QUORVANE_${upper}_FOLDER ${folder} PARENT_SCOPE)
endfunction()

# Sets the result to the compiler that the toolchain file TOOLCHAIN names.
function(quorvane_toolchain_compiler toolchain result)
    include(${toolchain})
    set(${result} ${CMAKE_CXX_COMPILER} PARENT_SCOPE)
endfunction()

# A platform that cannot be built is skipped with a word, unless the test
# suite is required, which judges every platform.
function(quorvane_platform_skipped why)
    if(QUORVANE_REQUIRE_TESTS)
        message(FATAL_ERROR "${why}")
    endif()
    message(STATUS "${why}")
endfunction()

# For tools/install-test-tools.sh: one line per package, "<kind> <probe>
# <package>", from the NEEDS or BARE_NEEDS pairs.
function(quorvane_list_needs kind)
    set(pairs ${ARGN})
    while(pairs)
        list(POP_FRONT pairs probe package)
        message(STATUS "${kind} ${probe} ${package}")
    endwhile()
endfunction()
