#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the benchmarks and rewrites docs/figures.md, the figures the README shows.

    python3 bench/figures.py [--quick] [SECTION ...]

Each section of the file is one benchmark's whole report (every figure with its
spread, the reference measured beside it in the same run and its goal), under
a stamp: the hash of that benchmark's own source files. The test
BenchmarkFigures checks the stamps against the sources, so a section whose
benchmark code changed fails until it is measured again; sections not named
(when some are) are kept as they are. --quick runs fewer rounds (the
benchmarks read CAPITOLIUM_BENCH_QUICK=1), for a regeneration within about ten
minutes; the section says so. SECTION is one of: year-end, number-text,
terminal, window, web. What the benchmarks need: scripts/packages.sh's
BENCH_PACKAGES, a build in build-tests (bash scripts/test.sh), the page of
bash scripts/web.sh, and the browser driver of tests/web.
"""

import datetime
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIGURES = os.path.join(ROOT, "docs", "figures.md")
BUILD = os.path.join(ROOT, "build-tests")


def google_benchmark(source, *objects):
    """Builds a Google Benchmark program from bench/ against the core; its command."""
    def command(folder):
        exe = os.path.join(folder, os.path.basename(source).removesuffix(".cpp"))
        subprocess.run(["g++", "-O2", "-std=c++20", "-I" + os.path.join(ROOT, "src"),
                        "-o", exe, os.path.join(ROOT, source), *objects, "-lbenchmark",
                        "-lpthread"], check=True)
        return [exe, "--benchmark_repetitions=10", "--benchmark_report_aggregates_only=true",
                "--benchmark_min_time=0.05" if QUICK else "--benchmark_min_time=0.5"]
    return command


def fixed(*argv):
    return lambda folder: list(argv)


# Each section: its name, title, the files its figures come from (the stamp),
# and the command that measures them. Google Benchmark prints no goal: it is
# said under its figures.
GOALS = {
    "year-end": "Goal: the year end of 62 holdings within 1 ms (a sixteenth of a frame at 60 Hz); "
                "the reference is the year end of a game without holdings.",
    "number-text": "Goal: a number text no slower than the C library's %.7G printing of the "
                   "same float (the reference).",
}
SECTIONS = [
    ("year-end", "The year end, in the core alone",
     ["bench/year_end_bench.cpp"],
     google_benchmark("bench/year_end_bench.cpp", os.path.join(BUILD, "libcapitolium_core.a"))),
    ("number-text", "The number texts",
     ["bench/number_text_bench.cpp"],
     google_benchmark("bench/number_text_bench.cpp",
                      os.path.join(ROOT, "src", "console", "number_text.cpp"))),
    ("terminal", "The terminal",
     ["bench/terminal_bench.py", "bench/process_figures.py", "bench/saved_games.py",
      "bench/terminal_colours.py", "bench/minimal_curses.c"],
     fixed(sys.executable, os.path.join(ROOT, "bench", "terminal_bench.py"),
           os.path.join(BUILD, "capitolium"))),
    ("window", "The window",
     ["bench/window_bench.py", "bench/process_figures.py", "bench/minimal_sdl.c"],
     fixed(sys.executable, os.path.join(ROOT, "bench", "window_bench.py"),
           os.path.join(BUILD, "capitolium"))),
    ("web", "The web page",
     ["bench/web_bench.mjs", "tests/web/driver.mjs"],
     fixed("node", os.path.join(ROOT, "bench", "web_bench.mjs"),
           os.path.join(ROOT, "build-web-test"), os.path.join(ROOT, "build-web"))),
]
QUICK = False


def stamp(sources):
    """The hash of the sources: sha256 over one line "path sha256" per file, cut
    to 16 digits (tests/figures/check_figures.cmake computes the same)."""
    lines = ""
    for path in sources:
        with open(os.path.join(ROOT, path), "rb") as f:
            lines += f"{path} {hashlib.sha256(f.read()).hexdigest()}\n"
    return hashlib.sha256(lines.encode()).hexdigest()[:16]


HEADER = """# Figures measured by the benchmarks

Written by `python3 bench/figures.py` (see [the README](../README.md#benchmarks-and-performance));
do not edit by hand. Each section is one benchmark's report as it printed it, stamped with the
hash of the benchmark's own source files: the test `BenchmarkFigures` fails for a section whose
benchmark changed since it was measured. Run it again, whole or for that section
(`python3 bench/figures.py terminal`).
"""

SECTION_RE = re.compile(r"^## .*?(?=^## |\Z)", re.S | re.M)
MARK_RE = re.compile(r"<!-- figures: (\S+); sources: ([^;]+); stamp: ([0-9a-f]+) -->")


def read_sections():
    """The sections of the file now, by name."""
    if not os.path.exists(FIGURES):
        return {}
    with open(FIGURES) as f:
        text = f.read()
    found = {}
    for part in SECTION_RE.findall(text):
        m = MARK_RE.search(part)
        if m:
            found[m.group(1)] = part.rstrip() + "\n"
    return found


def load():
    try:
        with open("/proc/loadavg") as f:
            return " ".join(f.read().split()[:3])
    except OSError:
        return "unknown"


def measure(name, title, sources, command):
    print(f"== {name}: measuring", flush=True)
    # The code as it is when the run starts is the code measured.
    stamped = stamp(sources)
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, CAPITOLIUM_BENCH_QUICK="1" if QUICK else "0")
        before = load()
        started = datetime.datetime.now(datetime.timezone.utc)
        try:
            argv = command(folder)
            run = subprocess.run(argv, cwd=ROOT, env=env, capture_output=True, text=True)
        except (OSError, subprocess.CalledProcessError) as e:
            print(f"{name}: could not run: {e}", file=sys.stderr)
            return None
        if run.returncode != 0:
            print(f"{name}: the benchmark failed ({run.returncode}):\n{run.stdout}{run.stderr}",
                  file=sys.stderr)
            return None
    minutes = (datetime.datetime.now(datetime.timezone.utc) - started).total_seconds() / 60
    report = run.stdout.rstrip()
    # A report that is a Markdown table is shown as one; any other as its text.
    lines = [line for line in report.splitlines() if line.strip()]
    table = bool(lines) and all(line.startswith("|") for line in lines)
    body = f"{report}\n" if table else f"```text\n{report}\n```\n"
    mark = f"<!-- figures: {name}; sources: {' '.join(sources)}; stamp: {stamped} -->"
    return (f"## {title}\n\n{mark}\n\n"
            f"{'A quick run (fewer rounds)' if QUICK else 'A full run'} on "
            f"{started:%Y-%m-%d %H:%M} UTC, {minutes:.1f} minutes, {os.cpu_count()} cores, "
            f"load average {before} at the start and {load()} at the end:\n\n"
            f"{body}" + (f"\n{GOALS[name]}\n" if name in GOALS else ""))


def main(args):
    global QUICK
    QUICK = "--quick" in args
    names = [a for a in args if not a.startswith("--")]
    known = [s[0] for s in SECTIONS]
    for n in names:
        if n not in known:
            print(f"unknown section {n}; the sections: {', '.join(known)}", file=sys.stderr)
            return 2
    if not shutil.which("g++") or not os.path.exists(os.path.join(BUILD, "capitolium")):
        print("figures: build the game and its tests first (bash scripts/test.sh)",
              file=sys.stderr)
        return 1
    sections = read_sections()
    failed = []
    for name, title, sources, command in SECTIONS:
        if names and name not in names:
            continue
        text = measure(name, title, sources, command)
        if text is None:
            failed.append(name)
        else:
            sections[name] = text
    parts = [HEADER] + [sections[n] for n in known if n in sections]
    with open(FIGURES, "w") as f:
        f.write("\n".join(parts))
    print(f"figures: {FIGURES} written" +
          (f"; not measured again: {', '.join(failed)}" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
