# SPDX-License-Identifier: MIT
# The package's manual page: the project's (MANUAL), its part about the DOS
# program and its SEE ALSO, which name files the package does not hold,
# replaced by the part about the package (PART). Run with cmake -P, OUTPUT
# the page to write.
file(READ ${MANUAL} manual)
file(READ ${PART} part)
string(FIND "${manual}" "\n.SH THE DOS PROGRAM\n" from)
string(FIND "${manual}" "\n.SH AUTHORS\n" to)
if(from LESS 0 OR to LESS from)
    message(FATAL_ERROR "${MANUAL} no longer has the sections THE DOS PROGRAM and AUTHORS, in that order")
endif()
math(EXPR headLength "${from} + 1")
math(EXPR tailStart "${to} + 1")
string(SUBSTRING "${manual}" 0 ${headLength} head)
string(SUBSTRING "${manual}" ${tailStart} -1 tail)
file(WRITE ${OUTPUT} "${head}${part}${tail}")
