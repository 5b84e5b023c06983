# SPDX-License-Identifier: MIT
"""What a running process costs, read from /proc: the benchmarks' common figures."""

import os


def cpu_seconds(pid):
    """CPU time of all the threads of a process, in seconds."""
    total = 0.0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return 0.0
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0]) / 1e9
        except (OSError, ValueError, IndexError):
            pass
    return total


def peak_rss_kb(pid):
    """The most resident memory the process has had, in kB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0
