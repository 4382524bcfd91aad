# SPDX-License-Identifier: MIT
# The archives users download, alike from two builds of one commit in any
# two folders: dated at the last commit's time (release.py source-date),
# their entries sorted, owned by root, with fixed modes (archive.py). None is
# made without Python 3 (QUORVANE_PYTHON).
find_program(QUORVANE_PYTHON NAMES python3 DOC "Runs the build's Python scripts")
set(QUORVANE_RELEASE_TOOLS ${CMAKE_CURRENT_LIST_DIR}/release)
# Read at every build, so that a new commit dates the archives anew.
set(QUORVANE_SOURCE_DATE_FILE ${CMAKE_BINARY_DIR}/source-date-epoch)
if(QUORVANE_PYTHON)
    add_custom_target(quorvane_source_date
        COMMAND ${QUORVANE_PYTHON} ${QUORVANE_RELEASE_TOOLS}/release.py source-date
                ${PROJECT_SOURCE_DIR} ${QUORVANE_SOURCE_DATE_FILE}
        BYPRODUCTS ${QUORVANE_SOURCE_DATE_FILE}
        VERBATIM)
endif()

# Adds the target TARGET, part of the default build, that writes the archive
# OUTPUT (.zip or .tar.gz) of FILES, FILE=NAME pairs, inside the folder
# FOLDER if one is given, after the targets AFTER, which make the files.
function(quorvane_archive target output)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "FOLDER" "FILES;AFTER")
    if(NOT QUORVANE_PYTHON)
        return()
    endif()
    set(sources ${arg_FILES})
    list(TRANSFORM sources REPLACE "=[^=]*$" "")
    cmake_path(GET output FILENAME name)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${QUORVANE_PYTHON} ${QUORVANE_RELEASE_TOOLS}/archive.py files ${output}
                ${QUORVANE_SOURCE_DATE_FILE} --folder=${arg_FOLDER} ${arg_FILES}
        DEPENDS ${sources} quorvane_source_date ${QUORVANE_SOURCE_DATE_FILE}
            ${QUORVANE_RELEASE_TOOLS}/archive.py
        COMMENT "Writing ${name}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
    foreach(after ${arg_AFTER})
        add_dependencies(${target} ${after})
    endforeach()
endfunction()
