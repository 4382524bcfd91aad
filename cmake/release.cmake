# The release: every file a user downloads, gathered into <build>/release/
# by `cmake --build build --target release`, with SHA256SUMS over them. Two
# builds of one commit, in any two folders of one machine, make the same
# bytes: every archive is dated at the last commit's time and holds its
# entries in sorted order, owned by root, with fixed modes and no other trace
# of the build (cmake/release/archive.py); no object holds the folders it was
# built in (cmake/policy.cmake); the Debian packages are dated the same way.
#
# Included before the platforms: each adds what it ships with
# quorvane_release_add; quorvane_add_release(), called after all of them,
# makes the target.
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
    add_custom_target(quorvane_source_date
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                -DOUTPUT=${QUORVANE_SOURCE_DATE_FILE} -P ${QUORVANE_RELEASE_TOOLS}/source-date.cmake
        BYPRODUCTS ${QUORVANE_SOURCE_DATE_FILE}
        VERBATIM)
endif()

# Adds the command that writes the archive OUTPUT (a .zip or a .tar.gz) of
# FILES, given as FILE=NAME pairs, inside the folder FOLDER if given; DEPENDS
# names what the files are made by. Without Python 3 no archive can be made:
# the result variable CAN_ARCHIVE (FALSE then) says whether it was added.
set(QUORVANE_CAN_ARCHIVE ${Python3_Interpreter_FOUND})
function(quorvane_archive output)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "FILES;DEPENDS")
    get_filename_component(name ${output} NAME)
    if(NOT QUORVANE_CAN_ARCHIVE)
        message(STATUS "No Python 3, so ${name} is not made")
        return()
    endif()
    if(name MATCHES "\\.zip$")
        set(format zip)
    else()
        set(format tar.gz)
    endif()
    set(folder)
    if(arg_FOLDER)
        set(folder --folder ${arg_FOLDER})
    endif()
    set(sources)
    foreach(entry ${arg_FILES})
        string(REGEX REPLACE "=[^=]*$" "" source ${entry})
        list(APPEND sources ${source})
    endforeach()
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${Python3_EXECUTABLE} ${QUORVANE_RELEASE_TOOLS}/archive.py ${format} ${output}
                ${QUORVANE_SOURCE_DATE_FILE} ${folder} ${arg_FILES}
        DEPENDS ${sources} ${arg_DEPENDS} quorvane_source_date ${QUORVANE_SOURCE_DATE_FILE}
            ${QUORVANE_RELEASE_TOOLS}/archive.py
        COMMENT "Writing ${name}"
        VERBATIM)
endfunction()

# Puts FILE into the release as it is; TARGET is the target that makes it.
function(quorvane_release_add file)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TARGET" "")
    set_property(GLOBAL APPEND PROPERTY QUORVANE_RELEASE_FILES ${file})
    set_property(GLOBAL APPEND PROPERTY QUORVANE_RELEASE_TARGETS ${arg_TARGET})
endfunction()

# Adds the commands that make FOLDER/quorvane-<version>-<system>-<machine>.tar.gz
# (system as `uname -s` says it, in lower case; machine the name its users
# know it by), the archive of a POSIX program for users of that machine: the
# program PROGRAM, stripped by STRIP, its manual page and the licence, in a
# folder named as the archive. The result variable ARCHIVE holds its path,
# empty when no archive can be made; TARGET is the target that will make it,
# for the release.
function(quorvane_posix_archive system machine)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "PROGRAM;STRIP;FOLDER;TARGET" "")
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
            ${PROJECT_SOURCE_DIR}/LICENSE=LICENSE)
    quorvane_release_add(${arg_FOLDER}/${name}.tar.gz TARGET ${arg_TARGET})
    set(ARCHIVE ${arg_FOLDER}/${name}.tar.gz PARENT_SCOPE)
endfunction()

# The Debian package of a program cross-compiled for the Debian architecture
# ARCHITECTURE: the package the build's CPack configuration makes
# (cmake/install.cmake), with PROGRAM (dynamically linked, stripped) in place
# of the host's, the dependencies read off it in its C library's folder
# LIBRARIES, part of the release. `cpack --config CPackConfig-<architecture>.cmake`
# makes it by hand.
function(quorvane_cross_debian_package architecture)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM;LIBRARIES" "")
    install(PROGRAMS ${arg_PROGRAM} DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT debian-${architecture} EXCLUDE_FROM_ALL)
    set(config ${CMAKE_BINARY_DIR}/CPackConfig-${architecture}.cmake)
    file(WRITE ${config}
        "include(${CMAKE_BINARY_DIR}/CPackConfig.cmake)\n"
        "set(CPACK_COMPONENTS_ALL ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME} debian-files debian-${architecture})\n"
        "set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${architecture})\n"
        "set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${arg_LIBRARIES})\n")
    quorvane_release_debian_package(${architecture} CONFIG ${config})
endfunction()

# Adds a Debian package for ARCHITECTURE (Debian's name) to the release: the
# one CPack makes from CONFIG (a CPack configuration file). The packages are
# made one after another, by one command, since each run of cpack first
# brings the whole build up to date.
function(quorvane_release_debian_package architecture)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "CONFIG" "")
    set_property(GLOBAL APPEND PROPERTY QUORVANE_RELEASE_DEBIAN_PACKAGES
        "${architecture}|${arg_CONFIG}")
endfunction()

# The target `release`, of every file added above, the Debian packages, the
# sources as git exports them, and SHA256SUMS; and the variables
# QUORVANE_RELEASE_NAMES (the names of its files, SHA256SUMS aside) for the
# tests.
function(quorvane_add_release)
    set(folder ${QUORVANE_RELEASE_FOLDER})
    get_property(files GLOBAL PROPERTY QUORVANE_RELEASE_FILES)
    get_property(targets GLOBAL PROPERTY QUORVANE_RELEASE_TARGETS)
    get_property(packages GLOBAL PROPERTY QUORVANE_RELEASE_DEBIAN_PACKAGES)
    if(NOT QUORVANE_CAN_ARCHIVE)
        add_custom_target(release
            COMMAND ${CMAKE_COMMAND} -E echo "The release needs Python 3, which was not found"
            COMMAND ${CMAKE_COMMAND} -E false
            VERBATIM)
        return()
    endif()

    set(names)
    set(steps COMMAND ${CMAKE_COMMAND} -E make_directory ${folder})
    foreach(file ${files})
        get_filename_component(name ${file} NAME)
        list(APPEND names ${name})
        list(APPEND steps COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder}/${name})
    endforeach()

    set(packageArguments)
    foreach(package ${packages})
        string(REPLACE "|" ";" package "${package}")
        list(GET package 0 architecture)
        list(GET package 1 config)
        set(name ${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_${architecture}.deb)
        list(APPEND names ${name})
        list(APPEND packageArguments "${config}|${name}")
    endforeach()
    if(packages)
        string(REPLACE ";" "," packageArguments "${packageArguments}")
        list(APPEND steps COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND}
            -DPACKAGES=${packageArguments} -DWORK=${CMAKE_BINARY_DIR}/release-packages
            -DEPOCH_FILE=${QUORVANE_SOURCE_DATE_FILE} -DFOLDER=${folder}
            -P ${QUORVANE_RELEASE_TOOLS}/debian-packages.cmake)
    endif()

    # The sources of the commit the release is built from; a copy that is no
    # git checkout (such as those sources unpacked) makes the rest alone.
    find_package(Git QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --git-dir
        RESULT_VARIABLE notCheckout OUTPUT_QUIET ERROR_QUIET)
    if(GIT_EXECUTABLE AND notCheckout EQUAL 0)
        set(sourceName ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-source)
        list(APPEND names ${sourceName}.tar.gz)
        list(APPEND steps COMMAND ${Python3_EXECUTABLE} ${QUORVANE_RELEASE_TOOLS}/archive.py source
            ${folder}/${sourceName}.tar.gz ${QUORVANE_SOURCE_DATE_FILE}
            --folder ${sourceName} ${PROJECT_SOURCE_DIR})
    else()
        message(STATUS "Release: ${PROJECT_SOURCE_DIR} is no git checkout, so the release holds no source archive")
    endif()

    list(JOIN names "|" joined)
    list(APPEND steps COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DNAMES=${joined}
        -P ${QUORVANE_RELEASE_TOOLS}/checksums.cmake)
    add_custom_target(release ${steps}
        DEPENDS quorvane_source_date ${files}
        COMMENT "Gathering the release in ${folder}"
        VERBATIM)
    list(REMOVE_DUPLICATES targets)
    add_dependencies(release quorvane_source_date ${targets})
    set(QUORVANE_RELEASE_NAMES ${names} PARENT_SCOPE)
endfunction()
