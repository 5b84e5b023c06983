#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game and runs every test (installing what is missing).
# With --sanitize the build uses AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/packages.sh"
ensure_packages $TEST_PACKAGES

build="$here/build-tests"
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
    build="$here/build-sanitize"
    options=(-DCMAKE_BUILD_TYPE=Debug -DCAPITOLIUM_SANITIZE=ON)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S "$here" -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(build_jobs)"
cd "$build"
ctest --output-on-failure -j"$(build_jobs)"

# The web page in headless chromium, after the native tests (once: the
# sanitizer run has nothing to add there).
if [ "${1:-}" != "--sanitize" ]; then
    bash "$here/scripts/web_test.sh"
fi
