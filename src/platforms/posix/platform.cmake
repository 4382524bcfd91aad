# SPDX-License-Identifier: MIT
# The POSIX program's entry: what `cmake --install` puts under the prefix,
# and the Debian package that CPack makes of the same files: the host
# program's files here, each other platform's from its entry
# (src/platforms/*/platform.cmake), which is included before this one. Its
# program is built by CMakeLists.txt beside this file, and needs no other
# compiler than the host's: read as a script, for the other platforms'
# needs, this entry says nothing.
if(CMAKE_SCRIPT_MODE_FILE)
    return()
endif()
include(${PROJECT_SOURCE_DIR}/cmake/musl.cmake)

# Every folder the installation or a Debian package makes is rwxr-xr-x,
# whatever the builder's umask, as Debian's policy asks and so that the
# packages' bytes do not depend on it.
set(QUORVANE_FOLDER_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${QUORVANE_FOLDER_PERMISSIONS})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${QUORVANE_FOLDER_PERMISSIONS})

# Where the packager names no folder for the documentation, it is named as
# the package is, in lower case.
if("$CACHE{CMAKE_INSTALL_DOCDIR}" STREQUAL "")
    set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvane)
endif()

# Installed from a build, the program is the dynamic one, hardened as a
# distribution's programs are, on the system's C library, whose updates
# reach it. A user's own installation may take the static one instead, which
# starts fastest and runs on any Linux of its architecture; on musl alone,
# whose licence goes beside it. The manual page is its source, as man reads it.
option(QUORVANE_INSTALL_STATIC "Install the static program, on musl, rather than the dynamic one" OFF)
set(installedProgram quorvane_dynamic)
if(QUORVANE_INSTALL_STATIC AND QUORVANE_MUSL)
    set(installedProgram quorvane)
    install(FILES ${QUORVANE_MUSL_COPYRIGHT} DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME LICENSE.musl COMPONENT standalone)
elseif(QUORVANE_INSTALL_STATIC)
    message(STATUS "No musl: the dynamic program is installed, not a static one on glibc")
endif()
install(TARGETS ${installedProgram} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT standalone)
install(FILES ${PROJECT_SOURCE_DIR}/docs/quorvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT standalone)

# The Debian package takes the dynamically linked twin instead: linked against
# the system's C library, it gets that library's security and bug fixes with
# the system's updates, as Debian's policy asks of every program, and it still
# starts as fast as the system's own tools. Its manual page and changelog go
# in compressed by gzip -9n (no name or time stamp, so every build makes the
# same bytes). These rules are left out of a plain installation; the files
# beside the program (component debian-files) are those of every package,
# the cross-compiled platforms' too (src/platforms/linux/platform.cmake).
install(TARGETS quorvane_dynamic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT debian EXCLUDE_FROM_ALL)
# Stripped as Debian's own tools strip, of the compiler's name too.
if(CMAKE_OBJCOPY)
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorvane\")"
        COMPONENT debian EXCLUDE_FROM_ALL)
endif()
find_program(QUORVANE_GZIP gzip)
if(NOT QUORVANE_GZIP)
    message(STATUS "gzip not found: the Debian package gets its manual page and changelog uncompressed")
endif()
# Installs SOURCE into DESTINATION, for the Debian package alone; compressed
# where gzip is there.
function(quorvane_debian_file source destination)
    if(NOT QUORVANE_GZIP)
        install(FILES ${source} DESTINATION ${destination} COMPONENT debian-files EXCLUDE_FROM_ALL)
        return()
    endif()
    cmake_path(GET source FILENAME name)
    set(copy ${PROJECT_BINARY_DIR}/debian/${name})
    add_custom_command(OUTPUT ${copy}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
        COMMAND ${QUORVANE_GZIP} -9nf ${copy}
        DEPENDS ${source} VERBATIM)
    add_custom_target(quorvane_debian_${name} ALL DEPENDS ${copy}.gz)
    install(FILES ${copy}.gz DESTINATION ${destination} COMPONENT debian-files EXCLUDE_FROM_ALL)
endfunction()
quorvane_debian_file(${PROJECT_SOURCE_DIR}/docs/quorvane.1 ${CMAKE_INSTALL_MANDIR}/man1)
quorvane_debian_file(${PROJECT_SOURCE_DIR}/docs/changelog ${CMAKE_INSTALL_DOCDIR})

# The tags lintian still gives, with the reasons they do not apply; the web
# page's only when the package holds the page, as lintian would name an
# override that silences nothing.
set(lintianOverrides ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides)
if(QUORVANE_WEB_PAGE)
    file(READ ${lintianOverrides} overrides)
    file(READ ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides-web webOverrides)
    set(lintianOverrides ${PROJECT_BINARY_DIR}/debian/lintian-overrides)
    file(CONFIGURE OUTPUT ${lintianOverrides} CONTENT "${overrides}${webOverrides}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides-web)
endif()
install(FILES ${lintianOverrides}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quorvane
    COMPONENT debian-files EXCLUDE_FROM_ALL)

# The installation's licence, under the name Debian looks for; elsewhere it
# does no harm. The Debian packages have theirs in Debian's own form (below).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright
    COMPONENT standalone)

set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_CONTACT "The Quorvane developers <quorvane@users.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane converts an unsigned 16-bit number (0 to 65535) between decimal,
hexadecimal (suffix H) and binary (suffix B), at a prompt or in one shot from
the command line, in the manner of a small DOS utility. Switches choose the
notations shown. It reads from a terminal or from a pipe, so scripts can use
it, and its exit status tells whether every number was valid.")

# The Debian packages' copyright file, in Debian's machine-readable form
# (debian/copyright.in): Quorvane's licence, and that of what the
# compiler links into the program. The holder and the licence's text are
# LICENSE's own.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE holder REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright (\\(c\\) )?" "" QUORVANE_COPYRIGHT "${holder}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " QUORVANE_MIT_TEXT " ${licence}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT debian-files EXCLUDE_FROM_ALL)
set(CPACK_STRIP_FILES ON)

# The package holds what every installation holds (the default component)
# and the Debian files above, but not the plain installation's own: one
# package of those components, installed from one project entry, so that
# cpack brings the build up to date once rather than once per component.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_COMPONENTS_ALL ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME} debian-files debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL_IN_ONE_PACKAGE ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are read off the program as linked (none when it is
# static), by dpkg-shlibdeps from dpkg-dev, rather than guessed here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)

# The release's archive of the host's program, on musl, with musl's
# copyright beside Quorvane's licence, and its Debian package, where dpkg is
# there to say the host's architecture.
set(hostLicences)
if(QUORVANE_MUSL)
    string(REPLACE "-specs=" "" hostSpecs "${QUORVANE_HOST_MUSL_SPECS}")
    quorvane_release_tool(${hostSpecs})
    set(hostLicences LICENSES ${QUORVANE_MUSL_COPYRIGHT}=LICENSE.musl)
else()
    quorvane_release_missing("musl for the host's program (musl-dev; tools/install-test-tools.sh installs it)")
endif()
quorvane_posix_archive(${CMAKE_SYSTEM_NAME} ${CMAKE_SYSTEM_PROCESSOR}
    PROGRAM $<TARGET_FILE:quorvane> STRIP ${CMAKE_STRIP} FOLDER ${PROJECT_BINARY_DIR}/posix
    TARGET quorvane_posix_archive ${hostLicences})
if(ARCHIVE)
    add_custom_target(quorvane_posix_archive ALL DEPENDS ${ARCHIVE})
endif()
if(QUORVANE_DEBIAN_ARCHITECTURE)
    quorvane_release_debian_package(${QUORVANE_DEBIAN_ARCHITECTURE}
        CONFIG ${PROJECT_BINARY_DIR}/CPackConfig.cmake)
else()
    quorvane_release_missing("dpkg, which says the Debian architecture of the Debian packages")
endif()
