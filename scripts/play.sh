#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game (installing what is missing) and starts it in this terminal.
# The build is quiet when it succeeds; when it fails its whole log is shown.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/packages.sh"
ensure_packages $PLAY_PACKAGES
mkdir -p "$here/build"
log="$here/build/build.log"
if ! { cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DCAPITOLIUM_TESTS=OFF &&
    cmake --build "$here/build" -j"$(build_jobs)" --target capitolium; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "play: the game does not build (the log above is in $log)" >&2
    exit 1
fi
exec "$here/build/capitolium" "$@"
