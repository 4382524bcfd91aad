#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks: what the host's build and tests need, listed here, and
# what each platform's entry (src/platforms/*/platform.cmake) says its own need. Does
# nothing when all of it is there.
set -euo pipefail
cd "$(dirname "$0")/.."

needed=()
# Installed without the packages they recommend (for wine: fonts, sound and
# graphics libraries, which a headless test needs none of).
bare=()
have() { command -v "$1" >/dev/null 2>&1; }
install() {
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    # Another apt-get may hold the lock for a while: wait for it.
    local wait=(-o DPkg::Lock::Timeout=900)
    [ -n "${updated:-}" ] || $sudo apt-get "${wait[@]}" update -qq
    updated=yes
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" install -y -qq "$@"
}

# cmake first: it reads the platforms' entries.
have cmake || install cmake
have g++ || needed+=(g++)
have python3 || needed+=(python3)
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
# npm installs the JavaScript packages below.
have npm || needed+=(npm)

# Each line: needs|bare, then a command or an absolute path, then the package
# that brings it.
platformNeeds=$(cmake -P cmake/platform-needs.cmake)
while read -r _ kind probe package; do
    case $probe in
        /*) [ -e "$probe" ] && continue ;;
        *) have "$probe" && continue ;;
    esac
    if [ "$kind" = bare ]; then bare+=("$package"); else needed+=("$package"); fi
done <<<"$platformNeeds"

[ ${#needed[@]} -eq 0 ] || install "${needed[@]}"
[ ${#bare[@]} -eq 0 ] || install --no-install-recommends "${bare[@]}"

# The DOS emulators and the page's test tools, pinned by package-lock.json, into
# node_modules, where the build and the tests take them from.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --ignore-scripts
fi
