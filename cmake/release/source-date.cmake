# SPDX-License-Identifier: MIT
# Writes OUTPUT with the time every archive of the release is dated at, in
# seconds since 1970: SOURCE_DATE_EPOCH when it is set, as reproducible
# builds agree; else, in sources unpacked from the release's source archive,
# the time git wrote into source-date-epoch when it exported them (so that
# they date the release alike wherever they are unpacked, inside another
# repository too); else the time of the last commit of SOURCE_DIR, when it is
# a git checkout of its own; else, in a copy that is neither, the first time
# a zip can hold, 1980-01-01. OUTPUT is rewritten only when the time changed,
# so that nothing is remade for nothing.
#
# cmake -DSOURCE_DIR=... -DOUTPUT=... -P source-date.cmake

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch)
    file(READ ${CMAKE_CURRENT_LIST_DIR}/source-date-epoch exported)
    string(STRIP "${exported}" exported)
    if(exported MATCHES "^[0-9]+$")
        set(epoch ${exported})
    endif()
endif()
if(NOT epoch)
    include(${CMAKE_CURRENT_LIST_DIR}/own-checkout.cmake)
    quorvane_own_checkout(ownCheckout ${SOURCE_DIR})
    if(ownCheckout)
        find_package(Git QUIET)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} log -1 --format=%ct
            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE status ERROR_QUIET)
        if(NOT status EQUAL 0)
            set(epoch "")
        endif()
    endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(STATUS "${SOURCE_DIR} is neither a git checkout nor an exported release, "
        "and SOURCE_DATE_EPOCH is not set: the archives are dated 1980-01-01")
    set(epoch 315532800)
endif()

file(WRITE ${OUTPUT}.new "${epoch}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
