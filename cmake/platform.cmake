# The one way a platform's program is built: quorvane_add_platform, which
# each src/platforms/<name>/platform.cmake calls once (that file is the platform's entry;
# the top-level list includes every one of them).
#
# Every entry's program is cross-compiled by calling its compiler directly,
# rather than through CMake targets, so that no flag meant for the host (a
# sanitizer, say, or another compiler) ever reaches it, and no second CMake
# project has to be configured for it. The host's own program is the one
# exception: it stays plain CMake targets (src/CMakeLists.txt), because the
# tests link its pieces, the sanitizer build gives it its flags and CMake's
# link-time optimisation and static link serve it as they are.
#
# Run as a script (cmake -P cmake/platform-needs.cmake), the entries only list
# the Debian packages they need, for tools/install-test-tools.sh: so before
# its call of quorvane_add_platform an entry only finds tools (find_program)
# and sets variables, which a script may do too.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/policy.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/release.cmake)
set(QUORVANE_PLATFORM_HELPERS ${CMAKE_CURRENT_LIST_DIR})

# Includes every entry, src/platforms/*/platform.cmake, in the order of their
# folders' names;
# a configured build looks again when one is added.
macro(quorvane_include_platforms)
    if(CMAKE_SCRIPT_MODE_FILE)
        set(platformEntriesLookAgain)
    else()
        set(platformEntriesLookAgain CONFIGURE_DEPENDS)
    endif()
    file(GLOB platformEntries ${platformEntriesLookAgain} ${QUORVANE_PLATFORM_HELPERS}/../src/platforms/*/platform.cmake)
    list(SORT platformEntries)
    foreach(platformEntry ${platformEntries})
        include(${platformEntry})
    endforeach()
endmacro()

# quorvane_add_platform(<name>
#     TITLE <text>             how the configure messages name the program
#     COMPILER <name>...       the C++ compiler's names, looked for in this order
#     REQUIRES <variable>...   other tools the entry found (find_program); the
#                              platform is skipped when one is not set
#     FLAGS <flag>...          the target's flags (machine, optimisation, LTO),
#                              beyond the shared policy (cmake/policy.cmake)
#     HOSTED                   the program links a C library (a static Linux
#                              program, say): only the core is compiled
#                              freestanding, and the platform's files keep the
#                              unwind tables and the stack protector; without
#                              it, every file is freestanding and has neither
#     LINK_FLAGS <flag>...     flags of the link, which also gets the policy and
#                              FLAGS (a link-time optimiser compiles there)
#     LIBRARIES <flag>...      what follows the objects on the link line
#     LINK_DEPENDS <file>...   files the link reads (a linker script, say)
#     ON_REQUEST               left out of a plain build (the README's first
#                              command, which should reach the prompt quickly):
#                              made when the tests are built, or by a target
#                              that depends on quorvane_<name> (the release);
#                              for programs that no one runs here and that
#                              cost the first build much
#     PROBE <C++ text>         a program the compiler must compile and link with
#                              these flags, or the platform is skipped
#     SOURCES <file>...        the sources beyond the core (QUORVANE_CORE_SOURCES,
#                              always first), from the lists in src/sources.cmake
#     FOLDER <name>            where it is built, under the build folder
#                              (default: <name>); objects go in FOLDER/objects
#     PROGRAM <file name>      what the link writes in FOLDER
#     SIZE <file>              the file whose size each build prints (default:
#                              the linked program)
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
# The option QUORVANE_BUILD_<NAME> (ON) turns the platform off; the option
# QUORVANE_BUILD_CROSS (ON) turns every platform off, as the sanitizer build
# does. When the platform is built, QUORVANE_<NAME>_LINKED holds the linked
# program's path and QUORVANE_<NAME>_FOLDER its folder; otherwise
# QUORVANE_<NAME>_LINKED is unset, and the entry returns:
#     if(NOT QUORVANE_<NAME>_LINKED)
#         return()
#     endif()
# before adding its own steps. Under QUORVANE_REQUIRE_TESTS a platform that
# is switched on but cannot be built stops the configuration.
#
# Adding a platform: its folder src/platforms/<name> (its console, start,
# command line and entry platform.cmake), its list in src/sources.cmake, and
# its tests in tests/<name>. No other file changes.
function(quorvane_add_platform name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "HOSTED;ON_REQUEST"
        "TITLE;PROBE;FOLDER;PROGRAM;SIZE;ZIP;ZIP_FOLDER;INSTALL_TO;TESTS"
        "COMPILER;REQUIRES;FLAGS;LINK_FLAGS;LIBRARIES;LINK_DEPENDS;SOURCES;ARTIFACTS;ZIP_FILES;INSTALL;NEEDS;BARE_NEEDS")
    string(TOUPPER ${name} upper)
    if(CMAKE_SCRIPT_MODE_FILE)
        quorvane_list_needs(needs ${arg_NEEDS})
        quorvane_list_needs(bare ${arg_BARE_NEEDS})
        unset(QUORVANE_${upper}_LINKED PARENT_SCOPE)
        return()
    endif()
    unset(QUORVANE_${upper}_LINKED PARENT_SCOPE)
    option(QUORVANE_BUILD_${upper} "Build the ${arg_TITLE} when its compiler is present" ON)
    if(NOT QUORVANE_BUILD_CROSS OR NOT QUORVANE_BUILD_${upper})
        return()
    endif()

    find_program(QUORVANE_${upper}_CXX NAMES ${arg_COMPILER} DOC "The compiler of the ${arg_TITLE}")
    set(missing)
    if(NOT QUORVANE_${upper}_CXX)
        list(GET arg_COMPILER 0 missing)
    endif()
    foreach(tool ${arg_REQUIRES})
        if(NOT ${tool})
            list(APPEND missing ${tool})
        endif()
    endforeach()
    if(missing)
        quorvane_platform_skipped("${arg_TITLE}: not found: ${missing} (tools/install-test-tools.sh installs them), so it is skipped")
        return()
    endif()

    set(compiler ${QUORVANE_${upper}_CXX})
    if(NOT arg_FOLDER)
        set(arg_FOLDER ${name})
    endif()
    set(folder ${CMAKE_BINARY_DIR}/${arg_FOLDER})
    set(linked ${folder}/${arg_PROGRAM})
    file(MAKE_DIRECTORY ${folder}/objects)
    if(arg_HOSTED)
        set(flags ${QUORVANE_COMPILE_POLICY} -std=c++20 ${arg_FLAGS})
        set(coreFlags ${QUORVANE_FREESTANDING_POLICY})
    else()
        set(flags ${QUORVANE_COMPILE_POLICY} ${QUORVANE_FREESTANDING_POLICY} ${QUORVANE_NO_RUNTIME_POLICY}
            -std=c++20 ${arg_FLAGS})
        set(coreFlags)
    endif()
    quorvane_direct_compiler_works(works
        COMPILER ${compiler}
        FLAGS ${flags} ${arg_LINK_FLAGS} LIBRARIES ${arg_LIBRARIES}
        SOURCE "${arg_PROBE}"
        OUTPUT ${CMAKE_BINARY_DIR}/CMakeFiles/${name}-probe/probe)
    if(NOT works)
        quorvane_platform_skipped("${arg_TITLE}: ${compiler} cannot build it, so it is skipped${works_ERRORS}")
        return()
    endif()

    quorvane_direct_program(${linked}
        COMPILER ${compiler} PLATFORM ${name}
        FLAGS ${flags} CORE_FLAGS ${coreFlags} LINK_FLAGS ${arg_LINK_FLAGS} LIBRARIES ${arg_LIBRARIES}
        LINK_DEPENDS ${arg_LINK_DEPENDS}
        SOURCES ${QUORVANE_CORE_SOURCES} ${arg_SOURCES})

    set(products ${linked} ${arg_ARTIFACTS})
    if(arg_ZIP)
        quorvane_zip(${folder}/${arg_ZIP} FOLDER "${arg_ZIP_FOLDER}" FILES ${arg_ZIP_FILES})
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

    if(arg_INSTALL)
        install(FILES ${arg_INSTALL} DESTINATION ${arg_INSTALL_TO})
        # For the installation's tests (tests/install).
        foreach(file ${arg_INSTALL})
            get_filename_component(installedName ${file} NAME)
            set_property(GLOBAL APPEND PROPERTY QUORVANE_PLATFORM_INSTALLED
                "${file}=${arg_INSTALL_TO}/${installedName}")
        endforeach()
    endif()
    # Platforms may share a folder of tests, which is added once.
    get_property(testFolders GLOBAL PROPERTY QUORVANE_PLATFORM_TESTS)
    if(arg_TESTS AND NOT arg_TESTS IN_LIST testFolders)
        set_property(GLOBAL APPEND PROPERTY QUORVANE_PLATFORM_TESTS ${arg_TESTS})
    endif()
    message(STATUS "${arg_TITLE}: ${arg_SIZE}")

    set(QUORVANE_${upper}_LINKED ${linked} PARENT_SCOPE)
    set(QUORVANE_${upper}_FOLDER ${folder} PARENT_SCOPE)
    # For another program of the platform (a test's helper, say).
    set(QUORVANE_${upper}_FLAGS ${flags} PARENT_SCOPE)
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

# Sets the result to whether COMPILER, with FLAGS, compiles and links the C++
# text SOURCE into OUTPUT; when it cannot, <result>_ERRORS holds what the
# compiler said.
function(quorvane_direct_compiler_works result)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMPILER;SOURCE;OUTPUT" "FLAGS;LIBRARIES")
    get_filename_component(probe ${arg_OUTPUT} DIRECTORY)
    file(MAKE_DIRECTORY ${probe})
    file(WRITE ${probe}/probe.cpp "${arg_SOURCE}")
    execute_process(
        COMMAND ${arg_COMPILER} ${arg_FLAGS} ${probe}/probe.cpp -o ${arg_OUTPUT} ${arg_LIBRARIES}
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
    if(status EQUAL 0)
        set(${result} TRUE PARENT_SCOPE)
        return()
    endif()
    string(STRIP "${errors}" errors)
    if(errors)
        string(PREPEND errors ":\n")
    endif()
    set(${result} FALSE PARENT_SCOPE)
    set(${result}_ERRORS "${errors}" PARENT_SCOPE)
endfunction()

# Adds the commands that compile SOURCES (each on its own, in parallel) with
# COMPILER and FLAGS into objects beside OUTPUT, and link them, in that
# order, into OUTPUT (objects in OBJECTS, default: OUTPUT's folder/objects; two
# programs of a platform compiled with the same flags share one folder and
# each object compiled once; the second program's target must then depend on
# the first's, so that no object is made by both at once). The core's files also get CORE_FLAGS. The freestanding run-time file gets its own flags
# (cmake/policy.cmake). Objects are named after the source's path in the
# project, so that files of the same name in different folders stay apart.
function(quorvane_direct_program output)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMPILER;PLATFORM;OBJECTS"
        "FLAGS;CORE_FLAGS;LINK_FLAGS;LIBRARIES;LINK_DEPENDS;SOURCES")
    if(NOT arg_OBJECTS)
        get_filename_component(arg_OBJECTS ${output} DIRECTORY)
        set(arg_OBJECTS ${arg_OBJECTS}/objects)
    endif()
    get_property(compiled GLOBAL PROPERTY QUORVANE_DIRECT_OBJECTS)
    set(objects)
    foreach(source ${arg_SOURCES})
        set(flags ${arg_FLAGS})
        if(source IN_LIST QUORVANE_CORE_SOURCES)
            list(APPEND flags ${arg_CORE_FLAGS})
        endif()
        if(source IN_LIST QUORVANE_FREESTANDING_SOURCES)
            list(APPEND flags ${QUORVANE_FREESTANDING_RUNTIME_FLAGS})
        endif()
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
        string(REGEX REPLACE "\\.[^./]*$" ".o" object ${relative})
        string(REPLACE "/" "_" object ${object})
        set(object ${arg_OBJECTS}/${object})
        list(APPEND objects ${object})
        if(object IN_LIST compiled)
            continue()
        endif()
        set_property(GLOBAL APPEND PROPERTY QUORVANE_DIRECT_OBJECTS ${object})
        add_custom_command(
            OUTPUT ${object}
            COMMAND ${arg_COMPILER} ${flags} -I${PROJECT_SOURCE_DIR}/src
                    -MD -MF ${object}.d -c ${source} -o ${object}
            DEPENDS ${source}
            DEPFILE ${object}.d
            COMMENT "Compiling ${relative} for ${arg_PLATFORM}"
            VERBATIM)
    endforeach()
    get_filename_component(name ${output} NAME)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${arg_COMPILER} ${arg_FLAGS} ${arg_LINK_FLAGS} ${objects} -o ${output} ${arg_LIBRARIES}
        DEPENDS ${objects} ${arg_LINK_DEPENDS}
        COMMENT "Linking ${name} for ${arg_PLATFORM}"
        VERBATIM)
endfunction()

# Adds the command that makes ZIP of FILES, each under its own name (in
# FOLDER, when one is given), made as every archive of the release is
# (cmake/release.cmake): in the order of their names, dated at the last
# commit, with fixed modes, so that the same sources give the same zip
# wherever they are built. Without Python, CMake's own zip writer makes it,
# which also records the files' owner and their times of access and change,
# so that each build's zip differs.
function(quorvane_zip zip)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "FILES")
    if(QUORVANE_CAN_ARCHIVE)
        set(entries)
        foreach(file ${arg_FILES})
            get_filename_component(name ${file} NAME)
            list(APPEND entries ${file}=${name})
        endforeach()
        quorvane_archive(${zip} FOLDER "${arg_FOLDER}" FILES ${entries})
        return()
    endif()
    get_filename_component(folder ${zip} DIRECTORY)
    set(staging ${folder}/package)
    set(inside ${staging})
    set(prefix)
    if(arg_FOLDER)
        set(inside ${staging}/${arg_FOLDER})
        set(prefix ${arg_FOLDER}/)
    endif()
    file(MAKE_DIRECTORY ${inside})
    set(names)
    set(copies)
    foreach(file ${arg_FILES})
        get_filename_component(name ${file} NAME)
        get_filename_component(from ${file} DIRECTORY)
        if(NOT from STREQUAL inside)
            list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${file} ${inside}/${name})
        endif()
        list(APPEND names ${prefix}${name})
    endforeach()
    add_custom_command(
        OUTPUT ${zip}
        ${copies}
        COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip --mtime=2000-01-01 ${names}
        WORKING_DIRECTORY ${staging}
        DEPENDS ${arg_FILES}
        VERBATIM)
endfunction()
