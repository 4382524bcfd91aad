# SPDX-License-Identifier: MIT
# Writes OUTPUT, a CPack file that makes the Debian package depend on the C
# library at the newest glibc symbol version PROGRAM binds, as READELF lists
# them; a program that binds none depends on libc6 at any version.
#
# cmake -DREADELF=... -DPROGRAM=... -DOUTPUT=... -P depends.cmake

execute_process(COMMAND ${READELF} --wide --dyn-syms ${PROGRAM}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "@GLIBC_[0-9.]+" versions "${symbols}")
set(newest)
foreach(version IN LISTS versions)
    string(REPLACE "@GLIBC_" "" version ${version})
    if(NOT newest OR version VERSION_GREATER newest)
        set(newest ${version})
    endif()
endforeach()
if(newest)
    set(depends "libc6 (>= ${newest})")
else()
    set(depends libc6)
endif()
file(WRITE ${OUTPUT}.new "set(CPACK_DEBIAN_PACKAGE_DEPENDS \"${depends}\")\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
