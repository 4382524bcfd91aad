# SPDX-License-Identifier: MIT
# Signs FOLDER/SHA256SUMS with minisign into FOLDER/SHA256SUMS.minisig when
# QUORVANE_MINISIGN_KEY is set: the path of a minisign secret key, or the
# key's text itself (as a CI secret holds it), which is then written, for
# minisign to read, into a folder under WORK that only its owner may open,
# and removed again. The key must have no password (minisign -G -W), or
# minisign asks for it. Without the variable the release is not signed. The
# signature holds the time it was made, so it is no part of SHA256SUMS, and
# two builds of one commit make the same release but for it.
#
# cmake -DFOLDER=... -DWORK=... -P sign.cmake

set(signature ${FOLDER}/SHA256SUMS.minisig)
file(REMOVE ${signature})
set(key "$ENV{QUORVANE_MINISIGN_KEY}")
if(key STREQUAL "")
    message(STATUS "QUORVANE_MINISIGN_KEY is not set, so SHA256SUMS is not signed")
    return()
endif()
find_program(MINISIGN minisign)
if(NOT MINISIGN)
    message(FATAL_ERROR "QUORVANE_MINISIGN_KEY is set, but minisign, which signs with it, is not installed")
endif()

set(keyFile "${key}")
set(written)
if(NOT EXISTS "${key}" OR IS_DIRECTORY "${key}")
    if(NOT key MATCHES "\n")
        message(FATAL_ERROR "QUORVANE_MINISIGN_KEY is neither a file nor a minisign secret key")
    endif()
    file(REMOVE_RECURSE ${WORK})
    file(MAKE_DIRECTORY ${WORK})
    file(CHMOD ${WORK} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(keyFile ${WORK}/minisign.key)
    file(WRITE ${keyFile} "${key}\n")
    set(written ${WORK})
endif()
execute_process(COMMAND ${MINISIGN} -S -s ${keyFile} -m ${FOLDER}/SHA256SUMS -x ${signature}
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(written)
    file(REMOVE_RECURSE ${written})
endif()
if(NOT status EQUAL 0)
    file(REMOVE ${signature})
    message(FATAL_ERROR "minisign could not sign SHA256SUMS:\n${said}")
endif()
