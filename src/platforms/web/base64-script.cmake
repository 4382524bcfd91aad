# SPDX-License-Identifier: MIT
# Writes a file (the WebAssembly program) into a script
# as a base64 constant, so that the page carries it and needs no fetch, which
# a page opened from a file may not do (a browser refuses it a .wasm).
# Expects FILE, SCRIPT, NAME (the constant's) and BASE64.
execute_process(
    COMMAND ${BASE64} -w 0 ${FILE}
    OUTPUT_VARIABLE encoded
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "base64 could not encode ${FILE}")
endif()
file(WRITE ${SCRIPT} "// Quorvane, compiled to WebAssembly. SPDX-License-Identifier: MIT (LICENSE.txt)\nconst ${NAME} = '${encoded}';\n")
