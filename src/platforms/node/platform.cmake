# SPDX-License-Identifier: MIT
# The Node.js package: the core, the piped-input reader and the terminal line
# editor, compiled by clang for 32-bit WebAssembly as for the web page, with
# binaryen's Asyncify pass letting a terminal read wait for keys without
# blocking Node; and its host, platforms/node/quorvane.js, which sh and then
# Node run as bin/quorvane. `npm pack` makes <build>/node/quorvane-VERSION.tgz
# of the folder <build>/node/package: bin/quorvane, lib/quorvane.wasm, the
# part of the host it shares with the page (lib/asyncify.js, which
# bin/quorvane requires), the manual page with a part about the package in
# place of the DOS program's (npm's `man` field links it on a global
# install), the package's own README for npm users, and the licence.
# QUORVANE_NODE_PACKAGE holds the tarball's path once it is part of the build.
find_program(QUORVANE_WASM_LD NAMES wasm-ld wasm-ld-16 wasm-ld-15 wasm-ld-14 DOC "lld's linker of WebAssembly programs, which clang calls")
find_program(QUORVANE_WASM_OPT NAMES wasm-opt DOC "binaryen's optimiser, which adds the Asyncify pass")
find_program(QUORVANE_NPM NAMES npm DOC "Packs the Node.js package")

set(nodeSources ${PROJECT_SOURCE_DIR}/src/platforms/node)
set(nodeFolder ${CMAKE_BINARY_DIR}/node)
set(nodePackage ${nodeFolder}/package)
set(nodeTarball ${nodeFolder}/quorvane-${PROJECT_VERSION}.tgz)

quorvane_add_platform(node
    TITLE "Node.js package"
    TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake
    REQUIRES QUORVANE_WASM_LD QUORVANE_WASM_OPT QUORVANE_NPM
    # How it is compiled and linked: CMakeLists.txt beside this file.
    PROGRAMS quorvane-linked.wasm
    ARTIFACTS ${nodeTarball}
    SIZE ${nodeTarball}
    TESTS tests/node
    # Built with clang's wasm-ld and binaryen's wasm-opt, packed by npm, run
    # by node; its terminal tests use bash's job control.
    NEEDS clang++ clang  wasm-ld lld  wasm-opt binaryen  node nodejs  npm npm)
if(NOT QUORVANE_NODE_LINKED)
    return()
endif()

# Only the terminal read can set the stack aside; everything on the way to
# it is made resumable, nothing else.
file(MAKE_DIRECTORY ${nodePackage}/bin ${nodePackage}/lib ${nodePackage}/man)
add_custom_command(
    OUTPUT ${nodePackage}/lib/quorvane.wasm
    COMMAND ${QUORVANE_WASM_OPT} ${QUORVANE_NODE_LINKED} --asyncify
            --pass-arg=asyncify-imports@node.readByte -Oz
            --strip-debug --strip-producers --strip-target-features -o ${nodePackage}/lib/quorvane.wasm
    DEPENDS ${QUORVANE_NODE_LINKED}
    COMMENT "Making the Node.js program's terminal reads resumable"
    VERBATIM)
configure_file(${nodeSources}/package.json.in ${nodePackage}/package.json @ONLY)

configure_file(${nodeSources}/quorvane.js ${nodePackage}/bin/quorvane COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/src/host/wasm/asyncify.js ${nodePackage}/lib/asyncify.js
    COPYONLY)
configure_file(${nodeSources}/README.md ${nodePackage}/README.md COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${nodePackage}/LICENSE COPYONLY)
set(packageFiles ${nodePackage}/lib/quorvane.wasm ${nodePackage}/package.json ${nodePackage}/bin/quorvane
    ${nodePackage}/lib/asyncify.js ${nodePackage}/README.md ${nodePackage}/LICENSE)

add_custom_command(
    OUTPUT ${nodePackage}/man/quorvane.1
    COMMAND ${CMAKE_COMMAND} -DMANUAL=${PROJECT_SOURCE_DIR}/docs/quorvane.1
            -DPART=${nodeSources}/manual-part.1 -DOUTPUT=${nodePackage}/man/quorvane.1
            -P ${nodeSources}/manual.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/quorvane.1 ${nodeSources}/manual-part.1 ${nodeSources}/manual.cmake
    COMMENT "Writing the Node.js package's manual page"
    VERBATIM)
list(APPEND packageFiles ${nodePackage}/man/quorvane.1)

# npm gives every file in the tarball the same time and mode, so the same
# files make the same bytes. Its cache and logs stay in the build folder, and
# it asks the registry nothing, not even whether a newer npm exists.
add_custom_command(
    OUTPUT ${nodeTarball}
    COMMAND ${QUORVANE_NPM} pack --pack-destination ${nodeFolder} --ignore-scripts
            --offline --no-update-notifier --cache ${nodeFolder}/npm-cache --loglevel warn
    WORKING_DIRECTORY ${nodePackage}
    DEPENDS ${packageFiles}
    COMMENT "Packing the Node.js package"
    VERBATIM)
set(QUORVANE_NODE_PACKAGE ${nodeTarball})

# Part of the release (cmake/release.cmake).
quorvane_release_add(${nodeTarball} TARGET quorvane_node)
