# SPDX-License-Identifier: MIT
# Makes the release's Debian packages with cpack, one after another, each
# dated at the time in EPOCH_FILE (CPack's DEB generator dates every member
# and entry at SOURCE_DATE_EPOCH when it is set), and copies them to FOLDER.
# The folders inside are rwxr-xr-x whatever the umask
# (CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS, src/platforms/posix/platform.cmake).
#
# cmake -DCPACK=... -DCONFIGS=<config>,... -DWORK=<folder>
#       -DEPOCH_FILE=... -DFOLDER=... -P debian-packages.cmake
#
# Each <config> is a CPack configuration file, which makes one package.

file(READ ${EPOCH_FILE} epoch)
string(STRIP "${epoch}" epoch)
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(REPLACE "," ";" configs "${CONFIGS}")
foreach(config IN LISTS configs)
    cmake_path(GET config STEM work)
    set(work ${WORK}/${work})
    file(REMOVE_RECURSE ${work})
    # CPack gives the archive's members (debian-binary, control.tar.gz,
    # data.tar.gz) the modes its own files got from the umask: under 022 they
    # are rw-r--r--, as dpkg-deb writes them, whatever the builder's umask.
    execute_process(COMMAND sh -c "umask 022 && exec \"$0\" \"$@\"" ${CPACK} -G DEB
            --config ${config} -B ${work}
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    file(GLOB made ${work}/*.deb)
    list(LENGTH made count)
    if(NOT status EQUAL 0 OR NOT count EQUAL 1)
        message(FATAL_ERROR "cpack did not make one package from ${config}:\n${said}")
    endif()
    cmake_path(GET made FILENAME name)
    file(COPY_FILE ${made} ${FOLDER}/${name})
endforeach()
