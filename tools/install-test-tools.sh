#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks. Does nothing when all of it is there.
set -euo pipefail

needed=()
have() { command -v "$1" >/dev/null 2>&1; }
have cmake || needed+=(cmake)
have g++ || needed+=(g++)
have python3 || needed+=(python3)
# Runs the DOS program, QUORVANE.COM, in its tests.
have dosbox || needed+=(dosbox)
[ -f /usr/include/gtest/gtest.h ] || needed+=(libgtest-dev)
# The manual page's check, and the Debian package's (dpkg-shlibdeps and file
# are what CPack reads the program's dependencies with).
have man || needed+=(man-db)
have dpkg-shlibdeps || needed+=(dpkg-dev)
have file || needed+=(file)
# Judges the Debian package as Debian would.
have lintian || needed+=(lintian)
# The fuzzers (clang and its libFuzzer runtime) and the memcheck runs.
have clang++ || needed+=(clang)
dpkg -s libclang-rt-14-dev >/dev/null 2>&1 || needed+=(libclang-rt-14-dev)
have valgrind || needed+=(valgrind)

if [ ${#needed[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${needed[@]}"
fi
