# SPDX-License-Identifier: MIT
"""The cells of a tmux capture (capture-pane -e): each glyph with the colours
and attributes its SGR sequences left set. Read by the benchmarks and by
scripts/screenshot.py."""


class Pen:
    """The colours and attributes that SGR sequences leave set; a reset goes
    back to the default colours (-1: the terminal's own)."""

    def __init__(self, fg=-1, bg=-1, bold=False, reverse=False, default=None):
        self.fg, self.bg, self.bold, self.reverse = fg, bg, bold, reverse
        self.default = default if default is not None else (fg, bg)

    def after(self, params):
        fg, bg, bold, reverse = self.fg, self.bg, self.bold, self.reverse
        p = [int(x) if x.isdigit() else 0 for x in params.replace(":", ";").split(";")]
        i = 0
        while i < len(p):
            v = p[i]
            if v == 0:
                (fg, bg), bold, reverse = self.default, False, False
            elif v == 1:
                bold = True
            elif v == 22:
                bold = False
            elif v == 7:
                reverse = True
            elif v == 27:
                reverse = False
            elif 30 <= v <= 37:
                fg = v - 30
            elif 90 <= v <= 97:
                fg = v - 90 + 8
            elif v == 39:
                fg = self.default[0]
            elif 40 <= v <= 47:
                bg = v - 40
            elif 100 <= v <= 107:
                bg = v - 100 + 8
            elif v == 49:
                bg = self.default[1]
            elif v in (38, 48) and i + 2 < len(p) and p[i + 1] == 5:
                if v == 38:
                    fg = p[i + 2]
                else:
                    bg = p[i + 2]
                i += 2
            i += 1
        return Pen(fg, bg, bold, reverse, self.default)

    def key(self):
        return (self.fg, self.bg, self.bold, self.reverse)


def capture_cells(capture, pen=None):
    """Rows of (glyph, Pen) from a capture; every row starts with `pen`.
    Escape sequences other than SGR are skipped."""
    start = pen if pen is not None else Pen()
    rows = []
    for line in capture.split("\n"):
        row, i, pen = [], 0, start
        while i < len(line):
            if line[i] == "\x1b":
                j = i + 1
                while j < len(line) and not line[j].isalpha():
                    j += 1
                if line[i + 1:i + 2] == "[" and line[j:j + 1] == "m":
                    pen = pen.after(line[i + 2:j])
                i = j + 1
            else:
                row.append((line[i], pen))
                i += 1
        rows.append(row)
    return rows
