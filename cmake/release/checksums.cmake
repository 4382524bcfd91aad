# Writes FOLDER/SHA256SUMS, in the form sha256sum -c reads, over the files
# NAMES (a list separated by |), and removes from FOLDER every other file,
# left there by an earlier release, so that the folder holds the release
# and nothing else.
#
# cmake -DFOLDER=... -DNAMES="a|b|c" -P checksums.cmake

string(REPLACE "|" ";" names "${NAMES}")
list(SORT names)
set(sums "")
foreach(name IN LISTS names)
    file(SHA256 ${FOLDER}/${name} sum)
    string(APPEND sums "${sum}  ${name}\n")
endforeach()
file(WRITE ${FOLDER}/SHA256SUMS "${sums}")

file(GLOB found RELATIVE ${FOLDER} ${FOLDER}/*)
list(REMOVE_ITEM found SHA256SUMS ${names})
foreach(stale IN LISTS found)
    file(REMOVE_RECURSE ${FOLDER}/${stale})
endforeach()
