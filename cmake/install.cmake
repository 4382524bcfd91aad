# What `cmake --install` puts under the prefix, and the Debian package that
# CPack makes of the same files. Included at the end of the top-level list, so
# that every target, the DOS program's included, is known by then.
include(GNUInstallDirs)

install(TARGETS quorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/quorvane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Debian looks for the licence under this name; elsewhere it does no harm.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvane RENAME copyright)

# The DOS program exists only when the compiler could target real mode.
if(QUORVANE_DOS_PROGRAM)
    install(FILES ${QUORVANE_DOS_PROGRAM} DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvane)
endif()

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
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are read off the program as linked (none when it is
# static), by dpkg-shlibdeps from dpkg-dev, rather than guessed here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
