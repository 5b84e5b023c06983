#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How the game behaves in a terminal, measured on the real program.

    python3 bench/terminal_bench.py [path/to/capitolium]

Runs the program in a pseudo-terminal of 80x25 (TERM=xterm-256color,
LANG=C.UTF-8) beside a minimal ncurses program, and prints:
  - CPU time used while waiting 10 s at a prompt,
  - bytes written to the terminal while waiting,
  - key-to-update latency at the year menu (median, 99th percentile, 200 keys),
  - start-up time to the complete title screen, as a ratio to the minimal program,
  - peak resident memory of both,
  - bytes written over a scripted year against the bytes of the cells that
    changed (the screens are read through tmux when it is installed).
Every game runs in a fresh temporary folder, so no saved game is touched.
"""

import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROMPT = b"(press any key to continue)"


def cpu_seconds(pid):
    """CPU time of a process, in seconds (nanoseconds when the kernel tells)."""
    try:
        with open(f"/proc/{pid}/schedstat") as f:
            return int(f.read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


class Pty:
    """A program in a pseudo-terminal; everything it writes is counted."""

    def __init__(self, argv, folder, rows=25, cols=80):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": folder,
            "TERM": "xterm-256color",
            "LANG": "C.UTF-8",
        }
        self.started = time.monotonic()
        pid, fd = pty.fork()
        if pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
                os.chdir(folder)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self.output = bytearray()
        self.last_byte_at = self.started

    def read(self, timeout):
        """Reads what comes within the timeout; returns the bytes read."""
        got = bytearray()
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                break
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            self.last_byte_at = time.monotonic()
            got += chunk
        self.output += got
        return bytes(got)

    def wait_for_output(self, timeout):
        """Waits for the first bytes, then reads until the program pauses."""
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        self.settle(0.01)
        return True

    def read_until(self, needle, timeout=10.0):
        end = time.monotonic() + timeout
        start = len(self.output)
        while needle not in self.output[start:]:
            if time.monotonic() > end:
                raise RuntimeError(f"{needle!r} did not appear")
            self.read(0.05)

    def settle(self, quiet=0.05, timeout=5.0):
        """Reads until the program has written nothing for `quiet` seconds."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if not self.read(quiet):
                return

    def send(self, data):
        os.write(self.fd, data)

    def close(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self.read(0.3)
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.fd)


def build_minimal(folder):
    exe = os.path.join(folder, "minimal_curses")
    cc = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
    if cc is None:
        return None
    r = subprocess.run([cc, "-O2", "-o", exe, os.path.join(HERE, "minimal_curses.c"), "-lncursesw"],
                       capture_output=True)
    return exe if r.returncode == 0 else None


def start_to_title(argv, folder):
    p = Pty(argv, folder)
    p.read_until(PROMPT)
    p.settle(0.02)
    took = p.last_byte_at - p.started
    rss = peak_rss_kb(p.pid)
    p.close()
    return took, rss


def escape_time(game, folder):
    """From Esc at the title screen to the end of the program."""
    p = Pty([game], folder)
    p.read_until(PROMPT)
    p.settle()
    sent = time.monotonic()
    p.send(b"\x1b")
    while True:
        pid, _ = os.waitpid(p.pid, os.WNOHANG)
        if pid:
            break
        p.read(0.001)
        if time.monotonic() - sent > 5:
            raise RuntimeError("Esc did not end the program")
    took = time.monotonic() - sent
    p.read(0.05)
    os.close(p.fd)
    return took


def to_year_menu(p):
    p.read_until(PROMPT)
    p.settle()
    p.send(b"x")
    p.read_until(b"(Y/N) ?")
    p.send(b"n")
    p.read_until(b"ENTER 1 OR 2")
    p.send(b"2")
    p.read_until(b"ENTER SELECTION ?")
    p.settle()


def measure_wait_and_latency(game, folder):
    p = Pty([game], folder)
    to_year_menu(p)
    cpu_before = cpu_seconds(p.pid)
    bytes_before = len(p.output)
    p.read(10.0)
    waited_cpu = cpu_seconds(p.pid) - cpu_before
    waited_bytes = len(p.output) - bytes_before

    latencies = []
    for i in range(200):
        key = b"1" if i % 2 == 0 else b"\x7f"  # a digit echoed, then rubbed out
        sent = time.monotonic()
        p.send(key)
        if not p.wait_for_output(1.0):
            raise RuntimeError("no screen update after a key")
        latencies.append(p.last_byte_at - sent)
    rss = peak_rss_kb(p.pid)
    p.close()
    latencies.sort()
    return waited_cpu, waited_bytes, latencies, rss


class Tmux:
    def __init__(self, folder, game):
        self.sock = os.path.join(folder, "tmux.sock")
        conf = os.path.join(folder, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\nset -g escape-time 0\n")
        self.log = os.path.join(folder, "output.log")
        play = os.path.join(folder, "play")
        os.makedirs(play, exist_ok=True)
        env = dict(os.environ, LANG="C.UTF-8")
        self.env = env
        # The server this starts keeps its output open: nothing to read from it.
        subprocess.run(["tmux", "-S", self.sock, "-f", conf, "new-session", "-d", "-x", "80",
                        "-y", "25",
                        f"cd {play} && TERM=xterm-256color LANG=C.UTF-8 exec {game}; sleep 60"],
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=env, timeout=10)
        # Every byte the program writes goes to the log as well.
        self.run("pipe-pane", "-o", "-t", "0", f"cat >> {self.log}")

    def run(self, *args):
        return subprocess.run(["tmux", "-S", self.sock, *args], capture_output=True,
                              env=self.env, timeout=10).stdout

    def screen(self):
        """Each cell as (glyph, attributes)."""
        raw = self.run("capture-pane", "-p", "-e", "-N", "-t", "0").decode("utf-8", "replace")
        cells, pen, i = [], "", 0
        for line in raw.split("\n")[:25]:
            row, i = [], 0
            while i < len(line):
                if line[i] == "\x1b":
                    j = i + 1
                    while j < len(line) and not line[j].isalpha():
                        j += 1
                    seq = line[i:j + 1]
                    pen = "" if seq in ("\x1b[0m", "\x1b[m") else pen + seq
                    i = j + 1
                else:
                    row.append((line[i], pen))
                    i += 1
            cells.append(row)
        return cells

    def logged(self):
        try:
            return os.path.getsize(self.log)
        except OSError:
            return 0

    def settle(self):
        """Waits until the program has written nothing for 0.3 s."""
        size, still = -1, 0
        for _ in range(200):
            time.sleep(0.05)
            now = self.logged()
            still = still + 1 if now == size else 0
            size = now
            if still >= 6:
                return

    def close(self):
        self.run("kill-server")


def changed_bytes(before, after):
    n = 0
    for r in range(max(len(before), len(after))):
        a = before[r] if r < len(before) else []
        b = after[r] if r < len(after) else []
        for c in range(max(len(a), len(b))):
            x = a[c] if c < len(a) else (" ", "")
            y = b[c] if c < len(b) else (" ", "")
            if x != y:
                n += len(y[0].encode("utf-8"))
    return n


def screen_text(cells):
    return "\n".join("".join(g for g, _ in row) for row in cells)


def measure_year(game, folder):
    """From the year menu of year 1 to the year menu of year 2: a purchase, the
    review, the FORTUNET (declining a wager), the year end and the review."""
    if shutil.which("tmux") is None:
        return None
    t = Tmux(folder, game)
    state = {"screen": None, "cells": 0}

    def step(keys, *expected):
        for k in keys:
            t.run("send-keys", "-t", "0", k)
        end = time.monotonic() + 10
        while True:
            t.settle()
            now = t.screen()
            text = screen_text(now)
            found = [e for e in expected if e in text]
            if found or not expected:
                break
            if time.monotonic() > end:
                raise RuntimeError(f"none of {expected} came:\n{text}")
        if state["screen"] is not None:
            state["cells"] += changed_bytes(state["screen"], now)
        state["screen"] = now
        return found[0] if found else None

    try:
        step([], "(press any key to continue)")
        step(["x"], "(Y/N) ?")
        step(["n"], "ENTER 1 OR 2")
        step(["2"], "ENTER SELECTION ?")
        start_bytes, state["cells"] = t.logged(), 0
        step(["1", "Enter"], "ENTER SELECTION ?")
        step(["5", "Enter"], "SELL AN INVESTMENT", "ENTER SELECTION ?")
        step(["n", "Enter"], "ADVANCE TO YEAR  2")
        if step(["4", "Enter"], "PLACE WAGER", "PRESS ANY KEY") == "PLACE WAGER":
            step(["n", "Enter"], "PRESS ANY KEY")
        if step(["Space"], "SELL AN INVESTMENT", "ADVANCE TO YEAR  3") != "ADVANCE TO YEAR  3":
            step(["n", "Enter"], "ADVANCE TO YEAR  3")
        return t.logged() - start_bytes, state["cells"]
    finally:
        t.close()


def main():
    game = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(HERE, "..", "build", "capitolium"))
    if not os.access(game, os.X_OK):
        sys.exit(f"no program at {game}: build it first, or name it")
    with tempfile.TemporaryDirectory() as folder:
        minimal = build_minimal(folder)
        game_starts, minimal_starts, game_rss, minimal_rss = [], [], 0, 0
        for _ in range(10):
            with tempfile.TemporaryDirectory() as play:
                took, rss = start_to_title([game], play)
                game_starts.append(took)
                game_rss = max(game_rss, rss)
            if minimal:
                took, rss = start_to_title([minimal], folder)
                minimal_starts.append(took)
                minimal_rss = max(minimal_rss, rss)
        with tempfile.TemporaryDirectory() as play:
            waited_cpu, waited_bytes, lat, rss = measure_wait_and_latency(game, play)
            game_rss = max(game_rss, rss)
        escapes = []
        for _ in range(5):
            with tempfile.TemporaryDirectory() as play:
                escapes.append(escape_time(game, play))
        with tempfile.TemporaryDirectory() as work:
            year = measure_year(game, work)

    ms = 1000.0
    print(f"program: {game}")
    print(f"CPU while waiting 10 s at the year menu: {waited_cpu * ms:.2f} ms "
          f"({waited_cpu / 10 * 100:.3f} % of one core; goal 0.1 % or less)")
    print(f"bytes written while waiting: {waited_bytes} (goal 0)")
    p99 = lat[min(len(lat) - 1, int(len(lat) * 0.99))]
    print(f"key to finished update, {len(lat)} keys: median {statistics.median(lat) * ms:.2f} ms, "
          f"99th percentile {p99 * ms:.2f} ms (goal: median 2 ms)")
    print(f"Esc at the title to the end of the program: median {statistics.median(escapes) * ms:.1f} ms "
          f"(goal: within 50 ms)")
    g = statistics.median(game_starts)
    if minimal_starts:
        m = statistics.median(minimal_starts)
        print(f"start to complete title screen: {g * ms:.1f} ms, minimal ncurses program "
              f"{m * ms:.1f} ms, ratio {g / m:.2f} (goal 1.5 or less)")
    else:
        print(f"start to complete title screen: {g * ms:.1f} ms (no compiler for the minimal program)")
    print(f"peak resident memory: {game_rss / 1024:.1f} MB"
          + (f", minimal ncurses program {minimal_rss / 1024:.1f} MB" if minimal_rss else "")
          + " (goal 8 MB or less)")
    if year is None:
        print("bytes over a scripted year: tmux is not installed")
    else:
        written, cells = year
        ratio = written / cells if cells else float("nan")
        print(f"bytes over a scripted year: {written} written, {cells} bytes of changed cells, "
              f"ratio {ratio:.2f}")


if __name__ == "__main__":
    main()
