"""The benchmark table as plain text, as Markdown with a closing note, and as an SVG bar chart of the ratios."""
import datetime
import math
import os
from xml.sax.saxutils import escape

COLUMNS = [("area", "Area"), ("measurement", "Measurement"), ("qorwin", "qorwin"), ("reference", "Reference"),
           ("ratio", "qorwin ÷ ref."), ("goal", "Goal"), ("met", "Met")]


def verdict(met):
    return {True: "yes", False: "NO", None: "—"}[met]


def ratio_text(ratio):
    if ratio is None:
        return "—"
    return f"{ratio:.2f}" if ratio < 10 else f"{ratio:.0f}"


def cells(entry):
    return {"area": entry["area"], "measurement": entry["measurement"], "qorwin": entry["qorwin"],
            "reference": entry["reference"], "ratio": ratio_text(entry["ratio"]), "goal": entry["goal"],
            "met": verdict(entry["met"])}


def machine_context():
    load = os.getloadavg()
    return (f"{datetime.date.today()}, {os.cpu_count()} cores, load average {load[0]:.1f} / {load[1]:.1f} / "
            f"{load[2]:.1f} at the end of the run")


def console_table(rows):
    shown = [cells(entry) for entry in rows]
    widths = {key: max([len(title)] + [len(entry[key]) for entry in shown]) for key, title in COLUMNS}
    widths["reference"] = min(widths["reference"], 60)
    widths["measurement"] = min(widths["measurement"], 72)

    def line(values):
        return "  ".join(values[key][:widths[key]].ljust(widths[key]) for key, _ in COLUMNS).rstrip()

    out = [line({key: title for key, title in COLUMNS}), line({key: "-" * widths[key] for key, _ in COLUMNS})]
    out += [line(entry) for entry in shown]
    return "\n".join(out)


def markdown_table(rows):
    out = ["| " + " | ".join(title for _, title in COLUMNS) + " |", "|" + "---|" * len(COLUMNS)]
    for entry in rows:
        values = cells(entry)
        if entry["met"] is False:
            values["met"] = "**NO**"
        out.append("| " + " | ".join(values[key].replace("|", "\\|") for key, _ in COLUMNS) + " |")
    return "\n".join(out)


def closing_note(rows, notes):
    """The figures only: what was met, and the worst row of each group behind its goal. The causes, which name
    the code of their day, are in bench/NOTES.md, written and dated by whoever measured them."""
    judged = [entry for entry in rows if entry["met"] is not None]
    missed = [entry for entry in judged if entry["met"] is False]
    out = [f"{len(judged) - len(missed)} of {len(judged)} goals met."]
    by_group = {}
    for entry in missed:
        by_group.setdefault(entry["group"], []).append(entry)
    for entries in by_group.values():
        worst = max(entries, key=lambda entry: entry["ratio"] or 0)
        out.append(f"\n**Behind in {len(entries)} row(s)** ({entries[0]['area']}; worst: {worst['measurement']}, "
                   f"{worst['qorwin']} against {worst['reference']}, ratio {ratio_text(worst['ratio'])} where the "
                   f"goal is {worst['goal']}).")
    if missed:
        out.append(f"\nWhat the profiles show behind these figures: [bench/NOTES.md]({notes}).")
    return "\n".join(out)


def write_markdown(path, rows, context):
    with open(path, "w") as out:
        out.write("# Benchmark results\n\n" + results_text(rows, context, "results.svg", "NOTES.md"))


def results_text(rows, context, chart, notes):
    return (f"Measured by `scripts/bench` ({context}). Times of the window scenarios are processor time of the "
            "drawing thread (median of all repetitions of 3 rounds). Key-to-screen times, times to a screen and idle time are "
            "wall-clock on a pseudo-terminal read by a libvterm emulator, from writing the key until the emulator "
            "shows every row the key changes (its processing and the check of its screen count for both "
            "programs alike); other work on the machine shows in them, most in the 99th percentiles. \"End to "
            "end\" rows draw through the terminal machine into a pseudo-terminal and are compared with ncurses "
            "and its panel library writing to the same kind of pseudo-terminal. less runs with -S (long lines "
            "cut, as the viewer shows them).\n\n"
            f"![qorwin ÷ reference, every measured row]({chart})\n\n" + markdown_table(rows) +
            "\n\n### Closing note\n\n" + closing_note(rows, notes) + "\n")

BEGIN, END = "<!-- bench results: begin -->", "<!-- bench results: end -->"


def update_readme(path, rows, context):
    """Puts the results between the two markers of the README, if it has them; returns whether it did."""
    with open(path) as readme:
        text = readme.read()
    if BEGIN not in text or END not in text:
        return False
    head, rest = text.split(BEGIN, 1)
    tail = rest.split(END, 1)[1]
    with open(path, "w") as readme:
        readme.write(head + BEGIN + "\n" + results_text(rows, context, "bench/results.svg", "bench/NOTES.md") + END + tail)
    return True


# ---- SVG chart: one bar per row that has a ratio, on a logarithmic scale -----------------------------------

BAR_HEIGHT, GAP, LABEL_WIDTH, PLOT_WIDTH, MARGIN = 14, 4, 330, 420, 10
LOW, HIGH = 1 / 64, 256
COLOURS = {True: "#2e7d32", False: "#c62828", None: "#78909c"}


def x_of(ratio):
    ratio = min(max(ratio, LOW), HIGH)
    return LABEL_WIDTH + PLOT_WIDTH * (math.log(ratio) - math.log(LOW)) / (math.log(HIGH) - math.log(LOW))


def write_svg(path, rows):
    charted = [entry for entry in rows if entry["ratio"]]
    top = 40
    height = top + len(charted) * (BAR_HEIGHT + GAP) + 30
    width = LABEL_WIDTH + PLOT_WIDTH + 60
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             f'font-family="sans-serif" font-size="11">',
             f'<rect width="{width}" height="{height}" fill="white"/>',
             f'<text x="{MARGIN}" y="16" font-size="13" font-weight="bold">qorwin ÷ reference (log scale): '
             'below 1 qorwin is cheaper or faster</text>',
             f'<text x="{MARGIN}" y="31" fill="#555">green: goal met, red: goal missed, grey: no goal; '
             'reference is ncurses+panel or less</text>']
    scale = 1 / 64
    while scale <= HIGH:
        x = x_of(scale)
        colour = "#000" if scale == 1 else "#ddd"
        parts.append(f'<line x1="{x:.1f}" y1="{top - 4}" x2="{x:.1f}" y2="{height - 24}" stroke="{colour}"/>')
        label = f"1/{int(1 / scale)}" if scale < 1 else f"{int(scale)}"
        parts.append(f'<text x="{x:.1f}" y="{height - 10}" text-anchor="middle" fill="#555">{label}</text>')
        scale *= 4
    for index, entry in enumerate(charted):
        y = top + index * (BAR_HEIGHT + GAP)
        x_one, x_end = x_of(1), x_of(entry["ratio"])
        left, right = min(x_one, x_end), max(x_one, x_end)
        label = entry["short"]
        parts.append(f'<text x="{LABEL_WIDTH - 6}" y="{y + BAR_HEIGHT - 3}" text-anchor="end">{escape(label)}</text>')
        parts.append(f'<rect x="{left:.1f}" y="{y}" width="{max(right - left, 1):.1f}" height="{BAR_HEIGHT}" '
                     f'fill="{COLOURS[entry["met"]]}"/>')
        parts.append(f'<text x="{right + 4:.1f}" y="{y + BAR_HEIGHT - 3}">{ratio_text(entry["ratio"])}</text>')
    parts.append("</svg>")
    with open(path, "w") as out:
        out.write("\n".join(parts) + "\n")
