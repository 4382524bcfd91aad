# SPDX-License-Identifier: MIT
# The web page: the core, unchanged, compiled by clang for 32-bit
# WebAssembly, with a console that talks to the page. binaryen's Asyncify pass
# lets the program's reads wait for keys without blocking the browser. The
# page lands in <build>/web/, which holds nothing else, so that the folder can
# be copied to a static host as it is: index.html, its script and style, its
# icon, the program (base64 in program.js, so that the page also works opened
# from a file, where a browser refuses to fetch a .wasm) and Quorvane's
# licence; all of it is Quorvane's own, and needs nothing from npm. The
# program's objects and the bare quorvane.wasm stay in <build>/web-program/.
# QUORVANE_WEB_PAGE holds the path of index.html once the page is part of the
# build. The page is also packed, in a folder of its own, as
# quorvane-VERSION-web.zip in <build>/web-program/ (QUORVANE_WEB_ZIP), and
# installed, the Debian package included, in share/quorvane/web/.
find_program(QUORVANE_WASM_LD NAMES wasm-ld wasm-ld-16 wasm-ld-15 wasm-ld-14 DOC "lld's linker of WebAssembly programs, which clang calls")
find_program(QUORVANE_WASM_OPT NAMES wasm-opt DOC "binaryen's optimiser, which adds the Asyncify pass")
find_program(QUORVANE_BASE64 NAMES base64 DOC "Encodes the program for the page")

set(webOutput ${CMAKE_BINARY_DIR}/web)
set(wasmOutput ${CMAKE_BINARY_DIR}/web-program)
set(webPageSources ${PROJECT_SOURCE_DIR}/src/platforms/web/page)
# The host's side of the program's waits, shared with the Node.js package.
set(wasmHostScript ${PROJECT_SOURCE_DIR}/src/host/wasm/asyncify.js)
set(QUORVANE_WASM_PROGRAM ${wasmOutput}/quorvane.wasm)
set(programScript ${webOutput}/program.js)

# The page's own files, all Quorvane's, with Quorvane's licence beside them.
set(pageSources
    ${webPageSources}/index.html ${webPageSources}/page.js
    ${webPageSources}/favicon.svg ${webPageSources}/manifest.json ${webPageSources}/icon-192.png
    ${webPageSources}/icon-512.png ${webPageSources}/icon-maskable.png)
set(pageFiles ${pageSources})
list(TRANSFORM pageFiles REPLACE "^.*/" ${webOutput}/)
list(APPEND pageFiles ${webOutput}/LICENSE.txt)
# The service worker keeps every file the page loads, for use offline
# (src/platforms/web/service-worker.cmake).
set(serviceWorker ${webOutput}/service-worker.js)
set(keptFiles ${programScript} ${pageFiles})
list(FILTER keptFiles EXCLUDE REGEX "/LICENSE\\.txt$")
set(keptNames ${keptFiles})
list(TRANSFORM keptNames REPLACE "^.*/" "")
list(APPEND pageFiles ${serviceWorker})
set(webFolder quorvane-${PROJECT_VERSION}-web)

quorvane_add_platform(web
    TITLE "Web page"
    TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake
    REQUIRES QUORVANE_WASM_LD QUORVANE_WASM_OPT QUORVANE_BASE64
    # How it is compiled and linked: CMakeLists.txt beside this file.
    PROGRAMS quorvane-linked.wasm
    FOLDER web-program
    ARTIFACTS ${programScript} ${pageFiles}
    ZIP ${webFolder}.zip ZIP_FOLDER ${webFolder} ZIP_FILES ${programScript} ${pageFiles}
    INSTALL ${programScript} ${pageFiles} INSTALL_TO ${CMAKE_INSTALL_DATADIR}/quorvane/web
    SIZE ${QUORVANE_WASM_PROGRAM}
    TESTS tests/web
    # Built with clang's wasm-ld and binaryen's wasm-opt; tested in Chromium
    # driven by Debian's Selenium, beside the native program in tmux, with
    # axe-core from npm; in Firefox ESR driven by puppeteer-core (npm) over
    # WebDriver BiDi; in WebKitGTK's MiniBrowser driven by Selenium through
    # WebKitWebDriver, on Xvfb's screen.
    NEEDS clang++ clang  wasm-ld lld  wasm-opt binaryen  npm npm  chromium chromium
        chromedriver chromium-driver  tmux tmux
        /usr/lib/python3/dist-packages/selenium python3-selenium
        firefox-esr firefox-esr  WebKitWebDriver webkit2gtk-driver  Xvfb xvfb)
if(NOT QUORVANE_WEB_LINKED)
    return()
endif()

# Only the page's read can set the stack aside; everything on the way to it
# is made resumable, nothing else.
add_custom_command(
    OUTPUT ${QUORVANE_WASM_PROGRAM}
    COMMAND ${QUORVANE_WASM_OPT} ${QUORVANE_WEB_LINKED} --asyncify
            --pass-arg=asyncify-imports@page.readByte -Oz
            --strip-debug --strip-producers -o ${QUORVANE_WASM_PROGRAM}
    DEPENDS ${QUORVANE_WEB_LINKED}
    COMMENT "Making the WebAssembly program's reads resumable"
    VERBATIM)
file(MAKE_DIRECTORY ${webOutput})
add_custom_command(
    OUTPUT ${programScript}
    COMMAND ${CMAKE_COMMAND} -DFILE=${QUORVANE_WASM_PROGRAM} -DSCRIPT=${programScript}
            -DNAME=quorvaneProgram -DBASE64=${QUORVANE_BASE64}
            -P ${PROJECT_SOURCE_DIR}/src/platforms/web/base64-script.cmake
    DEPENDS ${QUORVANE_WASM_PROGRAM} ${PROJECT_SOURCE_DIR}/src/platforms/web/base64-script.cmake
    VERBATIM)
# The page's script gets the part it shares with the Node.js package in front
# (src/platforms/web/page-script.cmake).
foreach(source ${pageSources})
    get_filename_component(name ${source} NAME)
    if(name STREQUAL "page.js")
        set(script ${PROJECT_SOURCE_DIR}/src/platforms/web/page-script.cmake)
        add_custom_command(
            OUTPUT ${webOutput}/${name}
            COMMAND ${CMAKE_COMMAND} -DSHARED=${wasmHostScript} -DSOURCE=${source}
                    -DDESTINATION=${webOutput}/${name} -P ${script}
            DEPENDS ${source} ${script} ${wasmHostScript}
            VERBATIM)
    else()
        configure_file(${source} ${webOutput}/${name} COPYONLY)
    endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${webOutput}/LICENSE.txt COPYONLY)
add_custom_command(
    OUTPUT ${serviceWorker}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${webPageSources}/service-worker.js -DWORKER=${serviceWorker}
            -DFOLDER=${webOutput} "-DFILES=${keptNames}"
            -P ${PROJECT_SOURCE_DIR}/src/platforms/web/service-worker.cmake
    DEPENDS ${webPageSources}/service-worker.js ${PROJECT_SOURCE_DIR}/src/platforms/web/service-worker.cmake
            ${keptFiles}
    VERBATIM)
set(QUORVANE_WEB_PAGE ${webOutput}/index.html)
set(QUORVANE_WEB_ZIP ${QUORVANE_WEB_FOLDER}/${webFolder}.zip)
