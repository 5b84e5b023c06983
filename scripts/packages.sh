# SPDX-License-Identifier: MIT
# Debian packages the game needs. Sourced by the other scripts.
# What building and playing needs:
PLAY_PACKAGES="g++ cmake make pkg-config libncurses-dev libsdl2-dev"
# rsvg-convert draws the icon's pictures for the menus (48, 64 and 128 pixels).
PLAY_PACKAGES="$PLAY_PACKAGES librsvg2-bin"
# The window: the console font it draws with, and zlib to unpack it.
PLAY_PACKAGES="$PLAY_PACKAGES console-data zlib1g-dev"
# What the tests need on top (the end-to-end tests read the screen through tmux;
# clang brings libFuzzer for the fuzz runs, locales a decimal-comma locale to test):
TEST_PACKAGES="$PLAY_PACKAGES libgtest-dev libgmock-dev tmux clang libclang-rt-dev locales"
# CI builds once with Ninja as well as with Make.
TEST_PACKAGES="$TEST_PACKAGES ninja-build"
# The sound test plays through a PulseAudio server of its own, with a null sink:
TEST_PACKAGES="$TEST_PACKAGES pulseaudio pulseaudio-utils"
# and through PipeWire (its PulseAudio server and session manager on a D-Bus of
# their own, all started by the test):
TEST_PACKAGES="$TEST_PACKAGES pipewire pipewire-pulse wireplumber dbus-daemon"
# What the benchmarks (bench/) need on top of those: Star Traders, a second ncurses
# game to compare the start-up with.
BENCH_PACKAGES="$TEST_PACKAGES trader libbenchmark-dev"
# The checks of the package and the desktop files: lintian, desktop-file-validate,
# appstreamcli, mandoc for the manual page.
TEST_PACKAGES="$TEST_PACKAGES lintian desktop-file-utils appstream mandoc"
# The window's tests run the game on a private X server, type with xdotool and
# read the window back through Xlib.
TEST_PACKAGES="$TEST_PACKAGES xvfb xauth xdotool libx11-dev"
# and under a window manager (openbox) and a Wayland compositor (weston) of their own.
TEST_PACKAGES="$TEST_PACKAGES openbox weston"
# A wager is drawn from the clock: the window's test of its tune stops the clock (libfaketime).
TEST_PACKAGES="$TEST_PACKAGES faketime"
# A signal during a save is sent while strace holds the save's flushes back.
TEST_PACKAGES="$TEST_PACKAGES strace"
# The coverage report of the tests (scripts/coverage.sh) sums gcov's counts.
TEST_PACKAGES="$TEST_PACKAGES gcovr"
# The check of the functions' lengths (scripts/long_functions.py) runs in Python.
TEST_PACKAGES="$TEST_PACKAGES python3"

# What the web page needs on top (scripts/web.sh): Debian's Emscripten, the
# console font compiled into the page, rsvg-convert for the app's icons, gzip
# and brotli for the precompressed copies of the page's files.
WEB_PACKAGES="cmake make gzip brotli emscripten console-data librsvg2-bin"
# What its tests need (tests/web): the browser they drive headless, node for the
# driver (npm comes with some builds of node, else it is a package of its own:
# npm_package) and python3 to serve the page; Firefox plays it too.
WEB_TEST_PACKAGES="$WEB_PACKAGES chromium nodejs python3 firefox-esr"

source "$(dirname "${BASH_SOURCE[0]}")/steps.sh"

# The packages of the list that are not installed, one a line.
missing_packages() {
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            echo "$p"
        fi
    done
}

# The npm package where no npm command comes with node.
npm_package() {
    command -v npm >/dev/null 2>&1 || echo npm
}

# Shows apt-get's output as its progress: the size of the download, then the
# packages fetched, unpacked and set up, counted, with the seconds so far. On a
# terminal that is one line, rewritten in place; on a pipe, a line for every
# 20 packages counted. Either way no more than 8 s pass without a word.
apt_progress() {
    local total=0 got=0 unpacked=0 set=0 counts="" line status counted
    local start=$SECONDS said=$SECONDS open=no tty=no printed=""
    [ -t 1 ] && tty=yes
    while :; do
        status=0
        IFS= read -r -t 2 line || status=$?
        # Above 128 read timed out; otherwise apt's output has ended.
        if [ "$status" -ne 0 ] && [ "$status" -le 128 ]; then break; fi
        counted=no
        if [ "$status" -eq 0 ]; then
            case "$line" in
            "Need to get "* | "After this operation"*)
                if [ "$open" = yes ]; then printf '\n'; fi
                open=no
                echo "   $line"
                said=$SECONDS
                ;;
            *" newly installed"*)
                # "2 upgraded, 295 newly installed, 0 to remove and 0 not upgraded."
                total=$(echo "$line" | awk -F'[ ,]+' '{ print $1 + $3 }')
                ;;
            Get:*) got=$((got + 1)) counted=yes ;;
            "Unpacking "*) unpacked=$((unpacked + 1)) counted=yes ;;
            "Setting up "*) set=$((set + 1)) counted=yes ;;
            esac
        fi
        counts="reading the package lists"
        [ "$total" -eq 0 ] || counts="packages: $got of $total fetched, $unpacked unpacked, $set set up"
        if [ "$tty" = yes ]; then
            if { [ "$counted" = yes ] && [ "$total" -gt 0 ]; } || [ $((SECONDS - said)) -ge 2 ]; then
                printf '\r   %s, %d s\033[K' "$counts" $((SECONDS - start))
                open=yes
                said=$SECONDS
            fi
        elif { [ "$counted" = yes ] && [ $(((got + unpacked + set) % 20)) -eq 0 ]; } ||
            [ $((SECONDS - said)) -ge 8 ]; then
            echo "   $counts, $((SECONDS - start)) s"
            printed="$counts"
            said=$SECONDS
        fi
    done
    if [ "$open" = yes ]; then
        printf '\r   %s, %d s\033[K\n' "$counts" $((SECONDS - start))
    elif [ "$tty" = no ] && [ "$total" -gt 0 ] && [ "$printed" != "$counts" ]; then
        echo "   $counts, $((SECONDS - start)) s"
    fi
    return 0
}

# The line a user without the right to install runs first: the packages of the
# arguments, and those of ALSO_NEEDED (what later steps of the same script will
# need), so that one line does it all. Nothing stops to ask (console-data would
# ask about keymaps).
install_line() {
    if command -v sudo >/dev/null 2>&1; then
        echo "  sudo apt-get update && sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y $*"
    else
        echo "  su -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $*'"
    fi
}

# Installs what is missing when we may (root or sudo), otherwise stops with the
# one command that installs it and everything in ALSO_NEEDED.
ensure_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    local as=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            as=(sudo)
        else
            local all
            # shellcheck disable=SC2086
            mapfile -t all < <(missing_packages "$@" ${ALSO_NEEDED:-} | awk '!seen[$0]++')
            echo "${#all[@]} Debian packages are missing. Install them first with:" >&2
            install_line "${all[@]}" >&2
            echo "then run this again." >&2
            exit 1
        fi
    fi
    step "Installing ${#missing[@]} Debian packages: ${missing[*]}"
    local log
    log="$(mktemp "${TMPDIR:-/tmp}/capitolium-apt.XXXXXX")"
    local apt=("${as[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
    # apt-get reads nothing from the terminal (with it, apt would set it raw for
    # dpkg, and the lines shown meanwhile would not go back to their start).
    if ! { "${apt[@]}" update -q </dev/null 2>&1 | tee "$log" | apt_progress &&
        [ "${PIPESTATUS[0]}" -eq 0 ] &&
        "${apt[@]}" install -y -q "${missing[@]}" </dev/null 2>&1 | tee -a "$log" | apt_progress &&
        [ "${PIPESTATUS[0]}" -eq 0 ]; }; then
        cat "$log" >&2
        echo "Could not install the packages; to install them yourself, run:" >&2
        install_line "${missing[@]}" >&2
        rm -f "$log"
        exit 1
    fi
    rm -f "$log"
}

# Parallel jobs for the build: the cores there are, at most 8.
build_jobs() {
    local n
    n=$(nproc 2>/dev/null || echo 2)
    [ "$n" -gt 8 ] && n=8
    echo "$n"
}
