#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game (installing what is missing) and starts it in this terminal.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/packages.sh"
ensure_packages $PLAY_PACKAGES
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DCAPITOLIUM_TESTS=OFF >/dev/null
cmake --build "$here/build" -j"$(build_jobs)" --target capitolium >/dev/null
exec "$here/build/capitolium"
