#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web page in a real browser: builds the page (scripts/web.sh), installs
# the test driver from tests/web/package-lock.json, and plays the page in
# Debian's chromium and Firefox ESR, headless. The driver stops the browser and the server
# whatever happens; `timeout` is the last resort.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/packages.sh"
ensure_packages $WEB_TEST_PACKAGES
ensure_npm

bash "$here/scripts/web.sh" --test-hooks >/dev/null
cd "$here/tests/web"
# The locked versions only; again only when the lock changed. npm keeps its
# cache in this tree (CI may have no home folder).
export npm_config_cache="${npm_config_cache:-$here/build-npm-cache}"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    timeout 300 npm ci --no-audit --no-fund --loglevel=error
fi
status=0
timeout -k 10 660 node web_test.mjs "$here/build-web-test" || status=1
timeout -k 10 660 node page_test.mjs "$here/build-web-test" || status=1
timeout -k 10 330 node firefox_test.mjs "$here/build-web-test" || status=1
exit $status
