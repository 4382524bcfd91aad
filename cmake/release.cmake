# SPDX-License-Identifier: MIT
# The release: every file a user downloads, gathered into <build>/release/
# by `cmake --build build --target release`, with SHA256SUMS over them. Two
# builds of one commit, in any two folders of one machine, make the same
# bytes (cmake/archive.cmake, cmake/policy.cmake); the Debian packages are
# dated the same way. The platforms' entries add what they ship to the
# target's properties (quorvane_release_add, quorvane_release_debian_package)
# and quorvane_add_release(), called after all of them, gives it its steps.
# Where this build cannot make all of it (quorvane_release_missing), the
# target stops and names what is missing, rather than leave files out.
set(QUORVANE_RELEASE_FOLDER ${CMAKE_BINARY_DIR}/release)
# The names of its files, SHA256SUMS aside, one a line, for the tests.
set(QUORVANE_RELEASE_CONTENTS ${CMAKE_BINARY_DIR}/release-contents.txt)
add_custom_target(release COMMENT "Gathering the release in ${QUORVANE_RELEASE_FOLDER}")

function(quorvane_release_missing what)
    string(REPLACE ";" "," what "${what}")
    set_property(TARGET release APPEND PROPERTY QUORVANE_MISSING "${what}")
endfunction()
# FILE goes into the release as it is; the release depends on what makes it.
function(quorvane_release_add file)
    set_property(TARGET release APPEND PROPERTY QUORVANE_FILES ${file})
endfunction()
# A Debian package for ARCHITECTURE (Debian's name), which cpack makes from
# the CPack configuration file CONFIG.
function(quorvane_release_debian_package architecture config)
    set_property(TARGET release APPEND PROPERTY QUORVANE_DEBIAN_CONFIGS ${config})
    set_property(TARGET release APPEND PROPERTY QUORVANE_DEBIAN_ARCHITECTURES ${architecture})
endfunction()
# A tool (a path) the release's files are made with, for its build record.
function(quorvane_release_tool)
    set_property(TARGET release APPEND PROPERTY QUORVANE_TOOLS ${ARGN})
endfunction()

# The release holds its sources as git exports them, from the commit of a
# checkout of its own. An export of that archive (git filled in the files
# marked export-subst in .gitattributes) is none, even unpacked inside
# another project's repository: its rebuild names the archive it unpacked,
# which the release then holds as it is, once the build has found that every
# file in it is the one it builds from.
set(QUORVANE_SOURCE_ARCHIVE "" CACHE FILEPATH
    "The source archive these sources were unpacked from, for a rebuild of the release")
find_package(Git QUIET)
execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE topLevel OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
file(REAL_PATH "${PROJECT_SOURCE_DIR}" sources)
file(READ ${QUORVANE_RELEASE_TOOLS}/source-date-epoch exportedDate)
set(QUORVANE_OWN_CHECKOUT FALSE)
if(topLevel AND NOT exportedDate MATCHES "^[0-9]+")
    file(REAL_PATH "${topLevel}" topLevel)
    if(topLevel STREQUAL sources)
        set(QUORVANE_OWN_CHECKOUT TRUE)
    endif()
endif()
if(NOT QUORVANE_OWN_CHECKOUT AND NOT QUORVANE_SOURCE_ARCHIVE)
    quorvane_release_missing("the source archive: ${PROJECT_SOURCE_DIR} is no git checkout of its own, so a rebuild names the archive it unpacked (-DQUORVANE_SOURCE_ARCHIVE=<file>)")
endif()
if(NOT QUORVANE_CAN_ARCHIVE)
    quorvane_release_missing("Python 3, which writes the archives")
endif()

# The steps: every file added, the Debian packages, the sources, the build
# record (what the bytes were made with, so that a rebuilder can see why
# theirs might differ), SHA256SUMS, and its signature given a minisign
# secret key in QUORVANE_MINISIGN_KEY when the target is built: read from the
# environment then, so that it is written into no file of the build.
function(quorvane_add_release)
    set(folder ${QUORVANE_RELEASE_FOLDER})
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
    get_property(files TARGET release PROPERTY QUORVANE_FILES)
    get_property(configs TARGET release PROPERTY QUORVANE_DEBIAN_CONFIGS)
    get_property(names TARGET release PROPERTY QUORVANE_DEBIAN_ARCHITECTURES)
    list(TRANSFORM names PREPEND ${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}_)
    list(TRANSFORM names APPEND .deb)
    get_property(tools TARGET release PROPERTY QUORVANE_TOOLS)
    set(release ${Python3_EXECUTABLE} ${QUORVANE_RELEASE_TOOLS}/release.py)
    set(archive ${Python3_EXECUTABLE} ${QUORVANE_RELEASE_TOOLS}/archive.py)

    set(steps COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder})
    foreach(file ${files})
        cmake_path(GET file FILENAME name)
        list(APPEND names ${name})
        list(APPEND steps COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder}/${name})
    endforeach()
    list(APPEND steps COMMAND ${release} packages ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}/release-packages
        ${QUORVANE_SOURCE_DATE_FILE} ${folder} ${configs})

    set(sourceName ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-source)
    list(APPEND names ${sourceName}.tar.gz)
    if(QUORVANE_OWN_CHECKOUT)
        list(APPEND steps COMMAND ${archive} source ${folder}/${sourceName}.tar.gz
            ${QUORVANE_SOURCE_DATE_FILE} --folder ${sourceName} ${PROJECT_SOURCE_DIR})
    else()
        list(APPEND steps COMMAND ${archive} unpacked ${folder}/${sourceName}.tar.gz
            ${QUORVANE_SOURCE_DATE_FILE} --folder ${sourceName} ${QUORVANE_SOURCE_ARCHIVE}
            ${PROJECT_SOURCE_DIR})
    endif()

    # The host's compiler and C library, and what writes the archives and
    # the packages, besides what the platforms were made with.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.so
        OUTPUT_VARIABLE hostLibrary OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    find_program(QUORVANE_DPKG dpkg)
    find_program(QUORVANE_DPKG_DEB dpkg-deb)
    find_program(QUORVANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
    find_program(QUORVANE_FILE file)
    set(buildinfo ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}.buildinfo)
    set(record ${folder}/${buildinfo} --version ${PROJECT_VERSION}
        --epoch-file ${QUORVANE_SOURCE_DATE_FILE} --sources ${PROJECT_SOURCE_DIR} --release ${folder})
    foreach(name ${names})
        list(APPEND record --artifact ${name})
    endforeach()
    foreach(tool ${CMAKE_CXX_COMPILER} ${hostLibrary} ${CMAKE_STRIP} ${CMAKE_OBJCOPY}
            ${CMAKE_COMMAND} ${Python3_EXECUTABLE} ${QUORVANE_DPKG} ${QUORVANE_DPKG_DEB}
            ${QUORVANE_DPKG_SHLIBDEPS} ${QUORVANE_FILE} ${QUORVANE_GZIP} ${GIT_EXECUTABLE} ${tools})
        list(APPEND record --tool ${tool})
    endforeach()
    list(APPEND names ${buildinfo})
    list(APPEND steps COMMAND ${Python3_EXECUTABLE} ${QUORVANE_RELEASE_TOOLS}/buildinfo.py ${record})

    list(JOIN names "\n" contents)
    file(CONFIGURE OUTPUT ${QUORVANE_RELEASE_CONTENTS} CONTENT "${contents}\n" @ONLY)
    add_custom_command(TARGET release POST_BUILD ${steps}
        COMMAND ${release} checksums ${folder} ${QUORVANE_RELEASE_CONTENTS}
        COMMAND ${release} sign ${folder} ${CMAKE_BINARY_DIR}/release-signing
        VERBATIM)
    add_dependencies(release quorvane_source_date)
endfunction()
