#!/usr/bin/env python3
"""Runs every benchmark of a release build and writes the table: bench/results.md, bench/results.svg, the
README's results between its two bench markers (when it has them), and the table on standard output.   bench/run.py [BUILD_DIR [--from-raw]]   (scripts/bench builds build-release/)

The raw figures of the run go to BUILD_DIR/bench/raw_results.json; --from-raw writes the table from them again
without running anything.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

import report

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Google Benchmark: the three set-ups run in turns, a few rounds of a few repetitions each, so that a change
# in the machine's load falls on all of them alike; each figure is the median of all repetitions, in processor
# time of the drawing thread, which the other work on a shared machine disturbs far less than the wall clock.
ROUNDS = 3
BENCHMARK_FLAGS = ["--benchmark_repetitions=3", "--benchmark_min_time=0.2"]

SCENARIOS = {
    "popup": ("bordered 12×50 window opened, 10 lines written, closed", "per run"),
    "stack": ("10 overlapping windows opened, then closed in reverse", "per window"),
    "move": ("20×40 window moved one column", "per step"),
    "full_screen": ("whole screen saved, cleared, put back", "per run"),
}
PATHS = {"direct": "direct output", "direct_retrace": "direct, retrace wait", "bios": "BIOS output"}

def run(command, **kwargs):
    print("running: " + " ".join(os.path.relpath(part, ROOT) if part.startswith(ROOT) else part for part in command),
          file=sys.stderr, flush=True)
    return subprocess.run(command, check=True, **kwargs)


def window_benchmarks(build, scratch):
    """Medians over every repetition of the set-ups, by benchmark name: processor time (µs), bytes and units."""
    repetitions = {}
    for _ in range(ROUNDS):
        for setup in [[], ["--terminal"], ["--ncurses-pty"]]:
            out = os.path.join(scratch, "window_bench.json")
            run([os.path.join(build, "bench", "window_bench")] + setup + BENCHMARK_FLAGS +
                ["--benchmark_out=" + out, "--benchmark_out_format=json"], stderr=subprocess.DEVNULL)
            with open(out) as figures:
                for bench in json.load(figures)["benchmarks"]:
                    if bench["run_type"] == "iteration":
                        repetitions.setdefault(bench["run_name"], []).append(bench)
    results = {}
    for name, runs in repetitions.items():
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[runs[0]["time_unit"]]
        results[name] = {
            "cpu_us": statistics.median(bench["cpu_time"] for bench in runs) * scale,
            "wall_us": statistics.median(bench["real_time"] for bench in runs) * scale,
            "bytes": statistics.median(bench["bytes"] for bench in runs) if "bytes" in runs[0] else None,
            "units": runs[0].get("units", 1),
            "repetitions": len(runs),
        }
    return results


def instruction_count(build):
    checked = subprocess.run([os.path.join(HERE, "callgrind_check"), build, "--json"], capture_output=True, text=True)
    print(checked.stdout.splitlines()[0] if checked.stdout else checked.stderr, file=sys.stderr)
    return json.loads(checked.stdout.splitlines()[-1])


def pty_figures(build):
    out = run([os.path.join(build, "bench", "pty_bench"), build, os.path.join(ROOT, "data"),
               os.path.join(build, "bench", "files")], capture_output=True, text=True)
    return json.loads(out.stdout)


# ---- Rows of the table ---------------------------------------------------------------------------------------

def row(area, measurement, qorwin, reference="—", ratio=None, goal="—", met=None, group=None, short=None):
    """One row of the table; short names it in the chart."""
    return {"area": area, "measurement": measurement, "qorwin": qorwin, "reference": reference, "ratio": ratio,
            "goal": goal, "met": met, "group": group if met is False else None, "short": short or measurement}


def window_rows(windows):
    rows = []
    for scenario, (description, unit) in SCENARIOS.items():
        ncurses_null = windows["ncurses_null/" + scenario]
        ncurses_pty = windows["ncurses_pty/" + scenario]
        null_us = ncurses_null["cpu_us"] / ncurses_null["units"]
        pty_us = ncurses_pty["cpu_us"] / ncurses_pty["units"]
        pty_bytes = ncurses_pty["bytes"] / ncurses_pty["units"]
        for path, path_name in PATHS.items():
            alone = windows[f"qorwin_headless/{scenario}/{path}"]
            e2e = windows[f"qorwin_terminal/{scenario}/{path}"]
            alone_us = alone["cpu_us"] / alone["units"]
            e2e_us = e2e["cpu_us"] / e2e["units"]
            e2e_bytes = e2e["bytes"] / e2e["units"]
            title = f"{description}, {path_name} ({unit})"
            rows.append(row("windows, library alone", title, f"{alone_us:.1f} µs",
                            f"ncurses+panel → /dev/null {null_us:.1f} µs", alone_us / null_us,
                            short=f"{scenario}, {path}: library alone"))
            ratio = e2e_us / pty_us
            rows.append(row("windows, end to end", title, f"{e2e_us:.0f} µs, {e2e_bytes:.0f} B",
                            f"ncurses+panel → pty {pty_us:.0f} µs, {pty_bytes:.0f} B (/dev/null {null_us:.0f} µs)",
                            ratio, "≤ 1 (stretch 0.5)", ratio <= 1, "window_e2e", f"{scenario}, {path}: end to end"))
    return rows


# A changed cell on its own costs a cursor move, the colours and the glyph: about 40 bytes on an xterm.
BYTES_PER_LONE_CELL = 48
PROPORTIONAL_GOAL = f"∝ k: ≤ {BYTES_PER_LONE_CELL} B × k, < full"


def proportional(bytes_sent, cells, full_repaint):
    """A change of k cells costs at most what k cells each on its own would, and less than a full repaint."""
    return bytes_sent <= min(BYTES_PER_LONE_CELL * cells, full_repaint)


def key_results(pty):
    return {(key["program"], key["name"]): key for key in pty["keys"]}


def byte_rows(windows, pty):
    keys = key_results(pty)
    rows = []
    demo = pty["windemo_run"]
    if "error" in demo:
        rows.append(row("terminal bytes", "whole windemo run", "error: " + demo["error"]))
    else:
        rows.append(row("terminal bytes", f"whole windemo run (first screen and {demo['keys']:.0f} keys)",
                        f"{demo['bytes']:.0f} B", f"first screen alone {demo['first_screen_bytes']:.0f} B"))
    viewer_full = keys.get(("qorwin viewer", "full repaint"), {}).get("bytes")
    for k in [1, 10, 100, 1000]:
        figures = windows.get(f"qorwin_terminal/changed_cells/direct/{k}")
        if figures and viewer_full:
            sent = figures["bytes"]
            rows.append(row("terminal bytes", f"{k} cell{'s' if k > 1 else ''} changed and shown (a run from row 2 on)",
                            f"{sent:.0f} B ({sent / k:.1f} B/cell)", f"full repaint {viewer_full:.0f} B",
                            sent / viewer_full, PROPORTIONAL_GOAL, proportional(sent, k, viewer_full), "bytes",
                            f"bytes: {k} cell{'s' if k > 1 else ''} changed"))
    for program, name, full_of in [("helpview", "menu arrow", "helpview"), ("helpview", "menu page change", "helpview"),
                                   ("qorwin viewer", "page down", "qorwin viewer")]:
        key = keys.get((program, name), {})
        full = keys.get((full_of, "full repaint"), {}).get("bytes")
        if "error" in key or not key or not full:
            rows.append(row("terminal bytes", f"{name} ({program})", "error: " + key.get("error", "not measured")))
            continue
        rows.append(row("terminal bytes", f"one {name} key ({program}), {key['cells']:.0f} cells change",
                        f"{key['bytes']:.0f} B", f"full repaint {full:.0f} B", key["bytes"] / full, PROPORTIONAL_GOAL,
                        proportional(key["bytes"], key["cells"], full), "bytes", f"bytes: {name} key"))
    for name, goal, limit in [("page down", "—", None), ("one-line scroll", "≤ 1", 1.0)]:
        ours, theirs = keys.get(("qorwin viewer", name), {}), keys.get(("less", name), {})
        if "bytes" not in ours or "bytes" not in theirs:
            rows.append(row("terminal bytes", f"viewer {name}", "error: " + ours.get("error", theirs.get("error", "?"))))
            continue
        ratio = ours["bytes"] / theirs["bytes"]
        rows.append(row("terminal bytes", f"viewer {name} beside less", f"{ours['bytes']:.0f} B",
                        f"less {theirs['bytes']:.0f} B", ratio, goal, None if limit is None else ratio <= limit,
                        "bytes", f"bytes: viewer {name} vs less"))
    return rows


def latency_rows(pty):
    keys = key_results(pty)
    rows = []
    pairs = [
        ("menu arrow key (helpview)", ("helpview", "menu arrow"), ("less", "one-line scroll"), "less Down"),
        ("menu page change, PgDn (helpview)", ("helpview", "menu page change"), ("less", "page down"), "less PgDn"),
        ("viewer PgDn", ("qorwin viewer", "page down"), ("less", "page down"), "less PgDn"),
        ("viewer Down (one-line scroll)", ("qorwin viewer", "one-line scroll"), ("less", "one-line scroll"),
         "less Down"),
        ("viewer Ctrl-End, file already indexed", ("qorwin viewer", "to the end"), ("less", "to the end"), "less G"),
    ]
    for title, ours_key, theirs_key, their_name in pairs:
        ours, theirs = keys.get(ours_key, {}), keys.get(theirs_key, {})
        if "median_ms" not in ours or "median_ms" not in theirs:
            rows.append(row("key to screen", title, "error: " + ours.get("error", theirs.get("error", "?"))))
            continue
        ratio = ours["median_ms"] / theirs["median_ms"]
        rows.append(row("key to screen", f"{title}, median / p99 of {ours['keys']:.0f} keys",
                        f"{ours['median_ms']:.2f} / {ours['p99_ms']:.2f} ms",
                        f"{their_name} {theirs['median_ms']:.2f} / {theirs['p99_ms']:.2f} ms", ratio,
                        "≤ 1, p99 ≤ less's", ratio <= 1 and ours["p99_ms"] <= theirs["p99_ms"], "latency",
                        "latency: " + title))
    return rows


def file_rows(pty):
    by = {(entry["program"], entry["file"]): entry for entry in pty["files"]}
    files = sorted({entry["file"] for entry in pty["files"]}, key=lambda name: [e["file"] for e in pty["files"]].index(name))
    rows = []
    for name in files:
        ours, theirs = by.get(("qorwin viewer", name), {}), by.get(("less", name), {})
        if "error" in ours or "error" in theirs:
            rows.append(row("viewer beside less", name, "error: " + ours.get("error", theirs.get("error", "?"))))
            continue
        short = ours["last_line_shown"] < ours["lines"]
        end_note = f" (line {ours['last_line_shown']:.0f} of {ours['lines']:.0f}: 16-bit line numbers)" if short else ""
        for label, field, group, limit in [("time to first screen", "first_screen_ms", "first_screen", 1),
                                            ("time to the end", "end_ms", "to_end", 2)]:
            ratio = ours[field] / theirs[field]
            rows.append(row("viewer beside less", f"{label}, {name}{end_note if field == 'end_ms' else ''}",
                            f"{ours[field]:.1f} ms", f"less {theirs[field]:.1f} ms", ratio, f"≤ {limit}",
                            ratio <= limit, group, f"{label}, {name}"))
        rows.append(row("viewer beside less", f"peak memory (RSS), {name}", f"{ours['peak_rss_kib']:.0f} KiB",
                        f"less {theirs['peak_rss_kib']:.0f} KiB", ours["peak_rss_kib"] / theirs["peak_rss_kib"]))
    viewer = [by[("qorwin viewer", name)]["peak_rss_kib"] for name in files
              if "peak_rss_kib" in by.get(("qorwin viewer", name), {})]
    if len(viewer) > 1:
        growth = max(viewer) / min(viewer)
        rows.append(row("viewer beside less", "viewer memory, largest ÷ smallest over the files",
                        f"{min(viewer):.0f}–{max(viewer):.0f} KiB", "—", growth, "flat (≤ 1.1)", growth <= 1.1))
    return rows


def idle_rows(pty):
    rows = []
    for entry in pty["idle"]:
        if "error" in entry:
            rows.append(row("idle", entry["name"], "error: " + entry["error"]))
            continue
        percent = entry["percent_of_core"]
        rows.append(row("idle", f"{entry['name']}, left alone {entry['seconds']:.0f} s", f"{percent:.2f}% of a core",
                        "—", None, "< 0.5%", percent < 0.5, "idle"))
    return rows


def instruction_rows(counted):
    return [row("instructions", "whole windemo run, headless (callgrind)", f"{counted['instructions']:,}",
                f"baseline {counted['baseline']:,}", counted["ratio"], "≤ 1.10", counted["passed"],
                short="instructions: windemo run vs baseline")]


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-release"))
    raw_path = os.path.join(build, "bench", "raw_results.json")
    if "--from-raw" in sys.argv:
        with open(raw_path) as raw:
            figures = json.load(raw)
        windows, counted, pty, context = figures["windows"], figures["instructions"], figures["pty"], figures["context"]
    else:
        with tempfile.TemporaryDirectory() as scratch:
            windows = window_benchmarks(build, scratch)
        counted = instruction_count(build)
        pty = pty_figures(build)
        context = report.machine_context()
        with open(raw_path, "w") as raw:
            json.dump({"windows": windows, "instructions": counted, "pty": pty, "context": context}, raw, indent=1)
    rows = (window_rows(windows) + byte_rows(windows, pty) + latency_rows(pty) + file_rows(pty) + idle_rows(pty) +
            instruction_rows(counted))
    print(report.console_table(rows))
    report.write_markdown(os.path.join(HERE, "results.md"), rows, context)
    report.write_svg(os.path.join(HERE, "results.svg"), rows)
    written = "bench/results.md, bench/results.svg"
    if report.update_readme(os.path.join(ROOT, "README.md"), rows, context):
        written += ", the results in README.md"
    print(f"\nwritten: {written} ({context})", file=sys.stderr)
    return 0 if counted["passed"] else 1


if __name__ == "__main__":
    sys.exit(main())
