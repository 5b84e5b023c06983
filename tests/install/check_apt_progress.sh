#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# apt-get's output as the set-up scripts show it on a pipe: the download's
# size, then plain lines counting the packages fetched, unpacked and set up,
# ending with every package counted, and nothing rewritten in place.
#   bash check_apt_progress.sh <source folder>
set -euo pipefail
source "$1/scripts/packages.sh"
feed() {
    echo "Reading package lists..."
    echo "1 upgraded, 44 newly installed, 0 to remove and 0 not upgraded."
    echo "Need to get 188 MB of archives."
    echo "After this operation, 740 MB of additional disk space will be used."
    for i in $(seq 45); do echo "Get:$i http://deb.example bookworm/main amd64 p$i amd64 1.0 [10 kB]"; done
    for i in $(seq 45); do
        echo "Preparing to unpack .../p${i}_1.0_amd64.deb ..."
        echo "Unpacking p$i (1.0) ..."
    done
    for i in $(seq 45); do echo "Setting up p$i (1.0) ..."; done
}
shown=$(feed | apt_progress | cat)
fail() {
    echo "apt_progress: $1; it showed:"
    echo "$shown"
    exit 1
}
[ "$(echo "$shown" | head -n 2)" = "   Need to get 188 MB of archives.
   After this operation, 740 MB of additional disk space will be used." ] || fail "the sizes are not first"
echo "$shown" | grep -q "^   packages: 20 of 45 fetched, 0 unpacked, 0 set up, [0-9]* s$" || fail "no count while fetching"
echo "$shown" | grep -q "^   packages: 45 of 45 fetched, 15 unpacked, 0 set up, [0-9]* s$" || fail "no count while unpacking"
[ "$(echo "$shown" | tail -n 1 | sed 's/, [0-9]* s$//')" = "   packages: 45 of 45 fetched, 45 unpacked, 45 set up" ] ||
    fail "the last line is not the whole count"
case "$shown" in *$'\r'*) fail "a pipe got a line rewritten in place" ;; esac
echo "apt's progress on a pipe: $(echo "$shown" | wc -l) plain lines"
