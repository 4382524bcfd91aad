# SPDX-License-Identifier: MIT
# The release: every file a user downloads, gathered into <build>/release/
# by `cmake --build build --target release`, with SHA256SUMS over them. Two
# builds of one commit, in any two folders of one machine, make the same
# bytes: every archive is dated at the last commit's time and holds its
# entries in sorted order, owned by root, with fixed modes and no other trace
# of the build (cmake/release/archive.py); no object holds the folders it was
# built in (cmake/policy.cmake); the Debian packages are dated the same way.
#
# Included before the platforms: each adds what it ships with
# quorvane_release_add, to the target's properties; quorvane_add_release(),
# called after all of them, gives the target its steps.
include_guard(GLOBAL)
set(QUORVANE_RELEASE_TOOLS ${CMAKE_CURRENT_LIST_DIR}/release)
set(QUORVANE_RELEASE_FOLDER ${CMAKE_BINARY_DIR}/release)
find_package(Python3 COMPONENTS Interpreter QUIET)

# The host's Debian architecture, where dpkg is there to say it; without it
# the release holds no Debian package.
find_program(QUORVANE_DPKG dpkg)
unset(QUORVANE_DEBIAN_ARCHITECTURE)
if(QUORVANE_DPKG)
    execute_process(COMMAND ${QUORVANE_DPKG} --print-architecture
        OUTPUT_VARIABLE QUORVANE_DEBIAN_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

# The time every archive is dated at, read again at every build, so that a
# new commit dates them anew; the file changes only when the time does.
set(QUORVANE_SOURCE_DATE_FILE ${CMAKE_BINARY_DIR}/source-date-epoch)
# (The entries, read as a script for their needs alone, make no target.)
if(NOT CMAKE_SCRIPT_MODE_FILE)
    add_custom_target(release COMMENT "Gathering the release in ${QUORVANE_RELEASE_FOLDER}")
    add_custom_target(quorvane_source_date
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                -DOUTPUT=${QUORVANE_SOURCE_DATE_FILE} -P ${QUORVANE_RELEASE_TOOLS}/source-date.cmake
        BYPRODUCTS ${QUORVANE_SOURCE_DATE_FILE}
        VERBATIM)
endif()

# Adds the command that writes the archive OUTPUT (a .zip or a .tar.gz) of
# FILES, given as FILE=NAME pairs, inside the folder FOLDER if given. Without
# Python 3 no archive can be made: callers look at QUORVANE_CAN_ARCHIVE first.
set(QUORVANE_CAN_ARCHIVE ${Python3_Interpreter_FOUND})
function(quorvane_archive output)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "FILES")
    get_filename_component(name ${output} NAME)
    if(name MATCHES "\\.zip$")
        set(format zip)
    else()
        set(format tar.gz)
    endif()
    set(folder)
    if(arg_FOLDER)
        set(folder --folder ${arg_FOLDER})
    endif()
    set(sources ${arg_FILES})
    list(TRANSFORM sources REPLACE "=[^=]*$" "")
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${Python3_EXECUTABLE} ${QUORVANE_RELEASE_TOOLS}/archive.py ${format} ${output}
                ${QUORVANE_SOURCE_DATE_FILE} ${folder} ${arg_FILES}
        DEPENDS ${sources} quorvane_source_date ${QUORVANE_SOURCE_DATE_FILE}
            ${QUORVANE_RELEASE_TOOLS}/archive.py
        COMMENT "Writing ${name}"
        VERBATIM)
endfunction()

# Records that this build cannot make the whole release: WHAT names what is
# missing. The target release then stops with the list rather than leave
# files out or make others than a complete build makes.
function(quorvane_release_missing what)
    # One entry of the list, whatever it says.
    string(REPLACE ";" "," what "${what}")
    set_property(TARGET release APPEND PROPERTY QUORVANE_MISSING "${what}")
endfunction()

# Puts FILE into the release as it is; TARGET is the target that makes it.
function(quorvane_release_add file)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TARGET" "")
    set_property(TARGET release APPEND PROPERTY QUORVANE_FILES ${file})
    add_dependencies(release ${arg_TARGET})
endfunction()

# Adds the commands that make FOLDER/quorvane-<version>-<system>-<machine>.tar.gz
# (system as `uname -s` says it, in lower case; machine the name its users
# know it by), the archive of a POSIX program for users of that machine: the
# program PROGRAM, stripped by STRIP, its manual page and the licence, and
# the licences of what else the program holds (LICENSES, FILE=NAME pairs: its
# C library's), in a folder named as the archive. The result variable ARCHIVE holds its path,
# empty when no archive can be made; TARGET is the target that will make it,
# for the release.
function(quorvane_posix_archive system machine)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "PROGRAM;STRIP;FOLDER;TARGET" "LICENSES")
    set(ARCHIVE "" PARENT_SCOPE)
    if(NOT QUORVANE_CAN_ARCHIVE)
        return()
    endif()
    string(TOLOWER ${system}-${machine} platform)
    set(name quorvane-${PROJECT_VERSION}-${platform})
    set(stripped ${arg_FOLDER}/package/quorvane)
    add_custom_command(
        OUTPUT ${stripped}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${arg_FOLDER}/package
        COMMAND ${arg_STRIP} -o ${stripped} ${arg_PROGRAM}
        DEPENDS ${arg_PROGRAM}
        VERBATIM)
    quorvane_archive(${arg_FOLDER}/${name}.tar.gz FOLDER ${name}
        FILES ${stripped}=quorvane ${PROJECT_SOURCE_DIR}/docs/quorvane.1=quorvane.1
            ${PROJECT_SOURCE_DIR}/LICENSE=LICENSE ${arg_LICENSES})
    quorvane_release_add(${arg_FOLDER}/${name}.tar.gz TARGET ${arg_TARGET})
    set(ARCHIVE ${arg_FOLDER}/${name}.tar.gz PARENT_SCOPE)
endfunction()

# Adds a Debian package for ARCHITECTURE (Debian's name) to the release: the
# one CPack makes from CONFIG (a CPack configuration file). The packages are
# made one after another, by one command, since each run of cpack first
# brings the whole build up to date.
function(quorvane_release_debian_package architecture)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "CONFIG" "")
    set_property(TARGET release APPEND PROPERTY QUORVANE_DEBIAN_CONFIGS ${arg_CONFIG})
    set_property(TARGET release APPEND PROPERTY QUORVANE_DEBIAN_ARCHITECTURES ${architecture})
endfunction()

# Whether the sources are a git checkout of their own, from whose commit the
# release's source archive is made. An export of that archive (git filled in
# the files marked export-subst in .gitattributes) is not, even unpacked
# inside another project's repository, whatever that repository's last commit.
include(${QUORVANE_RELEASE_TOOLS}/own-checkout.cmake)
quorvane_own_checkout(QUORVANE_OWN_CHECKOUT ${PROJECT_SOURCE_DIR})
file(READ ${QUORVANE_RELEASE_TOOLS}/source-date-epoch exportedDate)
if(exportedDate MATCHES "^[0-9]+")
    set(QUORVANE_OWN_CHECKOUT FALSE)
endif()

# A rebuild from the source archive names the archive it unpacked, which the
# release then holds as it is, once the build has found that every file in
# it is the one it builds from.
set(QUORVANE_SOURCE_ARCHIVE "" CACHE FILEPATH
    "The source archive these sources were unpacked from, for a rebuild of the release")
if(NOT CMAKE_SCRIPT_MODE_FILE)
    if(NOT QUORVANE_OWN_CHECKOUT AND NOT QUORVANE_SOURCE_ARCHIVE)
        quorvane_release_missing("the source archive: ${PROJECT_SOURCE_DIR} is no git checkout of its own, so a rebuild names the archive it unpacked (-DQUORVANE_SOURCE_ARCHIVE=<file>)")
    endif()
    if(NOT QUORVANE_CAN_ARCHIVE)
        quorvane_release_missing("Python 3, which writes the archives")
    endif()
endif()

# The steps of the target `release`: every file added above, the Debian
# packages, the sources as git exports them, the build record, SHA256SUMS,
# and, given a minisign secret key in QUORVANE_MINISIGN_KEY when it is built,
# the signature SHA256SUMS.minisig. The names of its files, SHA256SUMS
# aside, are written one a line to QUORVANE_RELEASE_CONTENTS, for the
# tests. Where this build cannot make all of it, the target stops and names
# what is missing.
set(QUORVANE_RELEASE_CONTENTS ${CMAKE_BINARY_DIR}/release-contents.txt)
function(quorvane_add_release)
    set(folder ${QUORVANE_RELEASE_FOLDER})
    get_property(files TARGET release PROPERTY QUORVANE_FILES)
    get_property(configs TARGET release PROPERTY QUORVANE_DEBIAN_CONFIGS)
    get_property(architectures TARGET release PROPERTY QUORVANE_DEBIAN_ARCHITECTURES)

    set(sourceName ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-source)
    set(sourceArchive ${folder}/${sourceName}.tar.gz)
    if(QUORVANE_OWN_CHECKOUT)
        set(sourceStep COMMAND ${Python3_EXECUTABLE} ${QUORVANE_RELEASE_TOOLS}/archive.py source
            ${sourceArchive} ${QUORVANE_SOURCE_DATE_FILE} --folder ${sourceName} ${PROJECT_SOURCE_DIR})
    elseif(QUORVANE_SOURCE_ARCHIVE)
        set(sourceStep COMMAND ${Python3_EXECUTABLE} ${QUORVANE_RELEASE_TOOLS}/archive.py unpacked
            ${sourceArchive} ${QUORVANE_SOURCE_DATE_FILE} --folder ${sourceName}
            ${QUORVANE_SOURCE_ARCHIVE} ${PROJECT_SOURCE_DIR})
    endif()

    get_property(missing TARGET release PROPERTY QUORVANE_MISSING)
    if(missing)
        set(said COMMAND ${CMAKE_COMMAND} -E echo "The release cannot be made whole by this build. Missing:")
        foreach(what IN LISTS missing)
            message(STATUS "Release: missing ${what}")
            list(APPEND said COMMAND ${CMAKE_COMMAND} -E echo "  ${what}")
        endforeach()
        add_custom_command(TARGET release POST_BUILD ${said} COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
        file(REMOVE ${QUORVANE_RELEASE_CONTENTS})
        return()
    endif()

    set(names)
    foreach(architecture ${architectures})
        list(APPEND names ${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_${architecture}.deb)
    endforeach()
    # Emptied first, so that it holds this release and nothing else.
    set(steps COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder})
    foreach(file ${files})
        get_filename_component(name ${file} NAME)
        list(APPEND names ${name})
        list(APPEND steps COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder}/${name})
    endforeach()

    # (A build without dpkg, so without a Debian package, makes no release.)
    string(REPLACE ";" "," configs "${configs}")
    list(APPEND steps COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND}
        -DCONFIGS=${configs} -DWORK=${CMAKE_BINARY_DIR}/release-packages
        -DEPOCH_FILE=${QUORVANE_SOURCE_DATE_FILE} -DFOLDER=${folder}
        -P ${QUORVANE_RELEASE_TOOLS}/debian-packages.cmake)

    list(APPEND names ${sourceName}.tar.gz)
    list(APPEND steps ${sourceStep})

    # What the bytes were made with, so that a rebuilder can see why theirs
    # might differ.
    set(buildinfo ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}.buildinfo)
    get_property(tools TARGET release PROPERTY QUORVANE_TOOLS)
    set(toolArguments)
    # The host's compiler and C library, and what writes the archives and
    # the packages.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.so
        OUTPUT_VARIABLE hostLibrary OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    find_package(Git QUIET)
    find_program(QUORVANE_DPKG_DEB dpkg-deb)
    find_program(QUORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
    find_program(QUORVANE_FILE file)
    foreach(tool ${CMAKE_CXX_COMPILER} ${hostLibrary} ${CMAKE_STRIP} ${CMAKE_OBJCOPY}
            ${CMAKE_COMMAND} ${Python3_EXECUTABLE} ${QUORVANE_DPKG} ${QUORVANE_DPKG_DEB}
            ${QUORVANE_DPKG_SHLIBDEPS} ${QUORVANE_FILE} ${QUORVANE_GZIP} ${GIT_EXECUTABLE} ${tools})
        list(APPEND toolArguments --tool ${tool})
    endforeach()
    # Every file of the release before it, checked in it.
    set(artifactArguments)
    foreach(name ${names})
        list(APPEND artifactArguments --artifact ${name})
    endforeach()
    list(APPEND names ${buildinfo})
    list(APPEND steps COMMAND ${Python3_EXECUTABLE} ${QUORVANE_RELEASE_TOOLS}/buildinfo.py
        ${folder}/${buildinfo} --version ${PROJECT_VERSION} --epoch-file ${QUORVANE_SOURCE_DATE_FILE}
        --sources ${PROJECT_SOURCE_DIR} --release ${folder} ${artifactArguments} ${toolArguments})

    list(JOIN names "\n" contents)
    file(CONFIGURE OUTPUT ${QUORVANE_RELEASE_CONTENTS} CONTENT "${contents}\n" @ONLY)
    list(APPEND steps COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder}
        -DCONTENTS=${QUORVANE_RELEASE_CONTENTS} -P ${QUORVANE_RELEASE_TOOLS}/checksums.cmake)
    # The key is read when the target is built, from the environment, so
    # that it is written into no file of the build.
    list(APPEND steps COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DWORK=${CMAKE_BINARY_DIR}/release-signing
        -P ${QUORVANE_RELEASE_TOOLS}/sign.cmake)
    add_custom_command(TARGET release POST_BUILD ${steps} VERBATIM)
    add_dependencies(release quorvane_source_date)
endfunction()

# Names a tool (a path) or a Debian package (name:architecture) that the
# release's files are made with, for its build record, which adds what they
# depend on.
function(quorvane_release_tool)
    set_property(TARGET release APPEND PROPERTY QUORVANE_TOOLS ${ARGN})
endfunction()
