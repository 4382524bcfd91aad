# Writes OUTPUT with the time every archive of the release is dated at, in
# seconds since 1970: SOURCE_DATE_EPOCH when it is set, as reproducible
# builds agree; else the time of the last commit of the checkout SOURCE_DIR;
# else, in sources unpacked from an archive of the release, the time git
# wrote into source-date-epoch when it exported them; else, in a copy that
# is neither, the first time a zip can hold, 1980-01-01. OUTPUT is rewritten
# only when the time changed, so that nothing is remade for nothing.
#
# cmake -DSOURCE_DIR=... -DOUTPUT=... -P source-date.cmake

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch)
    find_package(Git QUIET)
    if(GIT_EXECUTABLE)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} log -1 --format=%ct
            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE status ERROR_QUIET)
        if(NOT status EQUAL 0)
            set(epoch "")
        endif()
    endif()
endif()
if(NOT epoch)
    file(READ ${CMAKE_CURRENT_LIST_DIR}/source-date-epoch epoch)
    string(STRIP "${epoch}" epoch)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(STATUS "${SOURCE_DIR} is neither a git checkout nor an exported release, "
        "and SOURCE_DATE_EPOCH is not set: the archives are dated 1980-01-01")
    set(epoch 315532800)
endif()

file(WRITE ${OUTPUT}.new "${epoch}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
