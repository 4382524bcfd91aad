# SPDX-License-Identifier: MIT
# QUORVANE.COM, the DOS program (CMakeLists.txt beside this file), in
# <build>/dos with the zip for DOS users; installed, the Debian package
# included, in share/quorvane.
quorvane_add_platform(dos TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake)
if(QUORVANE_DOS_FOLDER)
    quorvane_release(FILES ${QUORVANE_DOS_FOLDER}/quorvane-${PROJECT_VERSION}-dos.zip)
    quorvane_install_from_platform(${CMAKE_INSTALL_DATADIR}/quorvane ${QUORVANE_DOS_FOLDER}/QUORVANE.COM)
endif()
