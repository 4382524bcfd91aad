# SPDX-License-Identifier: MIT
# quorvane_skip(<what> <why>) says that WHAT is skipped, and why; when the
# tests are required, the configuration stops there instead.
function(quorvane_skip what why)
    set(level STATUS)
    if(QUORVANE_REQUIRE_TESTS)
        set(level FATAL_ERROR)
    endif()
    message(${level} "${what}: skipped, ${why}")
endfunction()

# quorvane_need(<found> <what> <tool>...) sets FOUND to the paths of the
# tools, each a program (found as QUORVANE_TOOL_<name>, <name> made an
# identifier) or a file (its path, which may hold wildcards), or to "" where
# one is missing: then WHAT is skipped (quorvane_skip), naming it.
function(quorvane_need found what)
    set(paths)
    set(missing)
    foreach(tool ${ARGN})
        string(MAKE_C_IDENTIFIER ${tool} id)
        if(IS_ABSOLUTE ${tool})
            file(GLOB QUORVANE_TOOL_${id} ${tool})
        else()
            find_program(QUORVANE_TOOL_${id} ${tool})
        endif()
        if(QUORVANE_TOOL_${id} AND EXISTS ${QUORVANE_TOOL_${id}})
            list(APPEND paths ${QUORVANE_TOOL_${id}})
        else()
            list(APPEND missing ${tool})
        endif()
    endforeach()
    if(missing)
        set(paths "")
        list(JOIN missing ", " missing)
        quorvane_skip("${what}" "for want of ${missing} (tools/install-test-tools.sh installs it)")
    endif()
    set(${found} "${paths}" PARENT_SCOPE)
endfunction()
