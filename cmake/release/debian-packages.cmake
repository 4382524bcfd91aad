# Makes the release's Debian packages with cpack, one after another, each
# dated at the time in EPOCH_FILE (CPack's DEB generator dates every member
# and entry at SOURCE_DATE_EPOCH when it is set), and copies them to FOLDER.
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
    execute_process(COMMAND ${CPACK} -G DEB --config ${config} -B ${work}
        RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
    file(GLOB made ${work}/*.deb)
    list(LENGTH made count)
    if(NOT status EQUAL 0 OR NOT count EQUAL 1)
        message(FATAL_ERROR "cpack did not make one package from ${config}:\n${said}")
    endif()
    cmake_path(GET made FILENAME name)
    file(COPY_FILE ${made} ${FOLDER}/${name})
endforeach()
