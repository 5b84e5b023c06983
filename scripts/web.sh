#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the web page: build-web/ then holds index.html and the files it loads
# (capitolium.js, capitolium.wasm, the font's licence), each with its gzip and
# brotli copies for servers that send them (README: Hosting). Serve it as plain files:
#   python3 -m http.server --bind 127.0.0.1 -d build-web
# Everything comes from Debian's packages and this tree: Emscripten's prebuilt
# system libraries, no ports, nothing fetched.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/packages.sh"
ensure_packages $WEB_PACKAGES

# Debian's emcc runs its JavaScript tools with node and finds their modules
# (acorn and the like) among Debian's; a node installed elsewhere does not look there.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# Debian ships the system libraries prebuilt in a frozen cache; a cache of our
# own must hold them, or emcc would try to build them.
if [ -n "${EM_CACHE:-}" ] && [ ! -e "$EM_CACHE/sysroot_install.stamp" ]; then
    echo "EM_CACHE=$EM_CACHE lacks Emscripten's system libraries; unset it to use Debian's." >&2
    exit 1
fi

# --test-hooks: the page for its tests, which read the screen model and the
# files (build-web-test/); without it, the page as players get it.
build="$here/build-emscripten"
out="$here/build-web"
hooks=OFF
if [ "${1:-}" = "--test-hooks" ]; then
    build="$here/build-emscripten-test"
    out="$here/build-web-test"
    hooks=ON
fi
# The hardening of Debian's packages (stack protector, ELF relocation flags) is
# for native programs: WebAssembly keeps code and return addresses out of the
# program's memory, and this Emscripten's C library has no stack protector.
step "Building the web page in $out"
emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel -DCAPITOLIUM_TESTS=OFF \
    -DCAPITOLIUM_HARDENING=OFF -DCAPITOLIUM_WEB_OUT="$out" -DCAPITOLIUM_WEB_TEST_HOOKS=$hooks >/dev/null 2> >(grep -v '^configure: ' >&2)
cmake --build "$build" -j"$(build_jobs)"
echo "The page is in $out: python3 -m http.server --bind 127.0.0.1 -d $out, then open http://127.0.0.1:8000/"
