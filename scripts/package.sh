#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package as `cd build && cpack` does (a release build of its
# own, in build-package) and has lintian check it: any error or warning fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/packages.sh"
ensure_packages $PLAY_PACKAGES lintian

build="$here/build-package"
rm -f "$build"/capitolium_*.deb
build_package() {
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCAPITOLIUM_TESTS=OFF &&
        cmake --build "$build" -j"$(build_jobs)" && (cd "$build" && cpack)
}
step "Building the Debian package"
if ! quietly "$build/package.log" build_package; then
    echo "package: the package does not build" >&2
    exit 1
fi
deb=$(ls "$build"/capitolium_*.deb)
# Root is told that lintian is better run by a user: that note is no finding.
report=$(lintian --pedantic --display-info "$deb" 2>&1 | grep -v "running with root privileges" || true)
[ -n "$report" ] && echo "$report"
if echo "$report" | grep -qE "^[EW]: "; then
    echo "package: lintian finds errors or warnings in $(basename "$deb")" >&2
    exit 1
fi
echo "package: $(basename "$deb"), no lintian error or warning"
