# SPDX-License-Identifier: MIT
# The POSIX program's entry, in the host's build (its program is built by
# CMakeLists.txt beside this file): what `cmake --install` puts under the
# prefix, and the Debian package CPack makes of the same files, which hold
# what the other platforms' entries install; they are included before this
# one.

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
# distribution's programs are. A user's own installation may take the static
# one instead, which starts fastest and runs on any Linux of its machine; on
# musl alone, whose licence goes beside it. The manual page is its source,
# as man reads it; the licence takes the name Debian looks for.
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
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright
    COMPONENT standalone)

# The Debian package's own files (component debian-files, every
# architecture's package; component debian, this machine's program), left
# out of a plain installation. The program is stripped as Debian's own tools
# strip, of the compiler's name too; the manual page and changelog are
# compressed by gzip -9n (no name or time stamp, so every build makes the
# same bytes).
install(TARGETS quorvane_dynamic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT debian EXCLUDE_FROM_ALL)
if(CMAKE_OBJCOPY)
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorvane\")"
        COMPONENT debian EXCLUDE_FROM_ALL)
endif()
find_program(QUORVANE_GZIP gzip)
foreach(source docs/quorvane.1 docs/changelog)
    cmake_path(GET source FILENAME name)
    set(destination ${CMAKE_INSTALL_DOCDIR})
    if(name MATCHES "\\.1$")
        set(destination ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
    set(file ${PROJECT_SOURCE_DIR}/${source})
    if(QUORVANE_GZIP)
        set(file ${PROJECT_BINARY_DIR}/debian/${name}.gz)
        add_custom_command(OUTPUT ${file}
            COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_BINARY_DIR}/debian/${name}
            COMMAND ${QUORVANE_GZIP} -9nf ${PROJECT_BINARY_DIR}/debian/${name}
            DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
        add_custom_target(quorvane_debian_${name} ALL DEPENDS ${file})
    endif()
    install(FILES ${file} DESTINATION ${destination} COMPONENT debian-files EXCLUDE_FROM_ALL)
endforeach()

# The tags lintian still gives, with the reasons they do not apply; the web
# page's only when the package holds the page, as lintian would name an
# override that silences nothing.
set(overrides ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides)
if(QUORVANE_WEB_FOLDER)
    file(READ ${overrides} text)
    file(READ ${overrides}-web webText)
    set(overrides ${PROJECT_BINARY_DIR}/debian/lintian-overrides)
    file(CONFIGURE OUTPUT ${overrides} CONTENT "${text}${webText}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides-web)
endif()
install(FILES ${overrides} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quorvane
    COMPONENT debian-files EXCLUDE_FROM_ALL)

# The Debian packages' copyright file, in Debian's machine-readable form
# (debian/copyright.in): Quorvane's licence, and that of what the compiler
# links into the program. The holder and the licence's text are LICENSE's.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE holder REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright (\\(c\\) )?" "" QUORVANE_COPYRIGHT "${holder}")
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^[^\n]*\n\n[^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " QUORVANE_MIT_TEXT " ${licence}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "The Quorvane developers <quorvane@users.invalid>")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT debian-files EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane converts an unsigned 16-bit number (0 to 65535) between decimal,
hexadecimal (suffix H) and binary (suffix B), at a prompt or in one shot from
the command line, in the manner of a small DOS utility. Switches choose the
notations shown. It reads from a terminal or from a pipe, so scripts can use
it, and its exit status tells whether every number was valid.")
set(CPACK_STRIP_FILES ON)
# One package of the default component (what every installation holds) and
# the Debian files, installed from one project entry, so that cpack brings
# the build up to date once rather than once per component.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_COMPONENTS_ALL ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME} debian-files debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL_IN_ONE_PACKAGE ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are read off the program as linked, by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The release's archive of the host's program, and its Debian package.
if(QUORVANE_MUSL)
    quorvane_release_add(${QUORVANE_POSIX_ARCHIVE})
    add_dependencies(release quorvane_posix_archive)
    quorvane_release_tool(${QUORVANE_MUSL_SPECS})
else()
    quorvane_release_missing("musl for the host's program (musl-dev; tools/install-test-tools.sh installs it)")
endif()
if(QUORVANE_DEBIAN_ARCHITECTURE)
    quorvane_release_debian_package(${QUORVANE_DEBIAN_ARCHITECTURE} ${PROJECT_BINARY_DIR}/CPackConfig.cmake)
else()
    quorvane_release_missing("dpkg, which says the Debian architecture of the Debian packages")
endif()
