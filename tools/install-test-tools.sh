#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks. Does nothing when all of it is there.
set -euo pipefail

needed=()
# Installed without the packages they recommend (for wine: fonts, sound and
# graphics libraries, which a headless test needs none of).
bare=()
have() { command -v "$1" >/dev/null 2>&1; }
have cmake || needed+=(cmake)
have g++ || needed+=(g++)
have python3 || needed+=(python3)
# Runs the DOS program, QUORVANE.COM, in its tests.
have dosbox || needed+=(dosbox)
# And in DOSBox-X, the npm package emulators (below), which node runs.
have node || needed+=(nodejs)
have npm || needed+=(npm)
[ -f /usr/include/gtest/gtest.h ] || needed+=(libgtest-dev)
# Builds the Windows program, quorvane.exe, and runs it in its tests (64-bit
# only: a 32-bit wine is not needed), with its console in tmux.
have x86_64-w64-mingw32-g++ || bare+=(g++-mingw-w64-x86-64)
have wine || bare+=(wine)
[ -x /usr/lib/wine/wine64 ] || bare+=(wine64)
have tmux || needed+=(tmux)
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
# The web page (clang's wasm-ld, binaryen's wasm-opt; npm, above, brings
# xterm.js) and its tests: Chromium driven by Debian's Selenium, the native
# program in tmux (above).
have wasm-ld || needed+=(lld)
have wasm-opt || needed+=(binaryen)
have chromium || needed+=(chromium)
have chromedriver || needed+=(chromium-driver)
/usr/bin/python3 -c "import selenium" >/dev/null 2>&1 || needed+=(python3-selenium)

if [ $((${#needed[@]} + ${#bare[@]})) -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    install="$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq"
    [ ${#needed[@]} -eq 0 ] || $install "${needed[@]}"
    [ ${#bare[@]} -eq 0 ] || $install --no-install-recommends "${bare[@]}"
fi

# xterm.js and the DOS emulators, pinned by package-lock.json, into
# node_modules, where the build and the tests take them from.
cd "$(dirname "$0")/.."
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --ignore-scripts
fi
