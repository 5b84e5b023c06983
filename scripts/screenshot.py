#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Takes a screenshot of the year menu from the real program in a real terminal
(tmux), the way the end-to-end tests see it, and writes it as an SVG picture.

    python3 scripts/screenshot.py build/capitolium docs/year-menu.svg
"""
import html
import os
import subprocess
import sys
import tempfile
import time

# The reading of tmux's colours is the benchmarks' own.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench"))
from terminal_colours import Pen, capture_cells  # noqa: E402

# The 16 colours of a PC text screen, as xterm's 256-colour indices 0-15 show them.
PALETTE = [
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff",
]


def colour_256(n):
    if n < 16:
        return PALETTE[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return "#%02x%02x%02x" % (steps[n // 36], steps[n // 6 % 6], steps[n % 6])
    v = 8 + 10 * (n - 232)
    return "#%02x%02x%02x" % (v, v, v)


def parse(capture):
    """Rows of (character, foreground, background) from capture-pane -e."""
    rows = []
    for line in capture_cells(capture, Pen(7, 0)):
        cells = []
        for glyph, pen in line:
            f, b = pen.fg, pen.bg
            if pen.bold and f < 8:
                f += 8
            if pen.reverse:
                f, b = b, f
            cells.append((glyph, colour_256(f), colour_256(b)))
        rows.append(cells)
    return rows


def svg(rows, width=80, height=25, cw=9, ch=18):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'font-family="DejaVu Sans Mono, monospace" font-size="15">' % (width * cw, height * ch)]
    out.append('<rect width="100%" height="100%" fill="#000000"/>')
    for r, cells in enumerate(rows[:height]):
        for c, (char, fg, bg) in enumerate(cells[:width]):
            if bg != "#000000":
                out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                           % (c * cw, r * ch, cw, ch, bg))
            if char != " ":
                out.append('<text x="%d" y="%d" fill="%s">%s</text>'
                           % (c * cw, r * ch + 14, fg, html.escape(char)))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    binary, target = os.path.abspath(sys.argv[1]), sys.argv[2]
    folder = tempfile.mkdtemp()
    sock = os.path.join(folder, "tmux.sock")
    tmux = ["tmux", "-S", sock]
    env = dict(os.environ, LANG="C.UTF-8", TERM="xterm-256color")
    subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25", "-c", folder, binary],
                   env=env, check=True)

    def screen():
        return subprocess.run(tmux + ["capture-pane", "-p", "-e", "-N"], capture_output=True,
                              text=True).stdout

    def wait_for(text):
        deadline = time.time() + 10
        while time.time() < deadline:
            if text in screen():
                return
            time.sleep(0.1)
        sys.exit("no '%s' on the screen" % text)

    try:
        for prompt, key in (("press any key", "x"), ("CONTINUE THE LAST GAME", "n"),
                            ("ENTER 1 OR 2", "2")):
            wait_for(prompt)
            subprocess.run(tmux + ["send-keys", key], check=True)
        wait_for("ENTER SELECTION")
        time.sleep(0.3)
        with open(target, "w") as f:
            f.write(svg(parse(screen())))
    finally:
        subprocess.run(tmux + ["kill-server"], capture_output=True)


if __name__ == "__main__":
    main()
