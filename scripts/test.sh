#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game and runs every test (installing what is missing): the native
# tests, then the web page in headless browsers.
#   --native-only  the native tests alone, nothing installed for the web page
#   --sanitize     the native tests built with AddressSanitizer and
#                  UndefinedBehaviorSanitizer
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/packages.sh"

build="$here/build-tests"
# The window's tests read its frame log and state file, built in on request only.
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAPITOLIUM_WINDOW_TEST_OUTPUTS=ON)
web=yes
case "${1:-}" in
--sanitize)
    build="$here/build-sanitize"
    options=(-DCMAKE_BUILD_TYPE=Debug -DCAPITOLIUM_SANITIZE=ON -DCAPITOLIUM_WINDOW_TEST_OUTPUTS=ON)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # The web page has nothing to add to the sanitizer run.
    web=no
    ;;
--native-only) web=no ;;
"") ;;
*)
    echo "usage: bash scripts/test.sh [--native-only | --sanitize]" >&2
    exit 2
    ;;
esac

# One install line for a user who cannot install: what the web part will need too.
if [ "$web" = yes ]; then
    ALSO_NEEDED="$WEB_TEST_PACKAGES $(npm_package)"
fi
ensure_packages $TEST_PACKAGES
unset ALSO_NEEDED

configure() {
    # A folder made by another generator (CI's CMAKE_GENERATOR=Ninja) is made afresh.
    if [ -n "${CMAKE_GENERATOR:-}" ] && [ -f "$build/CMakeCache.txt" ] &&
        ! grep -qx "CMAKE_GENERATOR:INTERNAL=$CMAKE_GENERATOR" "$build/CMakeCache.txt"; then
        rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    fi
    cmake -S "$here" -B "$build" "${options[@]}"
}
step "Building the game and its tests in $build"
quietly "$build/configure.log" configure
cmake --build "$build" -j"$(build_jobs)"
cd "$build"
step "Running the native tests"
ctest --output-on-failure -j"$(build_jobs)"

[ "$web" = yes ] || exit 0
if ! bash "$here/scripts/web_test.sh"; then
    echo >&2
    echo "test: the native tests passed; the web page's part failed (the lines above say where)." >&2
    echo "test: to run only the native tests: bash scripts/test.sh --native-only" >&2
    exit 1
fi
