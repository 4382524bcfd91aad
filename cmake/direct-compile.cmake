# What the programs built by calling their compiler directly share (the DOS
# program, the web page). Called directly rather than through a CMake target,
# the compiler never gets a flag meant for the host (a sanitizer, say, or
# another compiler).

# Sets the result to whether COMPILER, with FLAGS, compiles and links the C++
# text SOURCE into OUTPUT. When it cannot, says so in a STATUS line: SKIPPED,
# then what the compiler said.
function(quorvane_direct_compiler_works result)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "COMPILER;SOURCE;OUTPUT;SKIPPED" "FLAGS")
    get_filename_component(probe ${arg_OUTPUT} DIRECTORY)
    file(MAKE_DIRECTORY ${probe})
    file(WRITE ${probe}/probe.cpp "${arg_SOURCE}")
    execute_process(
        COMMAND ${arg_COMPILER} ${arg_FLAGS} ${probe}/probe.cpp -o ${arg_OUTPUT}
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
    if(status EQUAL 0)
        set(${result} TRUE PARENT_SCOPE)
        return()
    endif()
    string(STRIP "${errors}" errors)
    if(errors)
        string(PREPEND errors ":\n")
    endif()
    message(STATUS "${arg_SKIPPED}${errors}")
    set(${result} FALSE PARENT_SCOPE)
endfunction()

# Adds the command that compiles a source under src/ with COMPILER and FLAGS
# into FOLDER, and appends the object to the list named by objectsVariable.
# The object is named after the source's path under src/, so that files of
# the same name in different folders stay apart.
function(quorvane_direct_object source objectsVariable)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "COMPILER;FOLDER;PLATFORM" "FLAGS")
    set(sources ${CMAKE_SOURCE_DIR}/src)
    file(RELATIVE_PATH relative ${sources} ${source})
    string(REGEX REPLACE "\\.cpp$" ".o" object ${relative})
    string(REPLACE "/" "_" object ${object})
    set(object ${arg_FOLDER}/${object})
    add_custom_command(
        OUTPUT ${object}
        COMMAND ${arg_COMPILER} ${arg_FLAGS} -I${sources}
                -MD -MF ${object}.d -c ${source} -o ${object}
        DEPENDS ${source}
        DEPFILE ${object}.d
        COMMENT "Compiling ${relative} for ${arg_PLATFORM}"
        VERBATIM)
    set(${objectsVariable} ${${objectsVariable}} ${object} PARENT_SCOPE)
endfunction()
