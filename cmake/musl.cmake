# SPDX-License-Identifier: MIT
# musl, the C library of every static Linux program: its licence (MIT) asks
# only for its copyright notice beside the program, where glibc's (LGPL-2.1)
# asks for a way to relink it, and it starts far quicker (docs/benchmarks.md).
# Debian's musl-dev of each architecture brings a specs file that has g++
# compile and link against musl in place of glibc: one flag on the compile
# and the link.

# The notice, one file for every architecture (musl-dev is Multi-Arch: same).
set(QUORVANE_MUSL_COPYRIGHT /usr/share/doc/musl-dev/copyright)

# Sets RESULT to the specs file of the musl-dev of the Debian architecture
# ARCHITECTURE, as dpkg lists the package's files, or to "" where it is not
# installed.
function(quorvane_find_musl architecture result)
    execute_process(COMMAND dpkg -L musl-dev:${architecture} OUTPUT_VARIABLE files ERROR_QUIET)
    string(REGEX MATCH "[^\n]*/musl-gcc\\.specs" specs "${files}")
    if(NOT EXISTS "${specs}" OR NOT EXISTS ${QUORVANE_MUSL_COPYRIGHT})
        set(specs "")
    endif()
    set(${result} "${specs}" PARENT_SCOPE)
endfunction()
