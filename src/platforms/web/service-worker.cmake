# SPDX-License-Identifier: MIT
# Writes the page's service worker (WORKER) from its source (SOURCE): the
# names of the files it keeps (FILES, in the folder FOLDER) and the release
# they make, named by their hashes, so that new files make a new worker.
# Expects SOURCE, WORKER, FOLDER and FILES.
set(names)
set(hashes)
foreach(name ${FILES})
    file(SHA256 ${FOLDER}/${name} hash)
    string(APPEND hashes "${name} ${hash}\n")
    list(APPEND names "'${name}'")
endforeach()
string(SHA256 release "${hashes}")
string(SUBSTRING ${release} 0 16 QUORVANE_PAGE_RELEASE)
list(JOIN names ", " QUORVANE_PAGE_FILES)
configure_file(${SOURCE} ${WORKER} @ONLY)
