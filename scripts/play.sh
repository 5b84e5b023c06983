#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game (installing what is missing) and starts it in this terminal.
# The build is quiet when it succeeds; when it fails its whole log is shown.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/packages.sh"
ensure_packages $PLAY_PACKAGES
build="$here/build"
build_game() {
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCAPITOLIUM_TESTS=OFF &&
        cmake --build "$build" -j"$(build_jobs)" --target capitolium
}
[ -x "$build/capitolium" ] || step "Building the game (a minute or two the first time)"
if ! quietly "$build/build.log" build_game; then
    echo "play: the game does not build" >&2
    exit 1
fi
exec "$build/capitolium" "$@"
