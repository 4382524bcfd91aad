# SPDX-License-Identifier: MIT
# The installation, and the Debian package of the same files, with what the
# other platforms' entries install. Every folder is rwxr-xr-x whatever the
# umask, as Debian's policy asks and so that the bytes do not depend on it.
set(permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${permissions})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${permissions})

# The dynamic program, or, asked for, the static one on musl with its licence.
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

# The Debian package's own files: the program (component debian), stripped
# as Debian strips, of the compiler's name too; and what every
# architecture's package holds (debian-files, debian/debian.py says what).
install(TARGETS quorvane_dynamic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    COMPONENT debian EXCLUDE_FROM_ALL)
install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorvane\")"
    COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_PACKAGE_CONTACT "The Quorvane developers <quorvane@users.invalid>")
set(debian ${PROJECT_BINARY_DIR}/debian)
set(debianFiles quorvane.1.gz changelog.gz copyright lintian-overrides)
list(TRANSFORM debianFiles PREPEND ${debian}/)
find_program(QUORVANE_GZIP gzip REQUIRED)
if(QUORVANE_WEB_FOLDER)
    set(web --web)
endif()
file(GLOB debianSources LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/*)
if(QUORVANE_PYTHON)
    add_custom_command(OUTPUT ${debianFiles}
        COMMAND ${QUORVANE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/debian/debian.py ${PROJECT_SOURCE_DIR}
                ${debian} ${PROJECT_VERSION} ${CPACK_PACKAGE_CONTACT} ${QUORVANE_GZIP} ${web}
        DEPENDS ${debianSources} ${PROJECT_SOURCE_DIR}/docs/quorvane.1 ${PROJECT_SOURCE_DIR}/docs/changelog
            ${PROJECT_SOURCE_DIR}/LICENSE VERBATIM)
    add_custom_target(quorvane_debian_files ALL DEPENDS ${debianFiles})
endif()
install(FILES ${debian}/quorvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT debian-files EXCLUDE_FROM_ALL)
install(FILES ${debian}/changelog.gz ${debian}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT debian-files EXCLUDE_FROM_ALL)
install(FILES ${debian}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME quorvane COMPONENT debian-files EXCLUDE_FROM_ALL)

# One package of the default component (what every installation holds), the
# Debian files and the program, from one project entry, so that cpack brings
# the build up to date once; dpkg-shlibdeps reads off its dependencies.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/debian/description)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_COMPONENTS_ALL ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME} debian-files debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL_IN_ONE_PACKAGE ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The release's archive of the host's program, and its Debian package.
if(QUORVANE_MUSL)
    quorvane_release(FILES ${QUORVANE_POSIX_ARCHIVE})
    add_dependencies(release quorvane_posix_archive)
    quorvane_release(TOOLS ${QUORVANE_MUSL_SPECS})
else()
    quorvane_release(MISSING "musl for the host's program (musl-dev, which tools/install-test-tools.sh installs)")
endif()
if(QUORVANE_DEBIAN_ARCHITECTURE)
    quorvane_release(PACKAGES ${PROJECT_BINARY_DIR}/CPackConfig.cmake)
else()
    quorvane_release(MISSING "dpkg, which says the Debian architecture of the Debian packages")
endif()
