# SPDX-License-Identifier: MIT
# The web page (CMakeLists.txt beside this file), in <build>/web/page with
# its zip in <build>/web; installed, the Debian package included, in
# share/quorvane/web.
quorvane_add_platform(web TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake REQUIRES wasm-ld wasm-opt python3)
if(QUORVANE_WEB_FOLDER)
    quorvane_release(FILES ${QUORVANE_WEB_FOLDER}/quorvane-${PROJECT_VERSION}-web.zip)
    set(files program.js ${QUORVANE_WEB_PAGE_FILES} LICENSE.txt service-worker.js)
    list(TRANSFORM files PREPEND ${QUORVANE_WEB_FOLDER}/page/)
    quorvane_install_from_platform(${CMAKE_INSTALL_DATADIR}/quorvane/web ${files})
endif()
