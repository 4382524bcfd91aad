# The web page: the core, unchanged, compiled by clang for 32-bit
# WebAssembly, with a console that talks to the page. binaryen's Asyncify pass
# lets the program's reads wait for keys without blocking the browser. The
# page lands in <build>/web/, which holds nothing else, so that the folder can
# be copied to a static host as it is: index.html, its script and style, the
# program (base64 in program.js, so that the page also works opened from a
# file, where a browser refuses to fetch a .wasm), xterm.js, the terminal
# view, copied from node_modules (npm ci), and the terminal's font,
# Inconsolata (base64 in font.js, for the same reason), from there too. The program's objects and the bare
# quorvane.wasm stay in <build>/web-program/. QUORVANE_WEB_PAGE holds the
# path of index.html once the page is part of the build. The page is also
# packed, in a folder of its own, as quorvane-VERSION-web.zip in
# <build>/web-program/ (QUORVANE_WEB_ZIP), and installed, the Debian package
# included, in share/quorvane/web/.
unset(QUORVANE_WEB_PAGE)
unset(QUORVANE_WEB_ZIP)
find_program(QUORVANE_WASM_OPT NAMES wasm-opt DOC "binaryen's optimiser, which adds the Asyncify pass")
find_program(QUORVANE_BASE64 NAMES base64 DOC "Encodes the program for the page")

set(webOutput ${CMAKE_BINARY_DIR}/web)
set(wasmOutput ${CMAKE_BINARY_DIR}/web-program)
set(webPageSources ${PROJECT_SOURCE_DIR}/src/platforms/web/page)
# The host's side of the program's waits, shared with the Node.js package.
set(wasmHostScript ${PROJECT_SOURCE_DIR}/src/host/wasm/asyncify.js)
set(xtermPackages ${PROJECT_SOURCE_DIR}/node_modules/@xterm)
set(fontPackage ${PROJECT_SOURCE_DIR}/node_modules/@fontsource/inconsolata)
set(fontFile ${fontPackage}/files/inconsolata-latin-400-normal.woff2)
set(QUORVANE_WASM_PROGRAM ${wasmOutput}/quorvane.wasm)
set(programScript ${webOutput}/program.js)
set(fontScript ${webOutput}/font.js)

# The page's own files and xterm.js's, with the licences of xterm.js and of
# the font beside them; without them (npm ci) only the program is built.
set(xtermFiles
    ${xtermPackages}/xterm/lib/xterm.js
    ${xtermPackages}/xterm/css/xterm.css
    ${xtermPackages}/addon-fit/lib/addon-fit.js)
set(xtermFound TRUE)
foreach(file ${xtermFiles} ${xtermPackages}/xterm/LICENSE ${fontFile} ${fontPackage}/LICENSE)
    if(NOT EXISTS ${file})
        set(xtermFound FALSE)
    endif()
endforeach()
set(pageCopies)
if(xtermFound)
    foreach(source
            ${webPageSources}/index.html ${webPageSources}/page.js ${webPageSources}/page.css
            ${webPageSources}/favicon.svg
            ${xtermFiles})
        get_filename_component(name ${source} NAME)
        list(APPEND pageCopies "${source}|${webOutput}/${name}")
    endforeach()
    list(APPEND pageCopies "${xtermPackages}/xterm/LICENSE|${webOutput}/xterm-LICENSE.txt"
        "${fontPackage}/LICENSE|${webOutput}/inconsolata-LICENSE.txt")
endif()
set(pageFiles)
foreach(copy ${pageCopies})
    string(REGEX REPLACE "^.*\\|" "" file "${copy}")
    list(APPEND pageFiles ${file})
endforeach()
if(xtermFound)
    list(APPEND pageFiles ${fontScript})
endif()
set(webFolder quorvane-${PROJECT_VERSION}-web)
set(webShipping)
if(xtermFound)
    set(webShipping
        ZIP ${webFolder}.zip ZIP_FOLDER ${webFolder} ZIP_FILES ${programScript} ${pageFiles}
        INSTALL ${programScript} ${pageFiles} INSTALL_TO ${CMAKE_INSTALL_DATADIR}/quorvane/web)
endif()

quorvane_add_platform(web
    TITLE "Web page"
    # clang, with lld's wasm-ld.
    COMPILER clang++ clang++-14 clang++-15 clang++-16
    REQUIRES QUORVANE_WASM_OPT QUORVANE_BASE64
    # Optimised across the sources at link time, the program is a sixth smaller.
    FLAGS --target=wasm32 -Oz -flto -ffunction-sections -fdata-sections
    LINK_FLAGS -nostdlib -Wl,--no-entry,--gc-sections,--strip-all
    PROBE "extern \"C\" __attribute__((export_name(\"probe\"))) int probe() { return 1; }\n"
    SOURCES ${QUORVANE_WEB_SOURCES}
    FOLDER web-program
    PROGRAM quorvane-linked.wasm
    ARTIFACTS ${programScript} ${pageFiles}
    ${webShipping}
    SIZE ${QUORVANE_WASM_PROGRAM}
    TESTS tests/web
    # Built with clang's wasm-ld and binaryen's wasm-opt (npm, with the DOS
    # platform's, brings xterm.js); tested in Chromium driven by Debian's
    # Selenium, beside the native program in tmux.
    NEEDS clang++ clang  wasm-ld lld  wasm-opt binaryen  npm npm  chromium chromium
        chromedriver chromium-driver  tmux tmux
        /usr/lib/python3/dist-packages/selenium python3-selenium)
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
if(xtermFound)
    add_custom_command(
        OUTPUT ${fontScript}
        COMMAND ${CMAKE_COMMAND} -DFILE=${fontFile} -DSCRIPT=${fontScript}
                -DNAME=quorvaneFont -DBASE64=${QUORVANE_BASE64}
                -P ${PROJECT_SOURCE_DIR}/src/platforms/web/base64-script.cmake
        DEPENDS ${fontFile} ${PROJECT_SOURCE_DIR}/src/platforms/web/base64-script.cmake
        VERBATIM)
endif()

# xterm.js, nearly all that the page runs, gets the hint that has it compiled
# while it downloads (src/platforms/web/compile-hint.cmake); the page's script gets
# the part it shares with the Node.js package in front (src/platforms/web/page-script.cmake).
foreach(copy ${pageCopies})
    string(REPLACE "|" ";" copy "${copy}")
    list(GET copy 0 source)
    list(GET copy 1 file)
    if(file MATCHES "/xterm\\.js$")
        set(script ${PROJECT_SOURCE_DIR}/src/platforms/web/compile-hint.cmake)
        set(inputs ${script})
        set(command ${CMAKE_COMMAND} -DSOURCE=${source} -DDESTINATION=${file} -P ${script})
    elseif(file MATCHES "/page\\.js$")
        set(script ${PROJECT_SOURCE_DIR}/src/platforms/web/page-script.cmake)
        set(inputs ${script} ${wasmHostScript})
        set(command ${CMAKE_COMMAND} -DSHARED=${wasmHostScript} -DSOURCE=${source}
                    -DDESTINATION=${file} -P ${script})
    else()
        set(inputs)
        set(command ${CMAKE_COMMAND} -E copy ${source} ${file})
    endif()
    add_custom_command(
        OUTPUT ${file}
        COMMAND ${command}
        DEPENDS ${source} ${inputs}
        VERBATIM)
endforeach()
if(xtermFound)
    set(QUORVANE_WEB_PAGE ${webOutput}/index.html)
    # Whoever installs the page installs xterm.js and the font with it: their
    # licences join Quorvane's in the installation's copyright file.
    list(APPEND QUORVANE_BUNDLED_LICENSES
        "xterm.js, in share/quorvane/web/xterm.js and addon-fit.js|${xtermPackages}/xterm/LICENSE"
        "the Inconsolata font, in share/quorvane/web/font.js|${fontPackage}/LICENSE")
    set(QUORVANE_WEB_ZIP ${QUORVANE_WEB_FOLDER}/${webFolder}.zip)
else()
    message(STATUS "Web page: xterm.js or its font is not in node_modules (npm ci installs them), so only ${QUORVANE_WASM_PROGRAM} is built, not the page")
endif()
