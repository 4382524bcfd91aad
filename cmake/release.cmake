# SPDX-License-Identifier: MIT
# The release (docs/release.md), gathered into <build>/release/ by the
# target release, in the one step quorvane_add_release() gives it, of what
# the entries name with quorvane_release(FILES|PACKAGES|TOOLS <value>...):
# files as they are, Debian packages (each a CPack configuration that cpack
# makes one from) and, for the build record, what made them. MISSING <what>
# names what this build cannot make: the target stops rather than leave a
# file out.
set(QUORVANE_RELEASE_FOLDER ${CMAKE_BINARY_DIR}/release)
# Its files' names, SHA256SUMS aside, one a line, for the tests.
set(QUORVANE_RELEASE_CONTENTS ${CMAKE_BINARY_DIR}/release-contents.txt)
add_custom_target(release COMMENT "Gathering the release in ${QUORVANE_RELEASE_FOLDER}")
function(quorvane_release kind)
    set_property(TARGET release APPEND PROPERTY QUORVANE_${kind} ${ARGN})
endfunction()

# The release holds its sources as git exports them, from a checkout of its
# own. Sources exported so (git filled in source-date-epoch) are none, even
# inside another repository: their rebuild names the archive it unpacked.
set(QUORVANE_SOURCE_ARCHIVE "" CACHE FILEPATH
    "The source archive these sources were unpacked from, for a rebuild of the release")
find_package(Git QUIET)
set(QUORVANE_OWN_CHECKOUT FALSE)
if(QUORVANE_PYTHON)
    execute_process(COMMAND ${QUORVANE_PYTHON} ${QUORVANE_RELEASE_TOOLS}/release.py own-checkout
        ${PROJECT_SOURCE_DIR} RESULT_VARIABLE status)
    if(status EQUAL 0)
        set(QUORVANE_OWN_CHECKOUT TRUE)
    endif()
endif()
if(NOT QUORVANE_OWN_CHECKOUT AND NOT QUORVANE_SOURCE_ARCHIVE)
    quorvane_release(MISSING "the source archive: ${PROJECT_SOURCE_DIR} is no git checkout of its own, so a rebuild names the archive it unpacked (-DQUORVANE_SOURCE_ARCHIVE=<file>)")
endif()
if(NOT QUORVANE_PYTHON)
    quorvane_release(MISSING "Python 3, which writes the archives")
endif()

# The one step, release.py gather. A signing key is read from the
# environment when it runs, so that it is written into no file of the build.
function(quorvane_add_release)
    get_property(missing TARGET release PROPERTY QUORVANE_MISSING)
    if(missing)
        list(JOIN missing "\n  " missing)
        set(said ${CMAKE_BINARY_DIR}/release-missing.txt)
        file(WRITE ${said} "The release cannot be made whole by this build. Missing:\n  ${missing}\n")
        message(STATUS "Release: missing\n  ${missing}")
        add_custom_command(TARGET release POST_BUILD COMMAND ${CMAKE_COMMAND} -E cat ${said}
            COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
        return()
    endif()
    get_property(files TARGET release PROPERTY QUORVANE_FILES)
    get_property(packages TARGET release PROPERTY QUORVANE_PACKAGES)
    get_property(tools TARGET release PROPERTY QUORVANE_TOOLS)
    # For the build record: the host's compiler and C library, and what
    # writes the archives and packages, besides the platforms' tools.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.so
        OUTPUT_VARIABLE hostLibrary OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    quorvane_need(packers "The release's build record" dpkg dpkg-deb dpkg-shlibdeps file)
    set(tools ${CMAKE_CXX_COMPILER} ${hostLibrary} ${CMAKE_STRIP} ${CMAKE_OBJCOPY} ${CMAKE_COMMAND}
        ${QUORVANE_PYTHON} ${packers} ${QUORVANE_GZIP} ${GIT_EXECUTABLE} ${tools})
    list(TRANSFORM files PREPEND --file=)
    list(TRANSFORM packages PREPEND --package=)
    list(TRANSFORM tools PREPEND --tool=)
    add_custom_command(TARGET release POST_BUILD
        COMMAND ${QUORVANE_PYTHON} ${QUORVANE_RELEASE_TOOLS}/release.py gather
            ${QUORVANE_RELEASE_FOLDER} ${QUORVANE_RELEASE_CONTENTS} --version ${PROJECT_VERSION}
            --epoch-file ${QUORVANE_SOURCE_DATE_FILE} --cpack ${CMAKE_CPACK_COMMAND}
            --work ${CMAKE_BINARY_DIR} --sources ${PROJECT_SOURCE_DIR}
            --source-archive=${QUORVANE_SOURCE_ARCHIVE} ${files} ${packages} ${tools}
        VERBATIM)
    add_dependencies(release quorvane_source_date)
endfunction()
