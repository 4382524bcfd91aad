# SPDX-License-Identifier: MIT
# quorvane_own_checkout(RESULT FOLDER): RESULT is true when FOLDER is the top
# of a git checkout of its own. Sources unpacked inside another project's
# repository are not: that repository's commits say nothing of them.
# Included by the build (cmake/release.cmake) and by the script that dates
# the archives (source-date.cmake), which runs with cmake -P.

function(quorvane_own_checkout result folder)
    set(${result} FALSE PARENT_SCOPE)
    find_package(Git QUIET)
    if(NOT GIT_EXECUTABLE)
        return()
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${folder} rev-parse --show-toplevel
        OUTPUT_VARIABLE topLevel OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
        return()
    endif()
    get_filename_component(topLevel "${topLevel}" REALPATH)
    get_filename_component(folder "${folder}" REALPATH)
    if(topLevel STREQUAL folder)
        set(${result} TRUE PARENT_SCOPE)
    endif()
endfunction()
