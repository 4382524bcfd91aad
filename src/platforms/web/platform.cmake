# SPDX-License-Identifier: MIT
list(TRANSFORM QUORVANE_WEB_PAGE PREPEND page/ OUTPUT_VARIABLE files)
quorvane_add_platform(web TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake REQUIRES wasm-ld wasm-opt python3
    RELEASE quorvane-${PROJECT_VERSION}-web.zip INSTALL ${CMAKE_INSTALL_DATADIR}/quorvane/web ${files})
