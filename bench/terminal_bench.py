#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How the game behaves in a terminal, measured on the real program.

    python3 bench/terminal_bench.py [--start-only] [path/to/capitolium]

Runs the program in a pseudo-terminal of 80x25 (TERM=xterm-256color,
LANG=C.UTF-8). First the start to the complete first screen, the peak memory and
the CPU used to it, in 30 interleaved rounds beside a floor program
(bench/minimal_curses.c: ncurses filling the screen in colour), the same floor
with the shared C++ runtime loaded (libstdc++, which the game carries inside
itself instead) and Star Traders
(Debian: trader); with --start-only, nothing more. Then in four set-ups: no
sound server, a server named that does not answer, and a PulseAudio and a
PipeWire server of its own, each playing into a null sink. For each:
  - CPU of the whole process (every thread, those that ended too) and its
    wake-ups while waiting at the year menu after a beep, what it adds to the
    sound server's CPU meanwhile, and the bytes written to the terminal,
  - key-to-update latency for a typed digit, the full-screen redraw, and on the
    corpus's saved game with 62 holdings: a review page turn, the year end, the
    year end with the five-year report and with the final chart,
  - the time from Esc, "6" and SIGTERM to the end of the program, also right
    after a tune,
  - with a sound server: from a refused key to its beep in the recording, and
    from the last sample of a tune to the screen going on.
Once, bytes written over a scripted year against the bytes of the cells that
changed (read through tmux when it is installed). Figures are medians with the
lowest and highest value in brackets. The heavy updates (a review page turn and
the year ends of a full slot table) are set beside the full-screen redraw of the
year menu measured in the same set-up. CAPITOLIUM_BENCH_QUICK=1 (or --quick)
runs fewer rounds.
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

from process_figures import ProcessMeter, peak_rss_kb, thread_figures
from saved_games import rich_but_short_of_cash, write_files
from terminal_colours import Pen, capture_cells

HERE = os.path.dirname(os.path.abspath(__file__))
PROMPT = b"(press any key to continue)"
QUICK = os.environ.get("CAPITOLIUM_BENCH_QUICK") == "1" or "--quick" in sys.argv
# A heavy update is to be done within one frame at 60 Hz.
HEAVY_GOAL = 1 / 60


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

    def close(self, linger=0.3):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self.read(linger)
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.fd)


def build_minimal(folder, name="minimal_curses", libraries=()):
    """The floor program; with libraries, linked to them as well, though it calls none."""
    exe = os.path.join(folder, name)
    cc = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
    if cc is None:
        return None
    linked = ["-Wl,--push-state,--no-as-needed", *libraries, "-Wl,--pop-state"] if libraries else []
    r = subprocess.run([cc, "-O2", "-o", exe, os.path.join(HERE, "minimal_curses.c"), *linked,
                        "-lncursesw"], capture_output=True)
    return exe if r.returncode == 0 else None


class SoundServer:
    """A sound server of the benchmark's own with one null sink at the game's format,
    kept running by a stream of zeros (an idle null sink renders nothing), its
    monitor recorded on request: PulseAudio itself, or PipeWire with its PulseAudio
    server and its session manager (on a private D-Bus, as a desktop has)."""

    RATE = 44100
    SINK = "bench"

    def __init__(self, folder, kind):
        self.folder, self.kind = folder, kind
        self.processes = []
        self.server = self.recorder = None
        for d in ("home", "runtime"):
            os.makedirs(os.path.join(folder, d), mode=0o700, exist_ok=True)
        self.base_env = dict(os.environ, HOME=os.path.join(folder, "home"),
                             XDG_RUNTIME_DIR=os.path.join(folder, "runtime"))
        if kind == "PulseAudio":
            self.socket = os.path.join(folder, "native")
            script = os.path.join(folder, "server.pa")
            with open(script, "w") as f:
                f.write(f"load-module module-null-sink sink_name={self.SINK} rate={self.RATE} "
                        "format=float32le channels=1 norewinds=1\n"
                        "load-module module-native-protocol-unix auth-anonymous=1 "
                        f"socket={self.socket}\n"
                        f"set-default-sink {self.SINK}\n")
            self.server = self._start(["pulseaudio", "-n", "-F", script, "--daemonize=no",
                                       "--exit-idle-time=-1", "--use-pid-file=no"], self.base_env)
        else:
            self.socket = os.path.join(folder, "runtime", "pulse", "native")
            # The graph at the game's rate: the monitor holds the game's own samples.
            conf = os.path.join(folder, "config", "pipewire", "pipewire.conf.d")
            os.makedirs(conf)
            with open(os.path.join(conf, "rate.conf"), "w") as f:
                f.write(f"context.properties = {{ default.clock.rate = {self.RATE} "
                        f"default.clock.allowed-rates = [ {self.RATE} ] }}\n")
            self.base_env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
            bus = os.path.join(folder, "bus")
            self._start(["dbus-daemon", "--session", "--nofork", f"--address=unix:path={bus}"],
                        self.base_env)
            self.base_env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={bus}"
            self._wait(lambda: os.path.exists(bus), "D-Bus")
            pipewire = self._start(["pipewire"], self.base_env)
            self._wait(lambda: os.path.exists(os.path.join(folder, "runtime", "pipewire-0")),
                       "PipeWire")
            self._start(["wireplumber"], self.base_env)
            self.server = self._start(["pipewire-pulse"], self.base_env)
            self.pipewire = pipewire
        self._wait(lambda: os.path.exists(self.socket) and "Server Name" in self.pactl("info"),
                   kind)
        if kind != "PulseAudio":
            self.pactl("load-module", "module-null-sink", f"sink_name={self.SINK}",
                       f"rate={self.RATE}", "format=float32le", "channels=1")
            self._wait(lambda: self.SINK in self.pactl("list", "short", "sinks"), "the null sink")
        self._start(["pacat", "--playback", f"--device={self.SINK}", "--format=float32le",
                     f"--rate={self.RATE}", "--channels=1", "/dev/zero"], self.env())

    def _wait(self, ready, what):
        end = time.monotonic() + 10
        while time.monotonic() < end:
            if ready():
                return
            time.sleep(0.05)
        self.close()
        raise RuntimeError(f"{what} did not start")

    def env(self):
        return dict(os.environ, PULSE_SERVER=f"unix:{self.socket}", PULSE_SINK=self.SINK)

    def game_env(self):
        """Only what the game itself is given: the benchmark's own environment stays out."""
        return {"PULSE_SERVER": f"unix:{self.socket}", "PULSE_SINK": self.SINK}

    def _start(self, argv, env, stdout=subprocess.DEVNULL):
        p = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=stdout,
                             stderr=subprocess.DEVNULL)
        self.processes.append(p)
        return p

    def pactl(self, *args):
        try:
            r = subprocess.run(["pactl", *args], env=self.env(), capture_output=True, timeout=10)
        except subprocess.TimeoutExpired:
            return ""
        return r.stdout.decode("utf-8", "replace")

    def meters(self):
        """Meters of the server's processes (PipeWire's two daemons, or PulseAudio)."""
        pids = [self.server.pid] + ([self.pipewire.pid] if self.kind != "PulseAudio" else [])
        return [ProcessMeter(pid) for pid in pids]

    def game_streams(self, game_pid):
        return self.pactl("list", "sink-inputs").count(f'application.process.id = "{game_pid}"')

    def start_recording(self):
        self.recording = os.path.join(self.folder, "recording.raw")
        self.out = open(self.recording, "wb")
        self.recorder = self._start(["parec", f"--device={self.SINK}.monitor",
                                     "--format=float32le", f"--rate={self.RATE}", "--channels=1",
                                     "--latency-msec=5"], self.env(), stdout=self.out)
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
        self.processes.remove(self.recorder)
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


def start_to_title(argv, folder, env, marker=PROMPT):
    """Seconds from the start to the last byte of the first complete screen, the
    peak memory then (kB) and the CPU seconds used to it (every thread's, the
    child's moment between fork and exec included)."""
    p = Pty(argv, folder, extra_env=env)
    p.read_until(marker)
    p.settle(0.02)
    took = p.last_byte_at - p.started
    rss = peak_rss_kb(p.pid)
    cpu = sum(seconds for seconds, _ in thread_figures(p.pid).values())
    p.close(0.05)
    return took, rss, cpu


def measure_startup(programs, rounds=30):
    """The programs started in turn, round after round (each round in another order,
    so that none always comes first): {name: (seconds, kB, CPU seconds)} lists."""
    r = {name: ([], [], []) for name, _, _, _ in programs}
    for k in range(rounds):
        turn = programs[k % len(programs):] + programs[:k % len(programs)]
        for name, argv, env, marker in turn:
            with tempfile.TemporaryDirectory() as play:
                for figures, figure in zip(r[name], start_to_title(argv, play, env, marker)):
                    figures.append(figure)
    return r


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


def at_the_year_menu(game, folder, env):
    """The rich game short of cash continued, through the fanfare, to its year menu."""
    write_files(folder, rich_but_short_of_cash())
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
    return p


def after_the_tunes(game, folder, env):
    """The saved game above through the fanfare and the cash warning, back at the
    year menu right after the warning's last note."""
    p = at_the_year_menu(game, folder, env)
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
    """CPU (a share of one core) and wake-ups a second of the game, every thread
    counted, and of the server, per window; the game's most threads; bytes written."""
    r = {"game_cpu": [], "wakeups": [], "server_cpu": [], "threads": 0}
    bytes_before = len(p.output)
    for _ in range(windows):
        game = ProcessMeter(p.pid)
        servers = server.meters() if server else []
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            p.read(0.02)
            game.sample()
            for m in servers:
                m.sample()
        cpu, runs, span = game.figures()
        r["game_cpu"].append(cpu / span)
        r["wakeups"].append(runs / span)
        r["threads"] = max(r["threads"], game.most_threads)
        if servers:
            r["server_cpu"].append(sum(m.figures()[0] for m in servers) / span)
    r["waited_bytes"] = len(p.output) - bytes_before
    return r


def saved_game(folder, year=None):
    """The corpus's game of year 7 with all 62 slots in use, as of `year` if given."""
    source = os.path.join(HERE, "..", "tests", "corpus", "saved", "valid-62-holdings")
    for name in ("CAPI.DAT", "ASSET.DAT"):
        with open(os.path.join(source, name), "rb") as f:
            data = f.read()
        if name == "CAPI.DAT" and year is not None:
            data = str(year).encode() + data[data.index(b","):]
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def to_year_menu_of_save(p, until=b"ENTER SELECTION ?"):
    """From the title through loading the saved game to its year menu (or the text
    given): the year begins with the review of the holdings."""
    p.read_until(PROMPT)
    p.settle()
    p.send(b"x")
    p.read_until(b"(Y/N) ?")
    p.send(b"y")
    mark = len(p.output)
    end = time.monotonic() + 30
    # (The milestone screens blink: the output never pauses there. The next review
    # page's question stands where the last one's did, and is not written again.)
    answers = ((b"GO TO NEXT PAGE", b"y\r"), (b"SELL AN INVESTMENT", b"n\r"),
               (b"ENTER 1 OR 2", b"2"), (b"PRESS ANY KEY", b" "))
    last = None
    while True:
        if time.monotonic() > end:
            raise RuntimeError(f"the saved game's year menu did not come: {bytes(p.output[mark:])[-300:]!r}")
        got = p.read(0.1)
        seen = p.output[mark:]
        if until in seen:
            break
        answer = next((a for q, a in answers if q in seen), None)
        if answer is None and not got and last == b"y\r":
            answer = last
        if answer is not None:
            p.read(0.05)
            p.send(answer)
            last = answer
            mark = len(p.output)
    p.settle()


def frame_time(p, key, marker, timeout=20):
    """From the key to the last byte of the frame that writes the marker: the bytes
    that follow it within 10 ms, so that a blink a quarter second on is not counted."""
    start = len(p.output)
    sent = time.monotonic()
    p.send(key)
    end = sent + timeout
    while marker not in p.output[start:]:
        if time.monotonic() > end:
            raise RuntimeError(f"{marker} did not come")
        p.read(0.01)
    while p.read(0.01):
        pass
    return p.last_byte_at - sent


def year_end_of_save(game, env, year=None):
    """A key to the end of the update that the year end of the saved game brings
    (as of year 9: with the five-year report; of year 19: with the final chart,
    to its last byte before the high-score entry's prompt blinks)."""
    with tempfile.TemporaryDirectory() as play:
        saved_game(play, year)
        p = Pty([game], play, extra_env=env)
        to_year_menu_of_save(p)
        p.send(b"4\r")
        answer_until(p, b"PRESS ANY KEY", skip=b"FORTUNET")
        if year == 19:
            took = frame_time(p, b" ", b"ENTER YOUR INITIALS:")
        else:
            took = update_time(p, b" ")
        p.close(0.05)
    return took


def review_page_turns(game, env, games=1 if QUICK else 3):
    """Each turn of the review pages of the saved game's 62 holdings."""
    turns = []
    for _ in range(games):
        with tempfile.TemporaryDirectory() as play:
            saved_game(play)
            p = Pty([game], play, extra_env=env)
            to_year_menu_of_save(p, b"GO TO NEXT PAGE")
            # (The next page's question stands where the last one's did: its text is
            # not written again, so the update is over when the output stops.)
            for _ in range(20):
                mark = len(p.output)
                p.send(b"y")
                p.read_until(b"y")
                p.settle(0.05)
                turns.append(update_time(p, b"\r"))
                if b"SELL AN INVESTMENT" in p.output[mark:]:
                    break
            p.close(0.05)
    return turns


def measure_setup(game, server, env, heavy_runs=3 if QUICK else 5):
    r = {}
    if server:
        meters = server.meters()
        time.sleep(5)
        r["server_alone"] = sum(m.figures()[0] / m.figures()[2] for m in meters)

    with tempfile.TemporaryDirectory() as play:
        p = Pty([game], play, extra_env=env)
        to_year_menu(p)
        # A refused key beeps: the speaker has been used, as in any game, and closes
        # its device (and SDL's audio) after the silence that follows.
        p.send(b"x")
        p.read(3.5)
        r.update(measure_waiting(p, server, seconds=2.0 if QUICK else 5.0))
        if server:
            r["streams_waiting"] = server.game_streams(p.pid)
        digits = []
        for i in range(60 if QUICK else 200):
            key = b"1" if i % 2 == 0 else b"\x7f"  # a digit echoed, then rubbed out
            sent = time.monotonic()
            p.send(key)
            if not p.wait_for_output(1.0):
                raise RuntimeError("no screen update after a key")
            digits.append(p.last_byte_at - sent)
        r["digit"] = digits
        redraw = []
        for _ in range(20):
            update_time(p, b"5\r", b"PRESS ANY KEY", b"SELL AN INVESTMENT")
            redraw.append(update_time(p, b" ", b"ENTER SELECTION ?"))
            p.settle()
        r["redraw"] = redraw
        r["rss"] = peak_rss_kb(p.pid)
        p.close()

    r["page_turn"] = review_page_turns(game, env)
    r["year_end"] = [year_end_of_save(game, env) for _ in range(heavy_runs)]
    r["five_year"] = [year_end_of_save(game, env, 9) for _ in range(heavy_runs)]
    r["final_chart"] = [year_end_of_save(game, env, 19) for _ in range(heavy_runs)]

    exits = {"Esc at the title": [], "Esc right after a tune": [], '"6" at the year menu': [],
             "SIGTERM at the year menu": []}
    for _ in range(3 if QUICK else 5):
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
        r["tune_end"] = [measure_tune_end(game, server, env) for _ in range(5)]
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


def measure_tune_end(game, server, env):
    """The cash warning's second tune against the screen update that follows it:
    seconds from the last sample of the tune in the recording to the update's
    last byte (negative: the game went on before the tune had sounded). The
    recording reaches its file a few milliseconds late, which makes the figure, if
    anything, too low."""
    with tempfile.TemporaryDirectory() as play:
        p = at_the_year_menu(game, play, env)
        time.sleep(3)  # the fanfare's device closed: the warning opens a new one
        server.start_recording()
        p.send(b"1\r")
        p.read_until(b"CASH REQUIRED")
        chunks = []  # (samples recorded when the bytes came, bytes)
        end = time.monotonic() + 4.5
        while time.monotonic() < end:
            got = p.read(0.002)
            if got:
                chunks.append(server.recorded())
        time.sleep(0.5)
        samples = server.stop_recording()
        p.close()
    last = next((i for i in range(len(samples) - 1, -1, -1) if samples[i] != 0), None)
    if last is None or not chunks:
        return float("nan")
    return (chunks[-1] - last) / SoundServer.RATE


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


def percentiles(v, ms=1000.0):
    v = sorted(v)
    p99 = v[min(len(v) - 1, int(len(v) * 0.99))]
    return (f"median {statistics.median(v) * ms:.2f} ms ({v[0] * ms:.2f} to {v[-1] * ms:.2f}), "
            f"99th percentile {p99 * ms:.2f} ms, {len(v)} keys")


def report(name, r):
    ms = 1000.0
    print(f"== {name}")
    print(f"waiting at the year menu after a beep, 3 windows of {2 if QUICK else 5} s: CPU of the whole process "
          f"{spread(r['game_cpu'], 100, 3)} % of one core (goal 0.0 %), wake-ups "
          f"{spread(r['wakeups'], 1, 1)} a second (goal 0), at most {r['threads']} threads")
    if r.get("server_cpu"):
        added = [c - r["server_alone"] for c in r["server_cpu"]]
        print(f"sound server meanwhile: {spread(r['server_cpu'], 100, 3)} % "
              f"(alone {r['server_alone'] * 100:.3f} %, added {spread(added, 100, 3)} %); "
              f"the game's streams open: {r['streams_waiting']}")
    print(f"bytes written while waiting: {r['waited_bytes']} (goal 0)")
    for key, label in (("digit", "a typed digit"),
                       ("redraw", "the full-screen redraw of the year menu")):
        print(f"key to finished update, {label}: {percentiles(r[key])}")
    # The heavy updates beside the reference measured in the same set-up.
    reference = statistics.median(r["redraw"])
    for key, label in (("page_turn", "a review page turn, 62 holdings"),
                       ("year_end", "the year end, 62 holdings"),
                       ("five_year", "the year end and the five-year report, 62 holdings"),
                       ("final_chart", "the year end and the final chart to its last byte, "
                                       "62 holdings")):
        print(f"key to finished update, {label}: {spread(r[key], ms, 2)} ms, "
              f"{statistics.median(r[key]) / reference:.2f} of the full-screen redraw's "
              f"{reference * ms:.2f} ms (goal: within {HEAVY_GOAL * ms:.1f} ms, one frame at 60 Hz)")
    for what, times in r["exits"].items():
        print(f"{what} to the end of the program: {spread(times, ms)} ms (goal: within 100 ms)")
    if "beeps" in r:
        print(f"refused key to its beep in the sink, {len(r['beeps'])} keys: "
              f"{spread(r['beeps'], ms)} ms (goal: within 20 ms)" if r["beeps"]
              else "refused key to its beep: no beep was heard")
    if "tune_end" in r:
        print(f"last sample of the cash warning to the screen going on, 5 runs: "
              f"{spread(r['tune_end'], ms)} ms (goal: 0 to 20 ms)")
    print(f"peak resident memory at the year menu: {r['rss'] / 1024:.1f} MB")


def report_startup(r, floor="floor"):
    ms = 1000.0
    base = statistics.median(r[floor][0])
    base_rss = statistics.median(r[floor][1])
    base_cpu = statistics.median(r[floor][2])
    print(f"== start to the complete first screen, {len(r[floor][0])} interleaved rounds")
    for name, (times, kbs, cpus) in r.items():
        ratios = [t / f for t, f in zip(times, r[floor][0])]
        print(f"{name}: {spread(times, ms, 2)} ms, ratio to the floor {spread(ratios, 1, 2)}"
              f" (median/median {statistics.median(times) / base:.2f}); peak memory "
              f"{spread(kbs, 1 / 1024, 2)} MB, {statistics.median(kbs) / base_rss:.2f} of the floor's"
              + (" (goals 1.15 and 1.5)" if name == "CAPITOLIUM" else "")
              + f"; CPU to it {spread(cpus, ms, 2)} ms, {statistics.median(cpus) / base_cpu:.2f}"
              " of the floor's")


def main():
    args = sys.argv[1:]
    start_only = "--start-only" in args
    args = [a for a in args if a not in ("--start-only", "--quick")]
    game = os.path.abspath(args[0] if args else os.path.join(HERE, "..", "build", "capitolium"))
    if not os.access(game, os.X_OK):
        sys.exit(f"no program at {game}: build it first, or name it")
    load = os.getloadavg()
    print(f"program: {game}")
    print(f"machine: {os.cpu_count()} cores, load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}"
          " at the start")
    unanswered = {"PULSE_SERVER": "unix:/nonexistent/x"}
    with tempfile.TemporaryDirectory() as folder:
        minimal = build_minimal(folder)
        if minimal is None:
            sys.exit("no C compiler for the floor program (bench/minimal_curses.c)")
        programs = [("floor", [minimal], {}, PROMPT), ("CAPITOLIUM", [game], {}, PROMPT),
                    ("CAPITOLIUM, a server that does not answer", [game], unanswered, PROMPT)]
        # What loading the shared C++ runtime alone costs: the floor with libstdc++ (and
        # the libm and libgcc_s it needs) loaded first of its libraries.
        runtime = build_minimal(folder, "minimal_curses_cxx", ["-lstdc++"])
        if runtime:
            programs.append(("the floor with the C++ runtime", [runtime], {}, PROMPT))
        trader = shutil.which("trader") or ("/usr/games/trader"
                                            if os.access("/usr/games/trader", os.X_OK) else None)
        if trader:
            programs.append(("Star Traders", [trader], {}, b"to continue a game:"))
        else:
            print("Star Traders is not installed (Debian: trader)")
        report_startup(measure_startup(programs, rounds=10 if QUICK else 30))
    if start_only:
        load = os.getloadavg()
        print(f"load average at the end: {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}")
        return
    report("no sound server", measure_setup(game, None, {}))
    kinds = (("PulseAudio", ("pulseaudio", "parec", "pacat")),
             ("PipeWire", ("pipewire", "pipewire-pulse", "wireplumber", "dbus-daemon", "parec",
                           "pacat")))
    if QUICK:
        # Fewer set-ups too: one sound server, the one every set-up of sound shares.
        print("== a sound server that does not answer, and PipeWire: not measured in a quick run")
        kinds = kinds[:1]
    else:
        report("a sound server that does not answer (PULSE_SERVER=unix:/nonexistent/x)",
               measure_setup(game, None, unanswered))
    for kind, needs in kinds:
        if not all(shutil.which(n) for n in needs):
            print(f"== {kind}: not installed ({', '.join(needs)})")
            continue
        with tempfile.TemporaryDirectory() as sound:
            server = SoundServer(sound, kind)
            try:
                report(f"{kind} (null sink)", measure_setup(game, server, server.game_env()))
            finally:
                server.close()
    with tempfile.TemporaryDirectory() as work:
        year = measure_year(game, work)
    if year is None:
        print("bytes over a scripted year: tmux is not installed")
    else:
        written, cells = year
        ratio = written / cells if cells else float("nan")
        print(f"bytes over a scripted year: {written} written, {cells} bytes of changed cells, "
              f"ratio {ratio:.2f}")
    load = os.getloadavg()
    print(f"load average at the end: {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}")


if __name__ == "__main__":
    main()
