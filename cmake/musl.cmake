# SPDX-License-Identifier: MIT
# musl, the C library of every static Linux program (the host's, src/, and
# each other machine's, src/platforms/linux/platform.cmake). A static program holds
# its C library: musl's licence (MIT) asks only for its copyright notice
# beside the program, where glibc's (LGPL-2.1) would ask for a way to relink
# it, and it starts far quicker (docs/benchmarks.md). Debian's musl-dev of
# each architecture puts it in /usr/lib/<system>, with a specs file that has
# gcc or g++ compile against its headers and link its start files and libc.a
# in place of glibc's: with that one flag on both the compile and the link,
# the C library is a setting of the program's build. The dynamic programs of
# the Debian packages stay on the system's glibc, so that its updates reach
# them.

# The notice each archive of a static program carries beside it; the same
# file for every architecture (musl-dev is Multi-Arch: same).
set(QUORVANE_MUSL_COPYRIGHT /usr/share/doc/musl-dev/copyright)

# Sets FLAGS (compile and link) and LINK_FLAGS (link alone) to what builds a
# static program on the musl of SYSTEM (the folder's name, x86_64-linux-musl
# say), and FOUND to whether it is there (both lists empty when it is not).
#
# musl's start of a static program never makes the relocation-read-only
# pages read-only (only its dynamic loader does), and those pages are
# aligned to the largest page the machine may have, 64 KiB on ARM and POWER:
# without them the program loses nothing and keeps to a third of its size.
function(quorvane_musl system)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOUND;FLAGS;LINK_FLAGS" "")
    set(specs /usr/lib/${system}/musl-gcc.specs)
    if(NOT system OR NOT EXISTS ${specs} OR NOT EXISTS ${QUORVANE_MUSL_COPYRIGHT})
        set(${arg_FOUND} FALSE PARENT_SCOPE)
        set(${arg_FLAGS} "" PARENT_SCOPE)
        set(${arg_LINK_FLAGS} "" PARENT_SCOPE)
        return()
    endif()
    set(${arg_FOUND} TRUE PARENT_SCOPE)
    # For the release's build record.
    if(TARGET release)
        quorvane_release_tool(${specs})
    endif()
    set(${arg_FLAGS} -specs=${specs} PARENT_SCOPE)
    set(${arg_LINK_FLAGS} -Wl,-z,norelro PARENT_SCOPE)
endfunction()
