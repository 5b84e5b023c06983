# SPDX-License-Identifier: MIT
"""What a running process costs, read from /proc: the benchmarks' common figures.

A process's CPU is read from its own totals in /proc/PID/stat, which keep the
time of threads that have ended; those count in clock ticks (10 ms), so the
threads' own figures (nanoseconds, /proc/PID/task/*/schedstat) are read as well,
often, each thread's last figure kept after it ends, and the larger of the two
sums is taken: a thread that came and went between two readings still counts."""

import os
import time

TICK = 1.0 / os.sysconf("SC_CLK_TCK")


def process_cpu_seconds(pid):
    """User and system time of the whole process, ended threads included."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return 0.0
    # utime and stime are fields 14 and 15; the list starts at field 3.
    return (int(fields[11]) + int(fields[12])) * TICK


def thread_figures(pid):
    """{thread id: (CPU seconds, times run)} of the threads alive now."""
    figures = {}
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return figures
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                run_ns, _, runs = f.read().split()[:3]
            figures[task] = (int(run_ns) / 1e9, int(runs))
        except (OSError, ValueError):
            pass
    return figures


class ProcessMeter:
    """CPU time, wake-ups (times a thread was put on a core) and threads of a
    process from the moment it is made; sample() often while measuring."""

    def __init__(self, pid):
        self.pid = pid
        self.threads = {}
        self.most_threads = 0
        self.sample()
        self.cpu0 = self._thread_cpu()
        self.runs0 = self._runs()
        self.stat0 = process_cpu_seconds(pid)
        self.started = time.monotonic()

    def sample(self):
        alive = thread_figures(self.pid)
        self.threads.update(alive)
        self.most_threads = max(self.most_threads, len(alive))
        return len(alive)

    def _thread_cpu(self):
        return sum(cpu for cpu, _ in self.threads.values())

    def _runs(self):
        return sum(runs for _, runs in self.threads.values())

    def wait(self, seconds, step=0.02):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            time.sleep(min(step, max(0.0, end - time.monotonic())))
            self.sample()

    def figures(self):
        """(CPU seconds, wake-ups, seconds measured) since the meter was made."""
        self.sample()
        span = time.monotonic() - self.started
        cpu = max(self._thread_cpu() - self.cpu0, process_cpu_seconds(self.pid) - self.stat0)
        return cpu, self._runs() - self.runs0, span


def peak_rss_kb(pid):
    """The most resident memory the process has had, in kB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0
