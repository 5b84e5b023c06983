# SPDX-License-Identifier: MIT
# What the set-up scripts share: saying each step, and running a long command
# quietly with its log shown only when it fails. Sourced through packages.sh.

# Names the step that starts, so that no long wait is silent.
step() {
    echo "== $*"
}

# Runs a command with its output in LOG; on failure shows the whole log and
# returns the command's status. Meanwhile, so that no long wait is silent, the
# build's progress as the log has it ("[ 45%]", "[12/170]") and the seconds so
# far: on a terminal one line rewritten every 2 s, on a pipe a line every 8 s.
# Usage: quietly LOG command args...
quietly() {
    local log="$1"
    shift
    mkdir -p "$(dirname "$log")"
    local status=0 start=$SECONDS said=$SECONDS open=no every=8 pid done_so_far
    [ -t 1 ] && every=2
    "$@" >"$log" 2>&1 &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        sleep 1
        [ $((SECONDS - said)) -ge "$every" ] || continue
        # (Nothing matched yet is no failure of the command.)
        done_so_far=$({ grep -oE '^\[ *[0-9]+%\]|^\[[0-9]+/[0-9]+\]' "$log" 2>/dev/null || true; } |
            tail -n 1 | tr -d '[] ')
        if [ "$every" -eq 2 ]; then
            printf '\r   %s%s s\033[K' "${done_so_far:+$done_so_far, }" $((SECONDS - start))
            open=yes
        else
            echo "   ${done_so_far:+$done_so_far, }$((SECONDS - start)) s"
        fi
        said=$SECONDS
    done
    wait "$pid" || status=$?
    if [ "$open" = yes ]; then printf '\r\033[K'; fi
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
        echo "(the whole log is in $log)" >&2
    fi
    return "$status"
}
