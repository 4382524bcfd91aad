# SPDX-License-Identifier: MIT
quorvane_add_platform(dos TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake
    RELEASE quorvane-${PROJECT_VERSION}-dos.zip INSTALL ${CMAKE_INSTALL_DATADIR}/quorvane QUORVANE.COM)
