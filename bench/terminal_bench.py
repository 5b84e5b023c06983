#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How the game behaves in a terminal, measured on the real program.

    python3 bench/terminal_bench.py [path/to/capitolium]

Runs the program in a pseudo-terminal of 80x25 (TERM=xterm-256color,
LANG=C.UTF-8) beside a minimal ncurses program, twice: with no sound server,
and with a PulseAudio server of its own playing into a null sink (when
PulseAudio is installed). For each it prints:
  - CPU of all the program's threads while waiting at the year menu, and what
    the program adds to the sound server's CPU meanwhile,
  - bytes written to the terminal while waiting,
  - key-to-update latency for a typed digit, the review page, the full-screen
    redraw back to the year menu, and the year end,
  - the time from Esc, "6" and SIGTERM to the end of the program, also right
    after a tune (the sound device still open),
  - with the sound server: from a refused key to its beep in the recording,
  - start-up time to the complete title screen as a ratio to the minimal
    program, over 30 interleaved runs,
  - peak resident memory of both,
and once, bytes written over a scripted year against the bytes of the cells
that changed (each cell compared by its glyph and its own colours; the screens
are read through tmux when it is installed).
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
from array import array

from process_figures import cpu_seconds, peak_rss_kb
from terminal_colours import Pen, capture_cells

HERE = os.path.dirname(os.path.abspath(__file__))
PROMPT = b"(press any key to continue)"


def spread(values, scale=1.0, digits=1):
    """Median with the lowest and highest value."""
    v = sorted(values)
    return (f"{statistics.median(v) * scale:.{digits}f} "
            f"({v[0] * scale:.{digits}f} to {v[-1] * scale:.{digits}f})")


class Pty:
    """A program in a pseudo-terminal; everything it writes is counted."""

    def __init__(self, argv, folder, rows=25, cols=80, extra_env=None):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": folder,
            "TERM": "xterm-256color",
            "LANG": "C.UTF-8",
        }
        env.update(extra_env or {})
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


class SoundServer:
    """A PulseAudio server of the benchmark's own: one null sink at the game's format,
    kept running by a stream of zeros (an idle null sink renders nothing), its
    monitor recorded on request."""

    RATE = 44100

    def __init__(self, folder):
        self.folder = folder
        self.socket = os.path.join(folder, "native")
        self.processes = []
        self.server = self.recorder = None
        script = os.path.join(folder, "server.pa")
        with open(script, "w") as f:
            f.write(f"load-module module-null-sink sink_name=bench rate={self.RATE} "
                    "format=float32le channels=1 norewinds=1\n"
                    f"load-module module-native-protocol-unix auth-anonymous=1 socket={self.socket}\n"
                    "set-default-sink bench\n")
        for d in ("home", "runtime"):
            os.makedirs(os.path.join(folder, d), mode=0o700, exist_ok=True)
        env = dict(os.environ, HOME=os.path.join(folder, "home"),
                   XDG_RUNTIME_DIR=os.path.join(folder, "runtime"))
        self.server = self._start(["pulseaudio", "-n", "-F", script, "--daemonize=no",
                                   "--exit-idle-time=-1", "--use-pid-file=no"], env)
        end = time.monotonic() + 10
        while time.monotonic() < end:
            if self.pactl("info").find("bench") >= 0:
                break
            time.sleep(0.05)
        else:
            self.close()
            raise RuntimeError("the sound server did not start")
        self._start(["pacat", "--playback", "--format=float32le", f"--rate={self.RATE}",
                     "--channels=1", "/dev/zero"], self.env())

    def env(self):
        return dict(os.environ, PULSE_SERVER=f"unix:{self.socket}")

    def _start(self, argv, env, stdout=subprocess.DEVNULL):
        p = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=stdout,
                             stderr=subprocess.DEVNULL)
        self.processes.append(p)
        return p

    def pactl(self, *args):
        r = subprocess.run(["pactl", *args], env=self.env(), capture_output=True, timeout=10)
        return r.stdout.decode("utf-8", "replace")

    def cpu(self):
        return cpu_seconds(self.server.pid)

    def game_streams(self, game_pid):
        return self.pactl("list", "sink-inputs").count(f'application.process.id = "{game_pid}"')

    def start_recording(self):
        self.recording = os.path.join(self.folder, "recording.raw")
        self.out = open(self.recording, "wb")
        self.recorder = self._start(["parec", "--device=bench.monitor", "--format=float32le",
                                     f"--rate={self.RATE}", "--channels=1", "--latency-msec=5"],
                                    self.env(), stdout=self.out)
        end = time.monotonic() + 5
        while self.recorded() == 0 and time.monotonic() < end:
            time.sleep(0.01)

    def recorded(self):
        """Samples recorded so far."""
        try:
            return os.path.getsize(self.recording) // 4
        except OSError:
            return 0

    def stop_recording(self):
        self.recorder.send_signal(signal.SIGINT)
        self.recorder.wait(5)
        self.out.close()
        samples = array("f")
        with open(self.recording, "rb") as f:
            samples.frombytes(f.read())
        return samples

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(3)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def start_to_title(argv, folder, env):
    p = Pty(argv, folder, extra_env=env)
    p.read_until(PROMPT)
    p.settle(0.02)
    took = p.last_byte_at - p.started
    rss = peak_rss_kb(p.pid)
    p.close()
    return took, rss


def ended(p, sent, timeout=5):
    """Seconds from `sent` to the end of the program."""
    while True:
        pid, _ = os.waitpid(p.pid, os.WNOHANG)
        if pid:
            break
        p.read(0.001)
        if time.monotonic() - sent > timeout:
            raise RuntimeError("the program did not end")
    took = time.monotonic() - sent
    p.read(0.05)
    os.close(p.fd)
    return took


def crlf(lines):
    return "".join(line + "\r\n" for line in lines)


def rich_but_short_of_cash(folder):
    """A game saved in year 1 with a net worth over $500,000 and $1 of cash: the
    $500,000 fanfare plays at once, and every offer brings the cash warning."""
    game = ['1,1,0,0,0,0,600000,"EQUILIBRIUM",50," 8.8"," 7.6","2",0,0,0'] + ["0"] * 20
    assets = (['"","","",""'] * 4 + ['""']) * 62
    with open(os.path.join(folder, "CAPI.DAT"), "w", newline="") as f:
        f.write(crlf(game))
    with open(os.path.join(folder, "ASSET.DAT"), "w", newline="") as f:
        f.write(crlf(assets))


def after_the_tunes(game, folder, env):
    """The saved game above through the fanfare and the cash warning, back at the
    year menu right after the warning's last note."""
    rich_but_short_of_cash(folder)
    p = Pty([game], folder, extra_env=env)
    p.read_until(PROMPT)
    p.settle()
    p.send(b"x")
    p.read_until(b"(Y/N) ?")
    p.send(b"y")
    p.read_until(b"PRESS ANY KEY TO CONTINUE", 20)
    p.settle()
    p.send(b" ")
    p.read_until(b"ENTER 1 OR 2")
    p.send(b"2")
    p.read_until(b"ENTER SELECTION ?")
    p.settle()
    p.send(b"1\r")
    p.read_until(b"CASH REQUIRED")
    # Its two tunes last 2.88 s, the screen quiet meanwhile but for the flashing.
    p.read(2.9)
    p.settle(0.1)
    return p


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


def update_time(p, key, *expected, timeout=20):
    """From the key to the last byte of the update it brings (one of the texts, or
    whatever comes)."""
    start = len(p.output)
    sent = time.monotonic()
    p.send(key)
    end = sent + timeout
    while not (any(e in p.output[start:] for e in expected) if expected
               else len(p.output) > start):
        if time.monotonic() > end:
            raise RuntimeError(f"none of {expected} came")
        p.read(0.02)
    p.settle(0.05)
    return p.last_byte_at - sent


def answer_until(p, wanted, skip=None, timeout=30, since=None):
    """Answers what the game asks (no to a yes/no question, any key to go on) until
    the wanted text comes (in the output from `since` on); with `skip`, waits for
    that text first."""
    start = len(p.output) if since is None else since
    end = time.monotonic() + timeout
    if skip:
        while skip not in p.output[start:]:
            p.read(0.02)
            if time.monotonic() > end:
                raise RuntimeError(f"{skip!r} did not come")
    while True:
        seen = p.output[start:]
        if wanted in seen:
            p.settle()
            return
        p.read(0.05)
        if time.monotonic() > end:
            raise RuntimeError(f"{wanted!r} did not come")
        if p.output[start:] == seen and seen:
            # Quiet: a question the game waits for.
            if b"(Y/N) ?" in seen:
                p.send(b"n\r")
                start = len(p.output)
            elif b"PRESS ANY KEY" in seen and wanted != b"PRESS ANY KEY":
                p.send(b" ")
                start = len(p.output)


def measure_waiting(p, server, windows=3, seconds=5.0):
    """CPU of the game (all threads) and of the server, a share of one core per window."""
    game_cpu, server_cpu = [], []
    bytes_before = len(p.output)
    for _ in range(windows):
        g, s0, t0 = cpu_seconds(p.pid), server.cpu() if server else 0, time.monotonic()
        p.read(seconds)
        span = time.monotonic() - t0
        game_cpu.append((cpu_seconds(p.pid) - g) / span)
        if server:
            server_cpu.append((server.cpu() - s0) / span)
    return game_cpu, server_cpu, len(p.output) - bytes_before


def measure_setup(game, server, minimal):
    env = server.env() if server else {}
    # Only what the game itself passes on: the benchmark's own environment stays out.
    env = {k: v for k, v in env.items() if k == "PULSE_SERVER"}
    r = {}
    starts, minimal_starts, ratios, rss, minimal_rss = [], [], [], 0, 0
    for _ in range(30):
        with tempfile.TemporaryDirectory() as play:
            took, kb = start_to_title([game], play, env)
            starts.append(took)
            rss = max(rss, kb)
        if minimal:
            with tempfile.TemporaryDirectory() as play:
                m, kb = start_to_title([minimal], play, {})
                minimal_starts.append(m)
                minimal_rss = max(minimal_rss, kb)
            ratios.append(took / m)
    r["starts"], r["minimal_starts"], r["ratios"] = starts, minimal_starts, ratios
    r["rss"], r["minimal_rss"] = rss, minimal_rss

    if server:
        t0, s0 = time.monotonic(), server.cpu()
        time.sleep(5)
        r["server_alone"] = (server.cpu() - s0) / (time.monotonic() - t0)

    with tempfile.TemporaryDirectory() as play:
        p = Pty([game], play, extra_env=env)
        to_year_menu(p)
        time.sleep(3)  # the speaker closes its device after a moment of silence
        r["game_cpu"], r["server_cpu"], r["waited_bytes"] = measure_waiting(p, server)
        if server:
            r["streams_waiting"] = server.game_streams(p.pid)
        digits = []
        for i in range(200):
            key = b"1" if i % 2 == 0 else b"\x7f"  # a digit echoed, then rubbed out
            sent = time.monotonic()
            p.send(key)
            if not p.wait_for_output(1.0):
                raise RuntimeError("no screen update after a key")
            digits.append(p.last_byte_at - sent)
        r["digit"] = digits
        review, redraw = [], []
        for _ in range(20):
            review.append(update_time(p, b"5\r", b"PRESS ANY KEY", b"SELL AN INVESTMENT"))
            redraw.append(update_time(p, b" ", b"ENTER SELECTION ?"))
            p.settle()
        r["review"], r["redraw"] = review, redraw
        year_end = []
        for _ in range(10):
            p.send(b"4\r")
            answer_until(p, b"PRESS ANY KEY", skip=b"FORTUNET")
            # The year end, up to the next year's review (a key wait whose text may stand
            # where the FORTUNET's did: the update is over when the output stops).
            mark = len(p.output)
            year_end.append(update_time(p, b" "))
            for _ in range(6):
                if b"ENTER SELECTION ?" in p.output[mark:]:
                    break
                p.send(b" ")
                p.read(0.3)
                p.settle(0.1)
            else:
                raise RuntimeError("the year menu did not come back")
            p.settle()
        r["year_end"] = year_end
        r["rss"] = max(r["rss"], peak_rss_kb(p.pid))
        p.close()

    exits = {"Esc at the title": [], "Esc right after a tune": [], '"6" at the year menu': [],
             "SIGTERM at the year menu": []}
    for _ in range(5):
        with tempfile.TemporaryDirectory() as play:
            p = Pty([game], play, extra_env=env)
            p.read_until(PROMPT)
            p.settle()
            sent = time.monotonic()
            p.send(b"\x1b")
            exits["Esc at the title"].append(ended(p, sent))
        with tempfile.TemporaryDirectory() as play:
            p = after_the_tunes(game, play, env)
            sent = time.monotonic()
            p.send(b"\x1b")
            exits["Esc right after a tune"].append(ended(p, sent))
        for name, how in (('"6" at the year menu', "6"), ("SIGTERM at the year menu", "TERM")):
            with tempfile.TemporaryDirectory() as play:
                p = Pty([game], play, extra_env=env)
                to_year_menu(p)
                sent = time.monotonic()
                if how == "6":
                    p.send(b"6")
                else:
                    os.kill(p.pid, signal.SIGTERM)
                exits[name].append(ended(p, sent))
    r["exits"] = exits

    if server:
        r["beeps"] = measure_beeps(game, server, env)
    return r


def measure_beeps(game, server, env, keys=10):
    """From a refused key at the year menu to the first sound of its beep in the
    recording of the sink. The recording reaches the file a little late, so the
    figure is, if anything, too high."""
    sent_at = []
    with tempfile.TemporaryDirectory() as play:
        p = Pty([game], play, extra_env=env)
        to_year_menu(p)
        server.start_recording()
        for _ in range(keys):
            time.sleep(3)  # long enough for the device to be closed
            sent_at.append(server.recorded())
            p.send(b"x")
        time.sleep(1)
        samples = server.stop_recording()
        p.close()
    latencies = []
    for n in sent_at:
        onset = next((i for i in range(n, len(samples)) if samples[i] != 0), None)
        if onset is not None and onset - n < SoundServer.RATE:
            latencies.append((onset - n) / SoundServer.RATE)
    return latencies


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
        """Each cell as (glyph, its own colours and attributes)."""
        raw = self.run("capture-pane", "-p", "-e", "-N", "-t", "0").decode("utf-8", "replace")
        return [[(glyph, pen.key()) for glyph, pen in row] for row in capture_cells(raw)[:25]]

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
    """Bytes of the glyphs of the cells whose glyph or own colours changed."""
    n = 0
    blank = (" ", Pen().key())
    for r in range(max(len(before), len(after))):
        a = before[r] if r < len(before) else []
        b = after[r] if r < len(after) else []
        for c in range(max(len(a), len(b))):
            x = a[c] if c < len(a) else blank
            y = b[c] if c < len(b) else blank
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


def report(name, r):
    ms = 1000.0
    print(f"== {name}")
    print(f"CPU of all the program's threads waiting at the year menu, 3 windows of 5 s: "
          f"{spread(r['game_cpu'], 100, 3)} % of one core (goal 0.0 %)")
    if "server_cpu" in r and r["server_cpu"]:
        added = [c - r["server_alone"] for c in r["server_cpu"]]
        print(f"sound server meanwhile: {spread(r['server_cpu'], 100, 3)} % "
              f"(alone {r['server_alone'] * 100:.3f} %, added {spread(added, 100, 3)} %); "
              f"the game's streams open: {r['streams_waiting']}")
    print(f"bytes written while waiting: {r['waited_bytes']} (goal 0)")
    for key, label in (("digit", "a typed digit"), ("review", "the review page"),
                       ("redraw", "the full-screen redraw of the year menu"),
                       ("year_end", "the year end, up to the next review")):
        v = sorted(r[key])
        p99 = v[min(len(v) - 1, int(len(v) * 0.99))]
        print(f"key to finished update, {label}, {len(v)} keys: median "
              f"{statistics.median(v) * ms:.2f} ms, lowest {v[0] * ms:.2f}, "
              f"{'99th percentile' if len(v) >= 100 else 'highest'} {p99 * ms:.2f} ms")
    for what, times in r["exits"].items():
        print(f"{what} to the end of the program: {spread(times, ms)} ms (goal: within 100 ms)")
    if "beeps" in r:
        print(f"refused key to its beep in the sink, {len(r['beeps'])} keys: "
              f"{spread(r['beeps'], ms)} ms (goal: within 50 ms)" if r["beeps"]
              else "refused key to its beep: no beep was heard")
    g = statistics.median(r["starts"])
    if r["ratios"]:
        m = statistics.median(r["minimal_starts"])
        print(f"start to complete title screen, 30 interleaved runs: {g * ms:.1f} ms, minimal "
              f"ncurses program {m * ms:.1f} ms, ratio {spread(r['ratios'], 1, 2)} "
              "(goal 1.5 or less)")
    else:
        print(f"start to complete title screen: {g * ms:.1f} ms (no compiler for the minimal program)")
    print(f"peak resident memory: {r['rss'] / 1024:.1f} MB"
          + (f", minimal ncurses program {r['minimal_rss'] / 1024:.1f} MB" if r["minimal_rss"] else "")
          + " (goal 8 MB or less)")


def main():
    game = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(HERE, "..", "build", "capitolium"))
    if not os.access(game, os.X_OK):
        sys.exit(f"no program at {game}: build it first, or name it")
    print(f"program: {game}")
    with tempfile.TemporaryDirectory() as folder:
        minimal = build_minimal(folder)
        report("no sound server", measure_setup(game, None, minimal))
        if shutil.which("pulseaudio") and shutil.which("parec") and shutil.which("pacat"):
            with tempfile.TemporaryDirectory() as sound:
                server = SoundServer(sound)
                try:
                    report("PulseAudio (null sink)", measure_setup(game, server, minimal))
                finally:
                    server.close()
        else:
            print("== PulseAudio: not installed (pulseaudio, pulseaudio-utils)")
        with tempfile.TemporaryDirectory() as work:
            year = measure_year(game, work)
    if year is None:
        print("bytes over a scripted year: tmux is not installed")
    else:
        written, cells = year
        ratio = written / cells if cells else float("nan")
        print(f"bytes over a scripted year: {written} written, {cells} bytes of changed cells, "
              f"ratio {ratio:.2f}")


if __name__ == "__main__":
    main()
