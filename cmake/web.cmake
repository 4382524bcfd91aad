# The web page: the core sources, unchanged, compiled by clang for 32-bit
# WebAssembly, with a console that talks to the page. binaryen's Asyncify pass
# lets the program's reads wait for keys without blocking the browser. The
# page lands in <build>/web/, which holds nothing else, so that the folder can
# be copied to a static host as it is: index.html, its script and style, the
# program (base64 in program.js, so that the page also works opened from a
# file, where a browser refuses to fetch a .wasm), and xterm.js, the terminal
# view, copied from node_modules (npm ci). The program's objects and the bare
# quorvane.wasm stay in <build>/web-program/. QUORVANE_WEB_PAGE holds the
# path of index.html once the page is part of the build.

unset(QUORVANE_WEB_PAGE)
option(QUORVANE_BUILD_WEB "Build the web page when clang can target WebAssembly" ON)
if(NOT QUORVANE_BUILD_WEB)
    return()
endif()

find_program(QUORVANE_WASM_CXX NAMES clang++ clang++-14 clang++-15 clang++-16
    DOC "The clang that compiles the program for WebAssembly")
find_program(QUORVANE_WASM_OPT NAMES wasm-opt DOC "binaryen's optimiser, which adds the Asyncify pass")
find_program(QUORVANE_BASE64 NAMES base64 DOC "Encodes the program for the page")

set(webOutput ${CMAKE_BINARY_DIR}/web)
set(wasmOutput ${CMAKE_BINARY_DIR}/web-program)
set(webSources ${CMAKE_SOURCE_DIR}/src)
set(webPageSources ${webSources}/driver/web/page)
set(xtermPackages ${CMAKE_SOURCE_DIR}/node_modules/@xterm)

set(QUORVANE_WASM_FLAGS
    --target=wasm32 -std=c++20 -Oz -flto -ffreestanding -nostdlib
    -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -ffunction-sections -fdata-sections -Wall -Wextra -Wpedantic)
# Optimised across the sources at link time, the program is a sixth smaller.
set(QUORVANE_WASM_LINK_FLAGS --target=wasm32 -Oz -flto -nostdlib -Wl,--no-entry,--gc-sections,--strip-all)

if(NOT QUORVANE_WASM_CXX OR NOT QUORVANE_WASM_OPT OR NOT QUORVANE_BASE64)
    message(STATUS "Web page: clang++, wasm-opt (binaryen) or base64 not found, so the page is skipped (tools/install-test-tools.sh installs them)")
    return()
endif()
# Whether this clang, with its wasm-ld, makes WebAssembly at all.
include(${CMAKE_CURRENT_LIST_DIR}/direct-compile.cmake)
quorvane_direct_compiler_works(wasmCompilerWorks
    COMPILER ${QUORVANE_WASM_CXX}
    FLAGS ${QUORVANE_WASM_FLAGS} ${QUORVANE_WASM_LINK_FLAGS}
    SOURCE "extern \"C\" __attribute__((export_name(\"probe\"))) int probe() { return 1; }\n"
    OUTPUT ${CMAKE_BINARY_DIR}/CMakeFiles/web-probe/probe.wasm
    SKIPPED "Web page: ${QUORVANE_WASM_CXX} cannot make WebAssembly (it needs lld's wasm-ld), so the page is skipped")
if(NOT wasmCompilerWorks)
    return()
endif()

file(MAKE_DIRECTORY ${wasmOutput}/objects ${webOutput})
set(wasmObjects)
foreach(source ${QUORVANE_CORE_SOURCES} ${QUORVANE_WEB_SOURCES})
    quorvane_direct_object(${source} wasmObjects COMPILER ${QUORVANE_WASM_CXX}
        FLAGS ${QUORVANE_WASM_FLAGS} FOLDER ${wasmOutput}/objects PLATFORM WebAssembly)
endforeach()

set(linkedProgram ${wasmOutput}/objects/quorvane-linked.wasm)
set(QUORVANE_WASM_PROGRAM ${wasmOutput}/quorvane.wasm)
add_custom_command(
    OUTPUT ${linkedProgram}
    COMMAND ${QUORVANE_WASM_CXX} ${QUORVANE_WASM_LINK_FLAGS} ${wasmObjects} -o ${linkedProgram}
    DEPENDS ${wasmObjects}
    COMMENT "Linking the WebAssembly program"
    VERBATIM)
# Only the page's read can set the stack aside; everything on the way to it
# is made resumable, nothing else.
add_custom_command(
    OUTPUT ${QUORVANE_WASM_PROGRAM}
    COMMAND ${QUORVANE_WASM_OPT} ${linkedProgram} --asyncify
            --pass-arg=asyncify-imports@page.readByte -Oz
            --strip-debug --strip-producers -o ${QUORVANE_WASM_PROGRAM}
    DEPENDS ${linkedProgram}
    COMMENT "Making the WebAssembly program's reads resumable"
    VERBATIM)
set(programScript ${webOutput}/program.js)
add_custom_command(
    OUTPUT ${programScript}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${QUORVANE_WASM_PROGRAM} -DSCRIPT=${programScript}
            -DBASE64=${QUORVANE_BASE64} -P ${CMAKE_CURRENT_LIST_DIR}/web-program-script.cmake
    DEPENDS ${QUORVANE_WASM_PROGRAM} ${CMAKE_CURRENT_LIST_DIR}/web-program-script.cmake
    VERBATIM)

set(printProgramSize
    COMMAND ${CMAKE_COMMAND} -DIMAGE=${QUORVANE_WASM_PROGRAM} -P ${CMAKE_CURRENT_LIST_DIR}/program-size.cmake
    VERBATIM)

set(xtermFiles
    ${xtermPackages}/xterm/lib/xterm.js
    ${xtermPackages}/xterm/css/xterm.css
    ${xtermPackages}/addon-fit/lib/addon-fit.js)
set(xtermFound TRUE)
foreach(file ${xtermFiles})
    if(NOT EXISTS ${file})
        set(xtermFound FALSE)
    endif()
endforeach()
if(NOT xtermFound)
    message(STATUS "Web page: xterm.js is not in node_modules (npm ci installs it), so only ${QUORVANE_WASM_PROGRAM} is built, not the page")
    add_custom_target(quorvane_web ALL ${printProgramSize} DEPENDS ${programScript})
    return()
endif()

# The page's own files and xterm.js's, with xterm.js's licence beside them.
# xterm.js, nearly all that the page runs, gets the hint that has it compiled
# while it downloads (cmake/web-compile-hint.cmake).
set(pageFiles)
foreach(source
        ${webPageSources}/index.html ${webPageSources}/page.js ${webPageSources}/page.css
        ${webPageSources}/favicon.svg
        ${xtermFiles})
    get_filename_component(name ${source} NAME)
    if(name STREQUAL "xterm.js")
        set(copy ${CMAKE_COMMAND} -DSOURCE=${source} -DDESTINATION=${webOutput}/${name}
            -P ${CMAKE_CURRENT_LIST_DIR}/web-compile-hint.cmake)
    else()
        set(copy ${CMAKE_COMMAND} -E copy ${source} ${webOutput}/${name})
    endif()
    add_custom_command(
        OUTPUT ${webOutput}/${name}
        COMMAND ${copy}
        DEPENDS ${source} ${CMAKE_CURRENT_LIST_DIR}/web-compile-hint.cmake
        VERBATIM)
    list(APPEND pageFiles ${webOutput}/${name})
endforeach()
add_custom_command(
    OUTPUT ${webOutput}/xterm-LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${xtermPackages}/xterm/LICENSE ${webOutput}/xterm-LICENSE.txt
    DEPENDS ${xtermPackages}/xterm/LICENSE
    VERBATIM)
list(APPEND pageFiles ${webOutput}/xterm-LICENSE.txt)

set(QUORVANE_WEB_PAGE ${webOutput}/index.html)
add_custom_target(quorvane_web ALL ${printProgramSize} DEPENDS ${programScript} ${pageFiles})
message(STATUS "Web page: ${QUORVANE_WEB_PAGE}")
