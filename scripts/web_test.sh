#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web page in a real browser: builds the page (scripts/web.sh), installs
# the test driver from tests/web/package-lock.json, and plays the page in
# Debian's chromium and Firefox ESR, headless. The driver stops the browser and the server
# whatever happens; `timeout` is the last resort.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/packages.sh"
# What failed, said once whatever the step: test.sh tells the player the rest.
doing="installing the Debian packages of the web page (emscripten, the browsers, node)"
trap '[ -z "$doing" ] || echo "web_test: failed while $doing" >&2' EXIT
# npm in the same round where node does not bring it.
ensure_packages $WEB_TEST_PACKAGES $(npm_package)

doing="building the web page"
step "Building the web page"
quietly "$here/build-web-test.log" bash "$here/scripts/web.sh" --test-hooks
cd "$here/tests/web"
# The locked versions only; again only when the lock changed. npm keeps its
# cache in this tree (CI may have no home folder).
export npm_config_cache="${npm_config_cache:-$here/build-npm-cache}"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    doing="installing the browser test driver from the npm registry (npm ci)"
    step "Installing the browser test driver: $(grep -c '"node_modules/' package-lock.json) npm packages"
    # Two tries, a minute each, rather than npm's minutes of retries.
    quietly "$here/build-npm.log" timeout 300 npm ci --no-audit --no-fund --loglevel=error \
        --fetch-retries=1 --fetch-timeout=60000
fi
doing="running the browser tests"
step "Running the browser tests"
status=0
timeout -k 10 660 node web_test.mjs "$here/build-web-test" || status=1
timeout -k 10 330 node narration_test.mjs "$here/build-web-test" || status=1
step "Running the page's tests: sizes, a phone, two tabs, offline"
timeout -k 10 660 node page_test.mjs "$here/build-web-test" || status=1
step "Running the page's tests: its hosting, its bytes, a new build, the storage's notes"
timeout -k 10 510 node hosting_test.mjs "$here/build-web-test" || status=1
step "Running the page's tests on a phone and as an app"
timeout -k 10 390 node phone_test.mjs "$here/build-web-test" || status=1
step "Running the page's files: a saved game to and from a file, transcripts, recordings"
timeout -k 10 400 node travel_test.mjs "$here/build-web-test" || status=1
step "Running the page in Firefox"
timeout -k 10 510 node firefox_test.mjs "$here/build-web-test" || status=1
[ $status -ne 0 ] || doing=""
exit $status
