# SPDX-License-Identifier: MIT
# Lists the Debian packages that the platforms' entries (src/platforms/*/platform.cmake) say
# their builds and tests need, one a line: "needs <probe> <package>", or
# "bare <probe> <package>" for one installed without what it recommends. The
# probe is a command, or an absolute path, whose absence means the package is
# missing. tools/install-test-tools.sh reads it:
#     cmake -P cmake/platform-needs.cmake
set(PROJECT_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
set(CMAKE_BINARY_DIR ${CMAKE_CURRENT_LIST_DIR}/../build)
include(${CMAKE_CURRENT_LIST_DIR}/platform.cmake)
quorvane_include_platforms()
