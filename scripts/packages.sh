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
# The sound test plays through a PulseAudio server of its own, with a null sink:
TEST_PACKAGES="$TEST_PACKAGES pulseaudio pulseaudio-utils"
# The checks of the package and the desktop files: lintian, desktop-file-validate,
# appstreamcli, mandoc for the manual page.
TEST_PACKAGES="$TEST_PACKAGES lintian desktop-file-utils appstream mandoc"
# The window's tests run the game on a private X server, type with xdotool and
# read the window back through Xlib.
TEST_PACKAGES="$TEST_PACKAGES xvfb xauth xdotool libx11-dev"

# What the web page needs on top (scripts/web.sh): Debian's Emscripten, the
# console font compiled into the page, rsvg-convert for the app's icons.
WEB_PACKAGES="cmake make gzip emscripten console-data librsvg2-bin"
# What its tests need (tests/web): the browser they drive headless, node for the
# driver (npm comes with some builds of node, else it is a package of its own:
# ensure_npm) and python3 to serve the page; Firefox plays it too.
WEB_TEST_PACKAGES="$WEB_PACKAGES chromium nodejs python3 firefox-esr"

# Installs what is missing when we may (root or sudo), otherwise stops with the
# exact command to run.
ensure_packages() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local line="apt-get install -y ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q >/dev/null &&
            DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q "${missing[@]}" >/dev/null ||
            { echo "Could not install the packages; run: sudo $line" >&2; exit 1; }
    elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        echo "Installing: ${missing[*]}"
        sudo DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q >/dev/null &&
            sudo DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q "${missing[@]}" >/dev/null ||
            { echo "Could not install the packages; run: sudo $line" >&2; exit 1; }
    else
        echo "These packages are missing. Install them first with:" >&2
        echo "  sudo apt-get update && sudo $line" >&2
        exit 1
    fi
}

ensure_npm() {
    command -v npm >/dev/null 2>&1 || ensure_packages npm
}

# Parallel jobs for the build: the cores there are, at most 8.
build_jobs() {
    local n
    n=$(nproc 2>/dev/null || echo 2)
    [ "$n" -gt 8 ] && n=8
    echo "$n"
}
