# SPDX-License-Identifier: MIT
# Writes FOLDER/SHA256SUMS, in the form sha256sum -c reads, over the files
# that CONTENTS names, one a line: every file of the release.
#
# cmake -DFOLDER=... -DCONTENTS=... -P checksums.cmake

file(STRINGS ${CONTENTS} names)
list(SORT names)
set(sums "")
foreach(name IN LISTS names)
    file(SHA256 ${FOLDER}/${name} sum)
    string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${FOLDER}/SHA256SUMS "${sums}")
