# SPDX-License-Identifier: MIT
# What the set-up scripts share: saying each step, and running a long command
# quietly with its log shown only when it fails. Sourced through packages.sh.

# Names the step that starts, so that no long wait is silent.
step() {
    echo "== $*"
}

# Runs a command with its output in LOG; on failure shows the whole log and
# returns the command's status. Usage: quietly LOG command args...
quietly() {
    local log="$1"
    shift
    mkdir -p "$(dirname "$log")"
    local status=0
    "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
        echo "(the whole log is in $log)" >&2
    fi
    return "$status"
}
