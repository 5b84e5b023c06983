#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How the game behaves in its window, measured on the real program.

    python3 bench/window_bench.py [--first-frames-only] [path/to/capitolium]

Starts a private X server (Xvfb, 1600x1000, 24-bit) and, in one run, prints:
  - start to the first complete frame (the title screen sent to the X server),
    over 10 starts, against the same for a floor program built beside this
    script (minimal_sdl.c: SDL's video, one window, one frame), started in
    turn with the game,
  - on displays of 1280x720, 1366x768, 1920x1080 and 2560x1440: the window's
    opening size, its first frame against the floor's opening a window of
    that same size (pairs in turn, the ratio of each pair), and the peak
    memory of both at that frame,
  - key to presented frame at the year menu (200 keys typed through the X
    server's test extension, a digit and Backspace in turn; from the key's
    sending to the end of the frame that shows it), median and 99th percentile,
  - CPU of the whole process (all threads) while it waits 10 s at the title
    (nothing blinks), at the year menu (the cursor blinks) and at the
    high-score entry after year 20 (its HIGH SCORE ! blinks), each 3 times,
  - peak resident memory of the window, and of the terminal front-end at the
    same year menu (in a pseudo-terminal of 80x25), and their ratio,
  - what a whole frame costs (its pixels, and their sending to the X server)
    at the opening size (1280x800) and full screen on displays of 1600x1000
    and 1366x768 (sharp scaling) and 3840x2160 (a whole factor), 20 exposures
    each,
  - frames drawn in 10 s at the blinking year menu while the window is unmapped
    (minimised), and while another window covers it whole,
  - during the cash warning's tune: from the close button to the program's
    end, and from a resize to the frame of the new size, 5 times each.
The window reports its frames and keys to a log (CAPITOLIUM_WINDOW_LOG) with
the monotonic clock this script reads too. Every game runs in a fresh
temporary folder.
"""

import ctypes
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
import time
import fcntl
import termios

from process_figures import ProcessMeter, peak_rss_kb
from saved_games import EMPTY_SLOTS, rich_but_short_of_cash, write_files

HERE = os.path.dirname(os.path.abspath(__file__))


def ms():
    return time.monotonic() * 1000.0


def spread(values, unit, digits=1):
    values = sorted(values)
    return (f"median {statistics.median(values):.{digits}f} {unit} "
            f"(min {values[0]:.{digits}f}, max {values[-1]:.{digits}f}, n={len(values)})")


def percentile(values, p):
    values = sorted(values)
    k = min(len(values) - 1, max(0, int(round(p / 100.0 * (len(values) - 1)))))
    return values[k]


class XServer:
    def __init__(self, size="1600x1000"):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", size + "x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        got = b""
        end = time.time() + 10
        while b"\n" not in got and time.time() < end:
            ready, _, _ = select.select([r], [], [], 0.2)
            if ready:
                chunk = os.read(r, 32)
                if not chunk:
                    break
                got += chunk
        os.close(r)
        if b"\n" not in got:
            self.proc.kill()
            sys.exit("Xvfb did not start (apt-get install xvfb)")
        self.display = ":" + got.decode().strip()

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Keyboard:
    """Keys through the X server's test extension, as a keyboard sends them."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = display
        self.d = self.x11.XOpenDisplay(display.encode())
        if not self.d:
            sys.exit("cannot reach the X server")

    def window_of(self, pid, timeout=10):
        """The game's top-level window, found by its process id."""
        end = time.time() + timeout
        while time.time() < end:
            r = subprocess.run(["xdotool", "search", "--pid", str(pid)], capture_output=True,
                               text=True, env=dict(os.environ, DISPLAY=self.display))
            ids = r.stdout.split()
            if ids:
                return int(ids[-1])
            time.sleep(0.05)
        raise RuntimeError("the game's window was not found")

    def close_window(self, window):
        """Asks the window to close, as a window manager's close button does;
        returns the time it was sent (ms)."""
        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                        ("pad", ctypes.c_long * 12)]
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_long, ctypes.c_void_p]
        e = ClientMessage()
        e.type = 33  # ClientMessage
        e.window = window
        e.message_type = self.x11.XInternAtom(self.d, b"WM_PROTOCOLS", 0)
        e.format = 32
        e.data[0] = self.x11.XInternAtom(self.d, b"WM_DELETE_WINDOW", 0)
        sent = ms()
        self.x11.XSendEvent(self.d, window, 0, 0, ctypes.byref(e))
        self.x11.XFlush(self.d)
        return sent

    def resize(self, window, width, height):
        self.x11.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint,
                                           ctypes.c_uint]
        sent = ms()
        self.x11.XResizeWindow(self.d, window, width, height)
        self.x11.XFlush(self.d)
        return sent

    def expose(self, window):
        """Has the X server ask the window to draw itself again, whole."""
        self.x11.XClearArea.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_int]
        self.x11.XClearArea(self.d, window, 0, 0, 0, 0, 1)
        self.x11.XFlush(self.d)

    def unmap(self, window):
        self.x11.XUnmapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XUnmapWindow(self.d, window)
        self.x11.XFlush(self.d)

    def cover(self):
        """Maps another window over the whole display; returns it."""
        x11 = self.x11
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                            ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        x11.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        width, height = x11.XDisplayWidth(self.d, 0), x11.XDisplayHeight(self.d, 0)
        window = x11.XCreateSimpleWindow(self.d, x11.XDefaultRootWindow(self.d), 0, 0, width,
                                         height, 0, 0, 0)
        x11.XMapRaised(self.d, window)
        x11.XSync(self.d, 0)
        return window

    def uncover(self, window):
        self.x11.XDestroyWindow(self.d, window)
        self.x11.XSync(self.d, 0)

    def press(self, name):
        """Sends one key; returns the time it was sent (ms)."""
        code = self.x11.XKeysymToKeycode(self.d, self.x11.XStringToKeysym(name.encode()))
        sent = ms()
        self.xtst.XTestFakeKeyEvent(self.d, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.d, code, 0, 0)
        self.x11.XFlush(self.d)
        return sent


class Window:
    """The game in its window, with its frame log and (optionally) its state."""

    def __init__(self, game, x, with_state=True, files=()):
        self.folder = tempfile.mkdtemp(prefix="capitolium-bench-")
        write_files(self.folder, files)
        self.log = os.path.join(self.folder, "log")
        self.state = os.path.join(self.folder, "state")
        # HOME is the game's folder: what the window remembers stays there.
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.folder,
               "DISPLAY": x.display, "CAPITOLIUM_WINDOW_LOG": self.log}
        if with_state:
            env["CAPITOLIUM_WINDOW_STATE"] = self.state
        self.started = ms()
        self.proc = subprocess.Popen([game, "--window"], cwd=self.folder, env=env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.pid = self.proc.pid

    def lines(self):
        try:
            with open(self.log) as f:
                return [l.split() for l in f if l.strip()]
        except OSError:
            return []

    def frames(self):
        return [float(l[1]) for l in self.lines() if l[0] == "frame"]

    def frame_lines(self):
        """Each frame: time, cost of its pixels (ms), whole window or not, width,
        height, cost of sending them (ms)."""
        return [(float(l[1]), float(l[3]), l[5] == "1", int(l[6]), int(l[7]), float(l[4]))
                for l in self.lines() if l[0] == "frame" and len(l) >= 8]

    def wait_frames(self, count, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            f = self.frames()
            if len(f) >= count:
                return f
            time.sleep(0.002)
        raise RuntimeError("the window drew no frame")

    def screen_text(self):
        try:
            with open(self.state) as f:
                rows = f.read().split("\n")[1:26]
        except OSError:
            return ""
        return "\n".join("".join(chr(int(r[i:i + 2], 16)) for i in range(0, len(r), 6))
                         for r in rows)

    def wait_text(self, text, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            if text in self.screen_text():
                return
            time.sleep(0.01)
        raise RuntimeError(f"the window never showed {text!r}:\n{self.screen_text()}")

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def idle_cpu(pid, seconds=10):
    meter = ProcessMeter(pid)
    meter.wait(seconds)
    cpu, _, span = meter.figures()
    return cpu / span * 100.0


def to_year_menu(w, keys):
    w.wait_text("(press any key to continue)")
    keys.press("space")
    w.wait_text("DO YOU WANT TO CONTINUE")
    keys.press("n")
    w.wait_text("ENTER 1 OR 2")
    keys.press("2")
    w.wait_text("ENTER SELECTION ?")
    time.sleep(0.3)


def saved_last_year():
    """A saved game of year 20 with $200,000 in cash and nothing else."""
    game = b'20,200000,0,0,0,0,200000,"EQUILIBRIUM",50," 8.8"," 7.6","2",0,0,0\r\n'
    game += b" 100000\r\n" * 20
    return [("CAPI.DAT", game), ("ASSET.DAT", EMPTY_SLOTS)]


def to_high_score_entry(w, keys):
    """Continues the saved game through its last year end and the final chart
    to the high-score entry, whose "HIGH SCORE !" blinks."""
    w.wait_text("(press any key to continue)")
    keys.press("space")
    w.wait_text("DO YOU WANT TO CONTINUE")
    keys.press("y")
    pressed_at, pressed_on = 0.0, None
    for _ in range(80):
        time.sleep(0.25)
        text = w.screen_text()
        if "HIGH SCORE !" in text:
            time.sleep(0.5)
            return
        # Each prompt once (a tune may play before the game waits for the key).
        if text != pressed_on or time.time() - pressed_at > 3:
            if "ENTER 1 OR 2" in text:
                keys.press("2")
            elif "PRESS ANY KEY" in text or "press any key" in text:
                keys.press("space")
            else:
                continue
            pressed_at, pressed_on = time.time(), text
    raise RuntimeError("never reached the high-score entry:\n" + w.screen_text())


def to_cash_warning(w, keys):
    w.wait_text("(press any key to continue)")
    keys.press("space")
    w.wait_text("DO YOU WANT TO CONTINUE")
    keys.press("y")
    w.wait_text("PRESS ANY KEY TO CONTINUE")
    keys.press("space")
    w.wait_text("PLEASE INDICATE MONITOR TYPE")
    keys.press("2")
    w.wait_text("ENTER SELECTION ?")
    keys.press("1")
    keys.press("Return")
    w.wait_text("CASH REQUIRED !!")


def build_floor(folder):
    """The floor program, built beside the benchmark; None without a compiler
    or SDL's headers."""
    exe = os.path.join(folder, "minimal_sdl")
    cc = shutil.which("cc") or shutil.which("gcc") or shutil.which("clang")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], capture_output=True,
                           text=True)
    if cc is None or flags.returncode != 0:
        return None
    r = subprocess.run([cc, "-O2", "-o", exe, os.path.join(HERE, "minimal_sdl.c")] +
                       flags.stdout.split(), capture_output=True)
    return exe if r.returncode == 0 else None


def floor_start(floor, x, size=None, memory=None):
    """Start to the floor program's one frame (ms), its window of `size`
    (width, height) or 1280x800; its peak memory (kB) appended to `memory`."""
    folder = tempfile.mkdtemp(prefix="capitolium-bench-")
    log = os.path.join(folder, "log")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder,
           "DISPLAY": x.display}
    args = [floor, log] + ([str(size[0]), str(size[1])] if size else [])
    started = ms()
    proc = subprocess.Popen(args, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    end = time.time() + 10
    shown = None
    while time.time() < end and shown is None:
        try:
            with open(log) as f:
                parts = f.read().split()
            if len(parts) >= 3:
                shown = float(parts[1])
        except OSError:
            pass
        if shown is None:
            time.sleep(0.001)
    if memory is not None and shown is not None:
        time.sleep(0.2)
        memory.append(peak_rss_kb(proc.pid))
    proc.kill()
    proc.wait()
    shutil.rmtree(folder, ignore_errors=True)
    if shown is None:
        raise RuntimeError("the floor program drew no frame")
    return shown - started


def first_frames_by_display(game, floor, sizes=("1280x720", "1366x768", "1920x1080",
                                                 "2560x1440"), pairs=15):
    """On each display: the window's opening size, the game's first frame and
    the floor's at that size in turn (their ratio pair by pair), and the peak
    memory of each once its first frame is out."""
    for size in sizes:
        x = XServer(size)
        try:
            games, floors, ratios, game_mem, floor_mem = [], [], [], [], []
            opened = None
            for _ in range(pairs):
                w = Window(game, x, with_state=False)
                w.wait_frames(1)
                first = w.frame_lines()[0]
                games.append(first[0] - w.started)
                opened = (first[3], first[4])
                time.sleep(0.2)
                game_mem.append(peak_rss_kb(w.pid))
                w.close()
                floors.append(floor_start(floor, x, opened, floor_mem))
                ratios.append(games[-1] / floors[-1])
                time.sleep(0.1)
            gm, fm = statistics.median(game_mem) / 1024, statistics.median(floor_mem) / 1024
            print("display %s, window %dx%d: first frame %s; floor at that size %s; "
                  "game / floor pair by pair %s" % (size, opened[0], opened[1],
                                                    spread(games, "ms"), spread(floors, "ms"),
                                                    spread(ratios, "", 2)))
            print("display %s: peak memory at the first frame, game %s, floor %s, ratio %.2f"
                  % (size, spread([m / 1024 for m in game_mem], "MB"),
                     spread([m / 1024 for m in floor_mem], "MB"), gm / fm))
        finally:
            x.close()


def wait_exit(proc, timeout=10):
    """The time (ms) the process ended, polled every millisecond."""
    end = time.time() + timeout
    while time.time() < end:
        if proc.poll() is not None:
            return ms()
        time.sleep(0.001)
    raise RuntimeError("the game did not end")


def whole_frame_costs(game, size, count=20):
    """What a whole frame costs (ms) in a window the size of a display of that
    size (as full screen is): its pixels, and their sending to the X server.
    The window is resized to it once, then asked to draw itself again (an
    exposure) `count` times."""
    width, height = (int(v) for v in size.split("x"))
    x = XServer(size)
    keys = Keyboard(x.display)
    try:
        w = Window(game, x)
        w.wait_text("(press any key to continue)")
        window = keys.window_of(w.pid)
        keys.resize(window, width, height)
        end = time.time() + 5
        while time.time() < end and not any(
                (fw, fh) == (width, height) for _, _, _, fw, fh, _ in w.frame_lines()):
            time.sleep(0.005)
        pixels, sending = [], []
        for _ in range(count):
            before = len(w.frame_lines())
            keys.expose(window)
            end = time.time() + 5
            while time.time() < end and len(w.frame_lines()) == before:
                time.sleep(0.005)
            time.sleep(0.05)
            for _, cost, whole, fw, fh, send in w.frame_lines()[before:]:
                if whole and (fw, fh) == (width, height):
                    pixels.append(cost)
                    sending.append(send)
        w.close()
        return pixels, sending
    finally:
        x.close()


def terminal_peak_memory(game):
    """The terminal front-end's peak memory at the year menu, in a pty."""
    folder = tempfile.mkdtemp(prefix="capitolium-bench-")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.execve(game, [game, "--terminal"],
                  {"PATH": "/usr/bin:/bin", "HOME": folder, "TERM": "xterm-256color",
                   "LANG": "C.UTF-8"})
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)
    seen = b""

    def until(needle, timeout=10):
        nonlocal seen
        end = time.time() + timeout
        while needle not in seen and time.time() < end:
            r, _, _ = select.select([fd], [], [], 0.1)
            if r:
                try:
                    seen += os.read(fd, 65536)
                except OSError:
                    break
        if needle not in seen:
            raise RuntimeError(f"the terminal never showed {needle!r}")
        seen = b""

    until(b"press any key")
    os.write(fd, b" ")
    until(b"(Y/N)")
    os.write(fd, b"n")
    until(b"ENTER 1 OR 2")
    os.write(fd, b"2")
    until(b"SELECTION")
    time.sleep(0.3)
    rss = peak_rss_kb(pid)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(fd)
    shutil.rmtree(folder, ignore_errors=True)
    return rss


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    game = os.path.abspath(args[0] if args else
                           os.path.join(HERE, "..", "build-tests", "capitolium"))
    if not os.access(game, os.X_OK):
        sys.exit(f"no program at {game}: build it first")
    x = XServer()
    keys = Keyboard(x.display)
    try:
        # Start to the first complete frame, the game and the floor in turn.
        folder = tempfile.mkdtemp(prefix="capitolium-bench-")
        floor = build_floor(folder)
        starts, floors = [], []
        for _ in range(10):
            w = Window(game, x, with_state=False)
            first = w.wait_frames(1)[0]
            starts.append(first - w.started)
            time.sleep(0.2)
            w.close()
            if floor:
                floors.append(floor_start(floor, x))
                time.sleep(0.2)
        print("start to first complete frame:", spread(starts, "ms"))
        if floors:
            print("start to first frame, floor program (minimal_sdl.c):", spread(floors, "ms"))
            print("game / floor start: %.2f"
                  % (statistics.median(starts) / statistics.median(floors)))
        else:
            print("floor program: not built (no C compiler or no libsdl2-dev)")
        if floor:
            first_frames_by_display(game, floor)
        shutil.rmtree(folder, ignore_errors=True)
        if "--first-frames-only" in sys.argv:
            return

        # Key to presented frame, CPU at the title and the year menu, memory.
        title_cpu, menu_cpu, rss = [], [], []
        latencies = []
        for run in range(3):
            w = Window(game, x)
            w.wait_text("(press any key to continue)")
            time.sleep(0.3)
            title_cpu.append(idle_cpu(w.pid))
            to_year_menu(w, keys)
            menu_cpu.append(idle_cpu(w.pid))
            if run == 0:
                for i in range(200):
                    before = len(w.frames())
                    sent = keys.press("1" if i % 2 == 0 else "BackSpace")
                    # The frame that shows the key: the first frame after it
                    # that the key caused (a cursor blink may come between).
                    end = time.time() + 2
                    shown = None
                    while time.time() < end and shown is None:
                        log = w.lines()
                        key_seen = False
                        for entry in log:
                            t = float(entry[1])
                            if entry[0] == "key" and t >= sent:
                                key_seen = True
                            elif entry[0] == "frame" and key_seen:
                                shown = t
                                break
                        if shown is None:
                            time.sleep(0.001)
                    if shown is None:
                        raise RuntimeError("a key never showed")
                    latencies.append(shown - sent)
                    time.sleep(0.03 + (i % 7) * 0.011)  # off the blink's beat
            rss.append(peak_rss_kb(w.pid))
            w.close()
        print("key to presented frame: median %.2f ms, 99th percentile %.2f ms (n=%d, max %.2f)"
              % (statistics.median(latencies), percentile(latencies, 99), len(latencies),
                 max(latencies)))
        print("CPU waiting at the title (nothing blinks):", spread(title_cpu, "%", 3))
        print("CPU waiting at the year menu (the cursor blinks):", spread(menu_cpu, "%", 3))

        blink_cpu = []
        for _ in range(3):
            w = Window(game, x, files=saved_last_year())
            to_high_score_entry(w, keys)
            blink_cpu.append(idle_cpu(w.pid))
            w.close()
        print("CPU at the high-score entry (HIGH SCORE ! blinks, the cursor too):",
              spread(blink_cpu, "%", 3))

        # Unmapped (minimised) at the blinking year menu.
        hidden = []
        for _ in range(3):
            w = Window(game, x)
            to_year_menu(w, keys)
            keys.unmap(keys.window_of(w.pid))
            time.sleep(0.3)
            before = len(w.frames())
            time.sleep(10)
            hidden.append(len(w.frames()) - before)
            w.close()
        print("frames in 10 s at the year menu, unmapped:", spread(hidden, "frames", 0))

        # Covered whole by another window at the blinking year menu.
        covered = []
        for _ in range(3):
            w = Window(game, x)
            to_year_menu(w, keys)
            cover = keys.cover()
            time.sleep(0.3)
            before = len(w.frames())
            time.sleep(10)
            covered.append(len(w.frames()) - before)
            keys.uncover(cover)
            w.close()
        print("frames in 10 s at the year menu, covered by another window:",
              spread(covered, "frames", 0))

        # During the cash warning's tune: the close button, a resize.
        closes, resizes = [], []
        for i in range(10):
            w = Window(game, x, files=rich_but_short_of_cash())
            to_cash_warning(w, keys)
            window = keys.window_of(w.pid)
            if i % 2 == 0:
                sent = keys.close_window(window)
                closes.append(wait_exit(w.proc) - sent)
            else:
                size = (1300, 1000)
                before = len(w.frame_lines())
                sent = keys.resize(window, *size)
                end = time.time() + 5
                shown = None
                while time.time() < end and shown is None:
                    for t, _, _, fw, fh, _ in w.frame_lines()[before:]:
                        if (fw, fh) == size:
                            shown = t
                            break
                    time.sleep(0.001)
                if shown is None:
                    raise RuntimeError("no frame of the new size")
                resizes.append(shown - sent)
            w.close()
        print("during a tune, close button to the program's end:", spread(closes, "ms"))
        print("during a tune, resize to the frame of the new size:", spread(resizes, "ms"))

        term = [terminal_peak_memory(game) for _ in range(3)]
        window_mb = statistics.median(rss) / 1024
        term_mb = statistics.median(term) / 1024
        print("peak resident memory, window: %s" % spread([r / 1024 for r in rss], "MB"))
        print("peak resident memory, terminal: %s" % spread([t / 1024 for t in term], "MB"))
        print("window / terminal memory: %.2f" % (window_mb / term_mb))
    finally:
        x.close()

    # Whole frames, at the window's opening size and full screen on three displays.
    for size, what in (("1280x800", "the opening window, factor 2"),
                       ("1600x1000", "full screen, sharp from factor 3"),
                       ("1366x768", "full screen, sharp from factor 2"),
                       ("3840x2160", "full screen 4K, factor 5")):
        pixels, sending = whole_frame_costs(game, size)
        print("whole frame %s (%s): pixels %s; sending %s"
              % (size, what, spread(pixels, "ms", 3), spread(sending, "ms", 3)))


if __name__ == "__main__":
    main()
