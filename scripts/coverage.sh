#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game and its tests with gcov's counters, runs the native tests and
# writes which lines of src/ they ran: build-coverage/coverage.txt (each file
# and the total) and build-coverage/coverage/index.html (line by line). A
# report to read, with no threshold: nothing fails on a low figure.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/packages.sh"
ensure_packages $TEST_PACKAGES

build="$here/build-coverage"
step "Building the game and its tests with coverage counters in $build"
quietly "$build/configure.log" cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
    -DCAPITOLIUM_COVERAGE=ON
cmake --build "$build" -j"$(build_jobs)"
# Counts of an earlier run would be added to this one's.
find "$build" -name '*.gcda' -delete
step "Running the native tests for the coverage report"
(cd "$build" && ctest --output-on-failure -j"$(build_jobs)")
step "Writing the coverage report"
mkdir -p "$build/coverage"
gcovr --root "$here" --filter "$here/src/" --exclude-unreachable-branches \
    --txt "$build/coverage.txt" --html-details "$build/coverage/index.html" "$build"
tail -n 3 "$build/coverage.txt"
echo "coverage: $build/coverage.txt and $build/coverage/index.html"
