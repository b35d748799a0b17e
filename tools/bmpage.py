"""bmpage: the results page tools/bmplot --html writes: one index.html holding everything, the
figures as inline SVG, no script, no style sheet or font fetched, nothing that needs a network.

Each table is a <table> with a data-table attribute naming it and one <tr data-candidate=NAME>
per candidate, and each figure a <figure data-figure=STEM>, so the page can be read back.
"""

import html
import math
import re
import statistics

import bmresults

_STYLE = """
body { font-family: sans-serif; margin: 0 auto; max-width: 1400px; padding: 0 12px 40px;
       color: #222; line-height: 1.4; }
h1 { font-size: 1.4em; } h2 { font-size: 1.15em; margin-top: 2em; } h3 { font-size: 1em; }
.scroll { overflow-x: auto; -webkit-overflow-scrolling: touch; max-width: 100%; }
table { border-collapse: collapse; font-size: 0.85em; margin: 0.5em 0; }
th, td { padding: 2px 7px; border-bottom: 1px solid #e4e4e4; text-align: right;
         white-space: nowrap; }
th:first-child, td:first-child { text-align: left; position: sticky; left: 0;
                                 background: #fff; }
td.slower { background: #fbe3e1; font-weight: bold; }
td.undecided { background: #fdf1e0; font-style: italic; }
td.noisy { color: #8a5a00; }
td.faster { background: #e1ecfb; }
details { margin: 0.4em 0; } summary { cursor: pointer; font-weight: bold; font-size: 0.95em; }
figure { margin: 1em 0; }
/* A figure keeps its drawn size and scrolls in its own box, so its text stays readable on a
   phone rather than shrinking with the page. */
figure .scroll svg { max-width: none; height: auto; }
dl { display: grid; grid-template-columns: max-content 1fr; gap: 2px 12px; font-size: 0.9em; }
dt { font-weight: bold; } dd { margin: 0; overflow-wrap: anywhere; }
p.note { font-size: 0.9em; color: #444; max-width: 60em; }
"""


def _e(text):
    return html.escape(str(text), quote=True)


def _svg_body(svg):
    # The XML declaration and the DOCTYPE are not part of an HTML document's inline SVG.
    return re.sub(r"^.*?(?=<svg[\s>])", "", svg, count=1, flags=re.S)


def _figure(stem, svg, caption):
    return ('<figure data-figure="%s"><div class="scroll">%s</div><figcaption>%s</figcaption>'
            "</figure>\n" % (_e(stem), _svg_body(svg), _e(caption)))


def _table(name, header, rows, key="candidate"):
    """rows: (candidate, or what else the row is of, [(text, css class or None)]); each row is
    marked data-KEY with it."""
    out = ['<div class="scroll"><table data-table="%s"><thead><tr>' % _e(name)]
    out += ["<th>%s</th>" % _e(h) for h in header]
    out.append("</tr></thead><tbody>")
    for candidate, cells in rows:
        out.append("<tr%s>" % ("" if candidate is None else ' data-%s="%s"'
                               % (key, _e(candidate))))
        for text, css in cells:
            out.append("<td%s>%s</td>" % ("" if css is None else ' class="%s"' % css, _e(text)))
        out.append("</tr>")
    out.append("</tbody></table></div>\n")
    return "".join(out)


def _number(value):
    if value is None:
        return "n/a"
    if value >= 100:
        return "%.0f" % value
    if value >= 10:
        return "%.1f" % value
    return "%.2f" % value


def _context(results):
    context = results.context
    items = []
    machine = [context.get("host_name")]
    if "num_cpus" in context:
        machine.append("%s CPUs" % context["num_cpus"])
    if "mhz_per_cpu" in context:
        machine.append("%s MHz" % context["mhz_per_cpu"])
    items.append(("machine", ", ".join(str(p) for p in machine if p)))
    if isinstance(context.get("load_avg"), list):
        items.append(("load average", " ".join("%.2f" % x for x in context["load_avg"])))
    items.append(("date", context.get("date")))
    # The command bmcompare recorded from its own option table, every setting spelt out.
    items.append(("command (repeats the run)", context.get("bmcompare.command")))
    items.append(("mode", results.mode))
    items.append(("candidates", ", ".join("%s (%s)" % (c, results.kind(c))
                                          for c in results.candidates())))
    for key in sorted(context):
        if key.startswith("sweep.family.") or key.startswith("bmcompare_"):
            items.append((key, context[key]))
    out = ["<dl>"]
    for key, value in items:
        if value is not None:
            out.append("<dt>%s</dt><dd>%s</dd>" % (_e(key), _e(value)))
    out.append("</dl>\n")
    return "".join(out)


def _percent(fraction):
    return "%.1f %%" % (100 * fraction)


def _capitalized(text):
    return text[:1].upper() + text[1:]


def _median_cv(results, candidate):
    """The median over a candidate's cells of the cv of its rounds; None where not recorded."""
    cvs = [noise[0] for key, counters in results.cells.items() if key[0] == candidate
           for noise in [bmresults.round_noise(counters)] if noise is not None]
    return statistics.median(cvs) if cvs else None


def _rank_table(results):
    # A count has no spread: a counted run's table has no noise column.
    noisy = bool(bmresults.Words(results).spread)
    rows = []
    for position, row in enumerate(results.summary.rank, 1):
        candidate = row["candidate"]
        cells = [(str(position), None), (candidate, None), (results.kind(candidate), None),
                 (row["text"], None), ("%d of %d" % (row["won"], row["cells"]), None)]
        if noisy:
            cv = _median_cv(results, candidate)
            cells.append(("n/a" if cv is None else _percent(cv), None))
        rows.append((candidate, cells))
    return _table("rank", ["rank", "candidate", "kind", "geomean", "cells won"] +
                  (["noise: median cv of its rounds"] if noisy else []), rows)


def _crossover_table(results):
    rows = []
    for row in results.summary.crossover:
        text = row["text"] if row["from_m"] is None else "m ≥ %d" % row["from_m"]
        rows.append(("%s/%s:%s" % (row["family"], row["set"], row["text"]),
                     [(row["family"], None), (row["set"], None), (text, None)]))
    return _table("crossover", ["family", "set", "best routine faster than every vector search"],
                  rows, key="crossover")


def _mark_classes(summary):
    marks = summary.marks
    return {marks["slower"]: "slower", marks["undecided"]: "undecided", marks["noise"]: "noisy"}


def _noise_tables(results, family):
    """Per set of a family, each candidate's ticks per byte with the cv of its rounds beside
    it, and how many of the cell's rounds were measured again (a counted run's figures alone);
    folded, as they are long, each under its figure and saying what it holds."""
    words = bmresults.Words(results)
    out = []
    for pattern_set in bmresults.SET_ORDER:
        lengths = sorted({k[2] for k in results.cells
                          if k[1] == family and k[3] == pattern_set})
        if not lengths:
            continue
        rows, again = [], [("rounds measured again", None)]
        for candidate in results.candidates():
            cells = [(candidate, None)]
            for m in lengths:
                counters = results.cells.get((candidate, family, m, pattern_set))
                noise = bmresults.round_noise(counters)
                if counters is None:
                    cells.append(("n/a", None))
                elif noise is None:
                    cells.append((_number(counters[results.figure]), None))
                else:
                    cells.append(("%s ±%s" % (_number(counters[results.figure]),
                                              _percent(noise[0])), None))
            if len(cells) > 1 and any(text != "n/a" for text, _ in cells[1:]):
                rows.append((candidate, cells))
        density = [("bytes per occurrence", None)]
        for m in lengths:
            counts = [c.get("rounds_measured_again") for k, c in results.cells.items()
                      if k[1:] == (family, m, pattern_set)]
            counts = [c for c in counts if isinstance(c, (int, float))]
            again.append(("%d" % max(counts) if counts else "n/a", None))
            spacing = [bmresults.bytes_per_occurrence(c) for k, c in results.cells.items()
                       if k[1:] == (family, m, pattern_set)]
            spacing = [b for b in spacing if b is not None]
            density.append((_number(spacing[0]) if spacing else "n/a", None))
        if pattern_set == "every":
            rows.append((None, density))
        if words.spread:
            rows.append((None, again))
        out.append("<details><summary>The figures of %s, %s patterns%s</summary>\n"
                   % (_e(family), _e(pattern_set),
                      ", with " + words.spread if words.spread else ""))
        out.append(_table("noise:%s:%s" % (family, pattern_set),
                          [words.per_byte + (" ± cv of the rounds" if words.spread else "")] +
                          ["m %d" % m for m in lengths], rows))
        out.append("</details>\n")
    return "".join(out)


def _class_tables(results):
    summary = results.summary
    classes = _mark_classes(summary)
    out = []
    pairs = summary.class_pairs()
    for family in results.families():
        for pattern_set in bmresults.SET_ORDER:
            lengths = sorted({k[2] for k in results.cells
                              if k[1] == family and k[3] == pattern_set})
            if not lengths:
                continue
            rows = []
            for routine, peer in pairs:
                cells = [("%s / %s" % (routine, peer), None)]
                for m in lengths:
                    ratio = summary.class_ratio(routine, (family, m, pattern_set))
                    if ratio is None:
                        cells.append(("n/a", None))
                        continue
                    cells.append((ratio["text"] + ratio["mark"], classes.get(ratio["mark"])))
                rows.append((routine, cells))
            out.append("<h3>%s, %s</h3>\n" % (_e(family), _e(pattern_set)))
            out.append(_table("class:%s:%s" % (family, pattern_set),
                              ["routine / class search"] + ["m %d" % m for m in lengths], rows))
    return "".join(out)


def _scenario_table(results):
    scenarios = [place[0] for place in results.places()]
    rows = []
    for candidate in results.candidates():
        rows.append((candidate, [(candidate, None), (results.kind(candidate), None)] +
                     [(_number(results.value(candidate, (s,))), None) for s in scenarios]))
    unit = bmresults.Words(results).unit
    return _table("scenarios", ["candidate", "kind"] + ["%s (%s)" % (s, unit) for s in scenarios],
                  rows)


def _counted_comparison(comparison, old):
    """The counted runs' comparison (bmresults.compare_counts): the rule, how many cells each
    candidate changed in, and every change with what it did to the estimate."""
    out = ["<h2 id=compare>What changed since the older run</h2>\n",
           '<p class="note">Each candidate\'s %s, as tools/bmdiff compares counted runs. '
           "Older run: %s, %s.</p>\n" % (_e(comparison["rule"]), _e(old.context.get("date")),
                                          _e(old.context.get("host_name")))]
    if comparison["differences"]:
        out.append('<p class="note">The runs differ: %s; only their common cells are compared.'
                   "</p>\n" % _e("; ".join(comparison["differences"])))
    changed, rows = {}, []
    for cell in comparison["cells"]:
        for row in cell["candidates"]:
            changed.setdefault(row["candidate"], 0)
            if not row["changed"]:
                continue
            changed[row["candidate"]] += 1
            estimate = ("n/a" if not row["old_estimate"] or not row["new_estimate"] else
                        "%+.2f %%" % (100 * (row["new_estimate"] / row["old_estimate"] - 1)))
            rows.append((row["candidate"], [
                (cell["cell"], None), (row["candidate"], None),
                (bmresults.count_text(row["old_range"]), None),
                (bmresults.count_text(row["new_range"]), None),
                ("n/a" if row["change"] is None else "%+.3f %%" % (100 * row["change"]),
                 "slower" if row["new"] > row["old"] else "faster"), (estimate, None)]))
    out.append(_table("compare", ["candidate", "cells whose count changed"],
                      [(c, [(c, None), (str(n), "slower" if n else None)])
                       for c, n in changed.items()]))
    out.append("<h3>Changed counts (%d of %d)</h3>\n" % (comparison["changes"],
                                                         comparison["compared"]))
    if comparison["unsteady"]:
        out.append('<p class="note">%d counts moved between the runs of one side (a call that'
                   " allocates, its allocator's path following the heap): not judged.</p>\n"
                   % comparison["unsteady"])
    if rows:
        out.append(_table("changes", ["cell", "candidate", "old instructions per call",
                                      "new", "change", "estimate's change"], rows))
    return out


def comparison_section(comparison, old, new):
    out = (_counted_comparison if comparison["counted"] else _timed_comparison)(comparison, old)
    for key, label in (("only_old", "only in the older run"), ("only_new", "only in this run")):
        if comparison[key]:
            out.append('<p class="note">%s: %s</p>\n' % (label, _e(", ".join(comparison[key]))))
    return "".join(out)


def _timed_comparison(comparison, old):
    """The timed runs' comparison (bmresults.compare): net of the drift, beyond the noise."""
    out = ["<h2 id=compare>What changed since the older run</h2>\n"]
    out.append('<p class="note">Each candidate\'s NEW/OLD %s, divided by the machine\'s drift '
               "(%s), net of it; a change is marked only beyond both runs' noise "
               "(each benchmark's largest repetition over its smallest) and beyond the cell's "
               "other candidates' scatter, as tools/bmdiff marks it. Median drift "
               "%s. Older run: %s, %s.</p>\n"
               % (_e(comparison["figure"]),
                  "the change of %s" % _e(comparison["reference"]) if comparison["reference"]
                  else "the median NEW/OLD of each cell's candidates",
                  "n/a" if comparison["drift"] is None else "%.3f" % comparison["drift"],
                  _e(old.context.get("date")), _e(old.context.get("host_name"))))
    if comparison["differences"]:
        out.append('<p class="note">The runs differ: %s; only their common cells are compared.'
                   "</p>\n" % _e("; ".join(comparison["differences"])))
    rows = []
    for candidate, geomean in comparison["geomean"].items():
        changed = [c for c in comparison["cells"] for r in c["candidates"]
                   if r["candidate"] == candidate and r["change"]]
        rows.append((candidate, [(candidate, None), ("%.3f" % geomean, None),
                                 (str(len(changed)), "slower" if changed else None)]))
    out.append(_table("compare", ["candidate", "geomean of net NEW/OLD", "cells beyond noise"],
                      rows))
    changes = []
    for cell in comparison["cells"]:
        for row in cell["candidates"]:
            if row["change"]:
                changes.append((row["candidate"], [
                    (cell["cell"], None), (row["candidate"], None),
                    (_number(row["old"]), None), (_number(row["new"]), None),
                    ("%.3f" % cell["drift"], None),
                    ("%.3f" % row["net"], row["change"])]))
    out.append("<h3>Changes beyond noise (%d)</h3>\n" % len(changes))
    if changes:
        out.append(_table("changes", ["cell", "candidate", "old", "new", "drift", "net"],
                          changes))
    return out


def _folded(section):
    """A section in a <details> box under its own heading, open on a click."""
    heading, _, body = section.partition("\n")
    title = re.sub(r"<[^>]+>", "", heading)
    return "<details><summary>%s</summary>\n%s</details>\n" % (title, body)


def page(results, figures, marks_key, old=None, comparison=None):
    """The page as text. figures: [(stem, SVG text)] in the order drawn."""
    svg = dict(figures)
    words = bmresults.Words(results)
    title = "bmcompare %s%s, %s" % ("counted " if words.counted else "", results.mode,
                                    results.context.get("date", ""))
    out = ["<!DOCTYPE html>\n<html lang=en><head><meta charset=utf-8>\n"
           '<meta name=viewport content="width=device-width, initial-scale=1">\n'
           "<title>%s</title>\n<style>%s</style></head><body>\n" % (_e(title), _STYLE),
           "<h1>%s</h1>\n" % _e(title)]
    if words.note is not None:
        out.append('<p class="note" id="measure"><strong>%s.</strong> Every figure, table and '
                   "ratio here is of that estimate per byte searched (a scenario's: per call), "
                   "which repeats exactly from run to run; it is not the time a search takes."
                   "</p>\n" % _e(words.note))
    # A loaded searcher whose proof before timing found a fault: what it found, in bmcompare's
    # words (bmcompare.loaded.NAME.proof), since its benchmarks' errors say only its kind.
    for key, verdict in sorted(results.context.items()):
        if (key.startswith("bmcompare.loaded.") and key.endswith(".proof")
                and not verdict.startswith("passed")):
            name = key[len("bmcompare.loaded."):-len(".proof")]
            out.append('<p class="note">Left out of every cell before timing: %s, whose proof'
                       ' found %s</p>\n' % (_e(name), _e(verdict)))
    if results.failed:
        out.append('<p class="note">Failed their check, left out: %s</p>\n'
                   % _e(", ".join(results.failed)))
    # The answer first; what changed since an older run and the run's record after it, folded.
    if results.mode == "sweep":
        if results.summary is None:
            out.append('<p class="note">No summary file was found beside the run (bmcompare '
                       "--sweep writes RUN.summary.json with --benchmark_out=RUN.json): who wins "
                       "where, the rank, the crossover and the class ratios are left out.</p>\n")
        if "overview" in svg:
            out.append("<h2>Who wins where</h2>\n")
            out.append(_figure("overview", svg["overview"],
                               "Each cell in the colour of its %s; the number is the "
                               "best routine's %s over the winner's." % (words.best, words.unit)))
        if results.summary is not None:
            out.append("<h2>The rank</h2>\n")
            out.append('<p class="note">Each search\'s geometric mean over the cells it ran in of '
                       "%sits %s %s, with " % (words.of_rounds, words.unit, words.over_best) +
                       "the cells it won; floors are not ranked.</p>\n")
            out.append(_rank_table(results))
        if results.summary is not None and results.summary.crossover:
            out.append("<h2>Where skipping beats scanning</h2>\n")
            out.append(_crossover_table(results))
        if comparison is not None:
            out.append(_folded(comparison_section(comparison, old, results)))
        if "overview-classes" in svg:
            out.append("<h2>Each routine against its class's textbook search</h2>\n")
            out.append(_figure("overview-classes", svg["overview-classes"],
                               _capitalized("%sthe routine's %s over its "
                                            % (words.of_rounds, words.unit)) +
                               "class search's, as the run's summary gives it; " + marks_key))
            out.append(_class_tables(results))
        out.append("<h2>Each family</h2>\n")
        if words.counted:
            out.append('<p class="note">In the figures, each point is the candidate\'s counted '
                       "estimate, one count that repeats exactly (no rounds' spread); a "
                       "routine's shaded band, from its cheapest to its dearest pattern. Under "
                       "each figure, folded, its numbers.</p>\n")
        else:
            out.append('<p class="note">In the figures, the bar on each point runs from the least '
                       "to the greatest of the candidate's paired rounds, the point their median; "
                       "a routine's shaded band, from its fastest to its slowest pattern. Under "
                       "each figure, folded, its numbers with the cv of their rounds.</p>\n")
        drawn = dict(figures)
        for family in results.families():
            stem = "sweep-" + bmresults.file_stem(family)
            if stem in drawn:
                out.append(_figure(stem, drawn[stem], "%s: %s by pattern length"
                                   % (family, words.per_byte)))
            out.append(_noise_tables(results, family))
        sized = [(stem, text) for stem, text in figures if stem.startswith("sizes-")]
        if sized:
            out.append("<h2>By text size</h2>\n")
            for stem, text in sized:
                out.append(_figure(stem, text, stem[len("sizes-"):] + ", absent patterns"))
    else:
        out.append("<h2>The summary</h2>\n")
        out.append(_scenario_table(results))
        for stem, text in figures:
            out.append(_figure(stem, text, "%s, by scenario" % words.per_call))
        if comparison is not None:
            out.append(_folded(comparison_section(comparison, old, results)))
    out.append("<details><summary>The run: machine, date, command, candidates, texts</summary>\n"
               "%s</details>\n" % _context(results))
    out.append("</body></html>\n")
    return "".join(out)
