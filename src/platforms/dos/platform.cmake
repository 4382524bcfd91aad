# SPDX-License-Identifier: MIT
# QUORVANE.COM and the zip for DOS users (CMakeLists.txt beside this file);
# installed, the Debian package included, in share/quorvane.
quorvane_add_platform(dos TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake
    RELEASE quorvane-${PROJECT_VERSION}-dos.zip INSTALL ${CMAKE_INSTALL_DATADIR}/quorvane QUORVANE.COM)
