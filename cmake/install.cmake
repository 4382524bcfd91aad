# What `cmake --install` puts under the prefix, and the Debian package that
# CPack makes of the same files: the host program's files here, each other
# platform's from its entry (src/platforms/*/platform.cmake). Included at the end of the
# top-level list, so that every target is known by then.

# Every folder the installation or a Debian package makes is rwxr-xr-x,
# whatever the builder's umask, as Debian's policy asks and so that the
# packages' bytes do not depend on it.
set(QUORVANE_FOLDER_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${QUORVANE_FOLDER_PERMISSIONS})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${QUORVANE_FOLDER_PERMISSIONS})

# Installed from a build, the program is the static one, which starts fastest
# and runs on any Linux of its architecture, and the manual page is its
# source, as man reads it.
install(TARGETS quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT standalone)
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
set(debianFiles "${PROJECT_SOURCE_DIR}/docs/quorvane.1|${CMAKE_INSTALL_MANDIR}/man1"
                "${PROJECT_SOURCE_DIR}/docs/changelog|${CMAKE_INSTALL_DATADIR}/doc/quorvane")
set(compressedFiles)
foreach(entry IN LISTS debianFiles)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 source)
    list(GET entry 1 destination)
    cmake_path(GET source FILENAME name)
    if(QUORVANE_GZIP)
        set(copy ${PROJECT_BINARY_DIR}/debian/${name})
        add_custom_command(OUTPUT ${copy}.gz
            COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
            COMMAND ${QUORVANE_GZIP} -9nf ${copy}
            DEPENDS ${source} VERBATIM)
        list(APPEND compressedFiles ${copy}.gz)
        install(FILES ${copy}.gz DESTINATION ${destination} COMPONENT debian-files EXCLUDE_FROM_ALL)
    else()
        install(FILES ${source} DESTINATION ${destination} COMPONENT debian-files EXCLUDE_FROM_ALL)
    endif()
endforeach()
if(QUORVANE_GZIP)
    add_custom_target(quorvane_debian_files ALL DEPENDS ${compressedFiles})
else()
    message(STATUS "gzip not found: the Debian package gets its manual page and changelog uncompressed")
endif()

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

# Debian looks for the licence under this name; elsewhere it does no harm.
# It holds Quorvane's licence and, in full, the licence of every other
# project's work a platform installs beside it (QUORVANE_BUNDLED_LICENSES:
# "what and where|licence file"), as those licences and Debian ask.
set(copyrightFile ${PROJECT_SOURCE_DIR}/LICENSE)
if(QUORVANE_BUNDLED_LICENSES)
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE copyrightText)
    set(copyrightSources ${PROJECT_SOURCE_DIR}/LICENSE)
    foreach(entry IN LISTS QUORVANE_BUNDLED_LICENSES)
        string(REGEX REPLACE "\\|.*$" "" what "${entry}")
        string(REGEX REPLACE "^.*\\|" "" licence "${entry}")
        file(READ ${licence} licenceText)
        string(APPEND copyrightText "\n-----\n\nThis installation also holds ${what}, under this licence:\n\n${licenceText}")
        list(APPEND copyrightSources ${licence})
    endforeach()
    set(copyrightFile ${PROJECT_BINARY_DIR}/copyright)
    file(CONFIGURE OUTPUT ${copyrightFile} CONTENT "${copyrightText}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${copyrightSources})
endif()
install(FILES ${copyrightFile}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvane RENAME copyright COMPONENT standalone)

set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_CONTACT "The Quorvane developers <quorvane@users.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvane converts an unsigned 16-bit number (0 to 65535) between decimal,
hexadecimal (suffix H) and binary (suffix B), at a prompt or in one shot from
the command line, in the manner of a small DOS utility. Switches choose the
notations shown. It reads from a terminal or from a pipe, so scripts can use
it, and its exit status tells whether every number was valid.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

# The Debian packages' copyright file, in Debian's machine-readable form
# (cmake/debian/copyright.in): Quorvane's licence, and that of what the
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
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvane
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
include(${CMAKE_CURRENT_LIST_DIR}/musl.cmake)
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
