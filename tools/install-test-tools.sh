#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks: what the host's build and tests need, listed here, and
# what each platform's packages.txt (src/platforms/*/) lists. Does
# nothing when all of it is there.
#
#   tools/install-test-tools.sh             for the build and the tests
#   tools/install-test-tools.sh --release   for a rebuild of the release
set -euo pipefail
cd "$(dirname "$0")/.."

needed=()
# Installed without the packages they recommend (for wine: fonts, sound and
# graphics libraries, which a headless test needs none of).
bare=()
have() { command -v "$1" >/dev/null 2>&1; }
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
# Several installs may run at once on one machine: each waits for the
# others' lock rather than fail. The lists are fetched without their
# translations, which nothing here reads.
apt=(apt-get -o DPkg::Lock::Timeout=900 -o Acquire::Languages=none)
install() {
    [ -n "${updated:-}" ] || $sudo "${apt[@]}" update -qq
    updated=yes
    $sudo env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq "$@"
}
# A package of another architecture (musl-dev:arm64) needs that architecture
# known to dpkg, and the lists fetched again once it is.
addArchitectures() {
    local package architecture
    for package in "$@"; do
        case $package in
            *:*) architecture=${package##*:} ;;
            *) continue ;;
        esac
        dpkg --print-foreign-architectures | grep -qx "$architecture" && continue
        [ "$architecture" = "$(dpkg --print-architecture)" ] && continue
        $sudo dpkg --add-architecture "$architecture"
        updated=
    done
}

have cmake || needed+=(cmake)
have g++ || needed+=(g++)
have python3 || needed+=(python3)
[ -f /usr/include/gtest/gtest.h ] || needed+=(libgtest-dev)
# The manual page's check, and the Debian package's (dpkg-shlibdeps and file
# are what CPack reads the program's dependencies with).
have man || needed+=(man-db)
have dpkg-shlibdeps || needed+=(dpkg-dev)
have file || needed+=(file)
# Judge the Debian package as Debian would, its program's hardening too.
have lintian || needed+=(lintian)
have hardening-check || needed+=(devscripts)
# The fuzzers (clang and its libFuzzer runtime) and the memcheck runs.
have clang++ || needed+=(clang)
dpkg -s libclang-rt-14-dev >/dev/null 2>&1 || needed+=(libclang-rt-14-dev)
have valgrind || needed+=(valgrind)
# npm installs the JavaScript packages below.
have npm || needed+=(npm)
# musl, the C library of the static program (cmake/musl.cmake), and minisign,
# which the release's signature test signs and verifies with.
dpkg -s musl-dev >/dev/null 2>&1 || needed+=(musl-dev)
have minisign || needed+=(minisign)
# The locale and the time zone the release is rebuilt under, to show that
# they change none of its bytes (tests/release).
[ -e /usr/lib/locale/fr_FR.utf8 ] || needed+=(locales-all)
[ -e /usr/share/zoneinfo/Asia/Tokyo ] || needed+=(tzdata)

# What each platform's build and tests need (src/platforms/*/packages.txt):
# each line a command or an absolute path, the package that brings it, and
# "bare" for one installed without what it recommends.
while read -r probe package kind; do
    case $probe in
        ''|'#'*) continue ;;
        /*) [ -e "$probe" ] && continue ;;
        *) have "$probe" && continue ;;
    esac
    if [ "$kind" = bare ]; then bare+=("$package"); else needed+=("$package"); fi
done < <(cat src/platforms/*/packages.txt)
# Each Linux machine's compiler, its qemu-user and its musl, from the facts
# its toolchain file gives (src/platforms/linux/machines).
for machine in src/platforms/linux/machines/*.cmake; do
    read -r _ prefix architecture qemu musl < <(sed -n 's/^quorvane_linux_toolchain(\(.*\))$/\1/p' "$machine")
    have "$prefix-g++" || bare+=("g++-$prefix")
    have "$qemu" || bare+=(qemu-user-static)
    [ "$musl" = NO_MUSL ] || dpkg -s "musl-dev:$architecture" >/dev/null 2>&1 || bare+=("musl-dev:$architecture")
done

addArchitectures "${needed[@]}" "${bare[@]}"
[ ${#needed[@]} -eq 0 ] || install "${needed[@]}"
[ ${#bare[@]} -eq 0 ] || install --no-install-recommends "${bare[@]}"

# The DOS emulators and the page's test tools, pinned by package-lock.json,
# into node_modules, where the build and the tests take them from; with
# --release only the packages the release ships (package.json's
# dependencies), which is all a rebuild of it needs.
if [ "${1:-}" = --release ]; then
    npm ci --omit=dev --no-audit --no-fund --ignore-scripts
elif [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --ignore-scripts
fi
