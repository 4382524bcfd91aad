# Writes the WebAssembly program into a script as base64, so that the page
# carries it and needs no fetch, which a page opened from a file may not do.
# Expects PROGRAM, SCRIPT and BASE64.
execute_process(
    COMMAND ${BASE64} -w 0 ${PROGRAM}
    OUTPUT_VARIABLE encoded
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "base64 could not encode ${PROGRAM}")
endif()
file(WRITE ${SCRIPT} "const quorvaneProgram = '${encoded}';\n")
