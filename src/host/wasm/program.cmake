# SPDX-License-Identifier: MIT
# quorvane_wasm_program(<target> <host> <output> [SOURCES <file>...]
#                       [FLAGS <flag>...] [LINK <flag>...] [WASM_OPT <option>...])
# builds a WebAssembly program, the page's or the Node.js package's: the core,
# unchanged, and SOURCES, all freestanding, optimised across the sources at
# link time (so the link gets the same flags), its imports given by the
# script HOST (host/wasm/host_imports.h). OUTPUT is the program with
# Asyncify, so that a read can wait for keys without blocking the browser or
# Node: only HOST.readByte can set the stack aside, and only what is on the
# way to it is made resumable.
find_program(QUORVANE_WASM_OPT NAMES wasm-opt REQUIRED DOC "binaryen's optimiser, which adds the Asyncify pass")
function(quorvane_wasm_program target host output)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "SOURCES;FLAGS;LINK;WASM_OPT")
    set(flags ${QUORVANE_COMPILE_POLICY} ${QUORVANE_FREESTANDING_POLICY} ${QUORVANE_NO_RUNTIME_POLICY}
        ${arg_FLAGS} -Oz -flto -ffunction-sections -fdata-sections)
    add_executable(${target} ${QUORVANE_CORE_SOURCES} ${arg_SOURCES})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_compile_definitions(${target} PRIVATE QUORVANE_WASM_HOST="${host}")
    target_compile_options(${target} PRIVATE ${flags})
    target_link_options(${target} PRIVATE ${flags} -nostdlib -Wl,--no-entry,--gc-sections ${arg_LINK})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME quorvane-linked.wasm
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    add_custom_command(OUTPUT ${output}
        COMMAND ${QUORVANE_WASM_OPT} $<TARGET_FILE:${target}> --asyncify
                --pass-arg=asyncify-imports@${host}.readByte -Oz
                --strip-debug --strip-producers ${arg_WASM_OPT} -o ${output}
        DEPENDS ${target}
        COMMENT "Making the WebAssembly program's reads resumable"
        VERBATIM)
endfunction()
