"""tools/bmplot and tools/bmdiff: how they read bmcompare's JSON files, the figures and the page
bmplot draws, read back, and the comparisons bmdiff makes of real runs.

    bmplot_test.py reading TOOL
        the choice of counters (the median over the mean and the single runs), the modes, the
        candidates' kinds and classes from the run's context, the summary file found beside the
        run (and one of another format refused), the scenarios' order, and the refusals
        of bad input: one line on standard error and a non-zero exit code
    bmplot_test.py synthetic TOOL
        sweep files written here to the JSON contract (three families, both sets, repetitions
        with aggregates, a failed cell, an n/a cell; one with more candidates than one legend
        holds, one with few): their figures drawn and read back
    bmplot_test.py sizes TOOL
        a sweep file with a text-size axis (families NAME@SIZE) and a family without one: a
        figure by text size for the sized family alone, a panel per m, a line per candidate with
        a vertex per size, the cache sizes of the context marked
    bmplot_test.py scenarios TOOL PROGRAM...
        a short default bmcompare run, its bar figure (in the summary's order) and its page
        read back; the same file in another order draws the same figure
    bmplot_test.py sweep TOOL PROGRAM...
        bmcompare --sweep --quick, its figures and its page read back; the class map's and the
        page's class tables' ratios and marks, the overview's winners and the page's rank and
        crossover rows are those of its summary file
    bmplot_test.py counted TOOL PROGRAM...
        bmcompare --counts=callgrind on a tiny sweep and two scenarios' candidates: their figures
        and page drawn from the counted estimate and saying so (counts, not time, the run's cost
        model), never of ticks
    bmplot_test.py compare TOOL PROGRAM...
        tools/bmdiff (beside TOOL) on real runs of both modes: a run against itself shows no
        change, runs back to back (four rounds a side) are pooled and compared, a copy with one
        benchmark twice as slow shows that one, runs of other settings and bad files are refused

The figures are read back from the SVG, where bmplot gives every element a reader needs an id:
one line per candidate per family and set, each with a vertex per pattern length, a bar of its
rounds' spread through every vertex whose cell records it, bands for the routines and only for
them, the floors dashed, one style per candidate and one colour per
candidate in every figure, each legend listing what its panels draw and standing clear of them,
the footer naming the run, and in the overview each cell's winner and ratio as the run's summary
file gives them. The kinds of the candidates come from the file's context, as bmplot takes them. No
figure is checked for how fast anything was.
"""

import copy
import html.parser
import importlib.machinery
import json
import math
import os
import re
import statistics
import struct
import subprocess
import sys
import tempfile
import types
import unittest
import xml.etree.ElementTree as ElementTree

SWEEP_NAME = re.compile(r"^(.+)/([^/]+)/m([0-9]+)/(found|absent|every)$")
SVG = "{http://www.w3.org/2000/svg}"


def load_tool(path):
    # tools/bmplot has no .py suffix, so it is loaded by hand: a fresh module, its code run in it.
    loader = importlib.machinery.SourceFileLoader("bmplot", path)
    module = types.ModuleType("bmplot")
    module.__file__ = path
    module.__loader__ = loader
    loader.exec_module(module)
    return module


def run_tool(tool, *arguments):
    return subprocess.run([sys.executable, tool, *arguments], capture_output=True, text=True)


# ---------------------------------------------------------------------------------------------
# Reading


def entry(name, run_type="iteration", aggregate=None, **counters):
    record = {"name": name if aggregate is None else "%s_%s" % (name, aggregate),
              "run_name": name, "run_type": run_type, "repetitions": 3, "threads": 1,
              "iterations": 1000, "real_time": 1.0, "cpu_time": 1.0, "time_unit": "ns"}
    if aggregate is not None:
        record["aggregate_name"] = aggregate
    record.update(counters)
    return record


def aggregate(name, which, **counters):
    return entry(name, "aggregate", which, **counters)


class Reading(unittest.TestCase):
    tool = None

    def setUp(self):
        self.bmplot = load_tool(Reading.tool)

    def test_choice_of_counters(self):
        # Each case: the entries of one benchmark, in the file's order, and the ticks drawn.
        cases = [
            ("the median aggregate, not the mean, the spread or the runs",
             [entry("A/x", ticks=10.0), entry("A/x", ticks=90.0), entry("A/x", ticks=20.0),
              aggregate("A/x", "mean", ticks=40.0), aggregate("A/x", "stddev", ticks=35.0),
              aggregate("A/x", "cv", ticks=0.9), aggregate("A/x", "median", ticks=20.0)],
             20.0),
            ("the median aggregate wherever it stands in the file",
             [aggregate("A/x", "median", ticks=20.0), aggregate("A/x", "mean", ticks=40.0),
              entry("A/x", ticks=90.0)],
             20.0),
            ("only aggregates in the file", [aggregate("A/x", "mean", ticks=40.0),
                                             aggregate("A/x", "median", ticks=30.0)], 30.0),
            ("a single run, no aggregates", [entry("A/x", ticks=7.0)], 7.0),
            ("runs without their aggregates: their median",
             [entry("A/x", ticks=9.0), entry("A/x", ticks=1.0), entry("A/x", ticks=5.0)], 5.0),
            ("run settings the benchmark set itself are not part of its name",
             [entry("A/x/min_time:0.010/repeats:3", ticks=4.0),
              aggregate("A/x/min_time:0.010/repeats:3", "median", ticks=3.0)], 3.0),
        ]
        for title, benchmarks, ticks in cases:
            with self.subTest(title):
                results = self.bmplot.parse_results({"context": {}, "benchmarks": benchmarks})
                self.assertEqual(results.mode, "scenarios")
                self.assertEqual(list(results.cells), [("A", "x")])
                self.assertEqual(results.cells[("A", "x")]["ticks"], ticks)

    def test_interleaved_repetitions_are_told_from_runs_back_to_back(self):
        # Each case: the benchmarks' (family, instance) indices in the file's order, one entry a
        # repetition, and whether they were reported out of their registration order.
        cases = [("each benchmark's repetitions back to back",
                  [(0, 0), (0, 0), (0, 1), (0, 1), (1, 0), (1, 0)], False),
                 ("repetitions spread over the run", [(0, 0), (0, 1), (1, 0), (0, 0), (0, 1)],
                  True),
                 ("one benchmark after another, once each", [(0, 0), (0, 1), (1, 0)], False),
                 ("an instance after a later one", [(0, 1), (0, 0)], True)]
        names = {(0, 0): "A/x", (0, 1): "A/y", (1, 0): "B/x"}
        for title, indices, interleaved in cases:
            with self.subTest(title):
                benchmarks = [entry(names[index], ticks=1.0, family_index=index[0],
                                    per_family_instance_index=index[1]) for index in indices]
                results = self.bmplot.parse_results({"context": {}, "benchmarks": benchmarks})
                self.assertEqual(results.interleaved, interleaved)

    def test_a_failed_check_is_left_out_and_reported(self):
        benchmarks = [
            entry("BMB2/end", ticks=5.0),
            {"name": "BMDor/end", "run_name": "BMDor/end", "run_type": "iteration",
             "error_occurred": True, "error_message": "BMDor: wrong answer"},
            {"name": "BMFen/end", "run_name": "BMFen/end", "run_type": "iteration",
             "skipped": "error", "error_message": "BMFen: wrong answer"},
            # One repetition wrong, the others and their median fine: still a failure.
            entry("BMFen/end", ticks=6.0), aggregate("BMFen/end", "median", ticks=6.0),
        ]
        results = self.bmplot.parse_results({"context": {}, "benchmarks": benchmarks})
        self.assertEqual(list(results.cells), [("BMB2", "end")])
        self.assertEqual(results.failed, {"BMDor/end": "BMDor: wrong answer",
                                          "BMFen/end": "BMFen: wrong answer"})

    def test_sweep_names_and_candidate_kinds(self):
        counters = dict(ticks=1.0, ticks_per_byte=0.5)
        benchmarks = [entry("quick_search/rand4/m8/absent", **counters),
                      entry("BMFen/rand4/m8/absent", **counters),
                      entry("skip_chain_horspool/rand4/m8/absent", **counters),
                      entry("std::bmh_prebuilt/repetitive-first/m1024/found", **counters),
                      entry("BMBinS/rand4/m8/found", **counters)]
        # Without any context key: the mode from the names, and no candidate known for more
        # than a candidate; the order is the file's.
        results = self.bmplot.parse_results({"context": {}, "benchmarks": benchmarks})
        self.assertEqual(results.mode, "sweep")
        self.assertIn(("std::bmh_prebuilt", "repetitive-first", 1024, "found"), results.cells)
        self.assertEqual(results.routines, [])
        self.assertEqual(results.candidates()[:2], ["quick_search", "BMFen"])
        # A file of an older bmcompare: the routines and the chains it names.
        older = {"bmcompare.mode": "sweep", "bmcompare.routines": "BMFen,BMBinS,BMB2",
                 "bmcompare.chains": "quick_search,skip_chain_absent"}
        results = self.bmplot.parse_results({"context": older, "benchmarks": benchmarks})
        self.assertEqual(results.routines, ["BMFen", "BMBinS"])
        self.assertEqual(results.floors, ["quick_search"])
        # The candidates, their kinds and classes: the context decides, naming only what the
        # file holds, in the summary's order.
        context = {"bmcompare.mode": "sweep",
                   "bmcompare.candidates": "BMBinS,BMB2,BMFen,quick_search,gone,"
                                           "skip_chain_horspool,std::bmh_prebuilt",
                   "bmcompare.kinds": "BMBinS=routine,BMB2=routine,BMFen=routine,"
                                      "quick_search=textbook,gone=leader,"
                                      "skip_chain_horspool=floor,std::bmh_prebuilt=library",
                   "bmcompare.classes": "BMBinS=horspool,BMFen=quick_search",
                   "bmcompare.routines": "quick_search"}
        results = self.bmplot.parse_results({"context": context, "benchmarks": benchmarks})
        self.assertEqual(results.candidates(), ["BMBinS", "BMFen", "quick_search",
                                                "skip_chain_horspool", "std::bmh_prebuilt"])
        self.assertEqual(results.routines, ["BMBinS", "BMFen"])
        self.assertEqual(results.floors, ["skip_chain_horspool"])
        self.assertEqual(results.kind("std::bmh_prebuilt"), "library")
        self.assertEqual(results.classes, {"BMFen": "quick_search"})
        for bad in ("BMBinS", "BMBinS=routine,quick_search=fast"):
            with self.subTest(bad):
                with self.assertRaisesRegex(self.bmplot.InputError, "bmcompare.kinds"):
                    self.bmplot.parse_results({"context": dict(context, **{
                        "bmcompare.kinds": bad}), "benchmarks": benchmarks})

    def test_every_candidate_its_own_style(self):
        # More candidates of one kind than any palette holds: still no two styles alike, and a
        # candidate's style depends on its kind and its place among its kind, not on the others.
        names = ["r%d" % i for i in range(4)] + ["lib%d" % i for i in range(25)] + \
                ["floor%d" % i for i in range(6)]
        kinds = ["%s=%s" % (n, "routine" if n[0] == "r" else "floor" if n[0] == "f"
                            else "library") for n in names]
        benchmarks = [entry("%s/x" % n, ticks=1.0) for n in names]
        context = {"bmcompare.candidates": ",".join(names), "bmcompare.kinds": ",".join(kinds)}
        results = self.bmplot.parse_results({"context": context, "benchmarks": benchmarks})
        styles = self.bmplot.candidate_styles(results)
        looks = {(s["color"], s.get("marker"), s.get("dashes")) for s in styles.values()}
        self.assertEqual(len(looks), len(names))
        fewer = self.bmplot.parse_results({"context": context, "benchmarks": [
            b for b in benchmarks if not b["name"].startswith("r")]})
        self.assertEqual(self.bmplot.candidate_styles(fewer)["lib7"], styles["lib7"])
        self.assertEqual(len({s["color"] for s in styles.values()}), len(names))

    def test_the_colour_table_holds_no_two_alike(self):
        # Two nearly equal colours (two olives) read as one candidate: every pair of the table
        # at least DISTINCT_COLOURS apart in CIELAB.
        def lab(colour):
            linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
                      for c in (int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5))]
            xyz = [sum(w * c for w, c in zip(row, linear)) / white for row, white in (
                ((0.4124, 0.3576, 0.1805), 0.95047), ((0.2126, 0.7152, 0.0722), 1.0),
                ((0.0193, 0.1192, 0.9505), 1.08883))]
            f = [t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116 for t in xyz]
            return 116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])

        table = self.bmplot.COLOURS
        for i, first in enumerate(table):
            for second in table[i + 1:]:
                distance = math.dist(lab(first), lab(second))
                self.assertGreaterEqual(distance, self.bmplot.DISTINCT_COLOURS,
                                        "%s and %s" % (first, second))

    def test_no_text_runs_off_its_figure(self):
        # A long executable's path made the one-line footer run past the right edge of a
        # one-column figure; each text must lie inside the figure and the key clear of the
        # footer's lines.
        document, _ = sized_sweep()
        document["context"].update({
            "date": "2027-01-03T10:11:12+00:00", "host_name": "a-build-machine-with-a-long-name",
            "executable": "/home/someone/projects/bmbench/build/release/bench/bmcompare",
            "sweep.patterns": "32", "sweep.seed": "12345"})
        for family in ("dna@16KiB", "dna@4MiB", "dna@64MiB"):
            document["benchmarks"] = [b for b in document["benchmarks"]
                                      if "/%s/m16/" % family not in b["name"]]
        results = self.bmplot.parse_results(document)
        plt = self.bmplot._import_pyplot()
        for stem, figure in self.bmplot.draw_sweep(results, plt):
            renderer = figure.canvas.get_renderer()
            frame = figure.bbox
            boxes = {}
            for text in figure.texts:
                extent = text.get_window_extent(renderer)
                boxes[text.get_gid()] = extent
                with self.subTest(stem, text=text.get_gid()):
                    self.assertTrue(extent.x0 >= frame.x0 and extent.x1 <= frame.x1 and
                                    extent.y0 >= frame.y0 and extent.y1 <= frame.y1,
                                    "%s at %s in %s" % (text.get_text(), extent, frame))
            with self.subTest(stem):
                self.assertIn("footer", boxes)
                if "key" in boxes:
                    self.assertGreater(boxes["key"].y0, boxes["footer"].y1)
            plt.close(figure)

    def test_the_footer_says_generated_texts_only_of_drawn_ones(self):
        # (the run's context, whether the footer names the generated texts' size)
        sweep = {"sweep.text_size": "65536", "sweep.seed": "7"}
        cases = [
            ("drawn families beside a given one",
             dict(sweep, **{"sweep.families": "english,rand4", "sweep.given_families": "english"}),
             True),
            ("the corpora alone: every text given",
             dict(sweep, **{"sweep.families": "prose,dna", "sweep.given_families": "prose,dna"}),
             False),
            ("the text-size axis: every text made to each size",
             dict(sweep, **{"sweep.families": "rand4", "sweep.given_families": "",
                            "sweep.text_sizes": "1024,4096"}), False),
            ("a file that does not say which are given", dict(sweep, **{"sweep.families": "dna"}),
             True),
        ]
        for title, context, generated in cases:
            with self.subTest(title):
                results = types.SimpleNamespace(context=context)
                footer = self.bmplot._footer(results)
                self.assertEqual("generated texts 65536 bytes" in footer, generated, footer)
                self.assertIn("seed 7", footer)

    def test_the_summary_file_beside_the_run(self):
        # The sweep's summary is bmcompare's own file: found where the context names it, as
        # the name stands or beside the run's file; refused when it is not a summary; absent
        # (None) where the context names none or the file is not there.
        bmresults = self.bmplot.bmresults
        with tempfile.TemporaryDirectory() as work:
            run = {"context": {"bmcompare.mode": "sweep",
                               "sweep.summary_file": os.path.join("elsewhere", "s.json")},
                   "benchmarks": [entry("BMB2/rand4/m8/absent", ticks=8, ticks_per_byte=1)]}
            path = os.path.join(work, "run.json")
            with open(path, "w", encoding="utf-8") as stream:
                json.dump(run, stream)
            self.assertIsNone(bmresults.load_results(path).summary)
            summary = {"format": bmresults.SUMMARY_FORMAT, "marks": {}, "thresholds": {},
                       "candidates": [{"name": "BMB2", "routine": True,
                                       "class_search": "horspool"}],
                       "cells": [{"family": "rand4", "m": 8, "set": "absent", "fastest": "BMB2",
                                  "class_ratios": {"BMB2": {"text": "1.12x", "mark": "!",
                                                            "median": 1.12}}}],
                       "tables": [], "rank": {"cells": 1, "rows": []}, "crossover": None,
                       "noise": {}}
            with open(os.path.join(work, "s.json"), "w", encoding="utf-8") as stream:
                json.dump(summary, stream)
            found = bmresults.load_results(path).summary
            self.assertEqual(found.class_ratio("BMB2", ("rand4", 8, "absent"))["text"], "1.12x")
            self.assertEqual(found.class_pairs(), [("BMB2", "horspool")])
            self.assertIsNone(found.class_ratio("BMB2", ("rand4", 16, "absent")))
            with open(os.path.join(work, "s.json"), "w", encoding="utf-8") as stream:
                json.dump(dict(summary, format="bmcompare sweep summary 0"), stream)
            with self.assertRaisesRegex(bmresults.InputError, "not a bmcompare sweep summary"):
                bmresults.load_results(path)

    def test_scenarios_in_the_summary_order(self):
        scenarios, candidates = ["beginning", "middle", "end", "not_found"], ["BMB2", "horspool"]
        benchmarks = [entry("%s/%s" % (c, s), ticks=1.0) for s in scenarios for c in candidates]
        shuffled = [benchmarks[i] for i in (5, 2, 7, 0, 3, 6, 1, 4)]
        context = {"bmcompare.mode": "scenarios", "bmcompare_scenarios": ",".join(scenarios),
                   "bmcompare.candidates": ",".join(candidates)}
        results = self.bmplot.parse_results({"context": context, "benchmarks": shuffled})
        self.assertEqual(results.places(), [(s,) for s in scenarios])
        self.assertEqual(results.candidates(), candidates)

    def test_documents_it_refuses(self):
        sweep_context = {"bmcompare.mode": "sweep"}
        cases = [
            ("a list, not an object", [], "no benchmarks list"),
            ("no benchmarks", {"context": {}}, "no benchmarks list"),
            ("an empty run", {"context": {}, "benchmarks": []}, "no benchmarks"),
            ("another program's benchmark", {"benchmarks": [entry("BM_memcpy", ticks=1.0)]},
             "'BM_memcpy' is not CANDIDATE/SCENARIO"),
            ("a sweep whose names are scenarios",
             {"context": sweep_context, "benchmarks": [entry("BMB2/end", ticks_per_byte=1.0)]},
             "'BMB2/end' is not CANDIDATE/FAMILY/mM/SET"),
            ("a sweep without ticks per byte",
             {"context": sweep_context, "benchmarks": [entry("BMB2/rand4/m8/found", ticks=1.0)]},
             "no ticks_per_byte counter"),
            ("scenarios without ticks", {"benchmarks": [entry("BMB2/end", windows=3.0)]},
             "no ticks counter"),
            ("every cell failed", {"benchmarks": [
                {"name": "BMB2/end", "run_type": "iteration", "error_occurred": True}]},
             "every benchmark in the file failed"),
        ]
        for title, document, message in cases:
            with self.subTest(title):
                with self.assertRaisesRegex(self.bmplot.InputError, re.escape(message)):
                    self.bmplot.parse_results(document)

    def test_bad_input_gives_one_line_and_an_exit_code(self):
        with tempfile.TemporaryDirectory() as work:
            def write(name, data):
                path = os.path.join(work, name)
                with open(path, "wb") as stream:
                    stream.write(data)
                return path
            garbage = write("garbage.json", b"\x00\xffnot json at all")
            truncated = write("truncated.json", b'{"context": {}, "benchmarks": [')
            other = write("other.json", json.dumps(
                {"context": {}, "benchmarks": [entry("BM_Sort/1024", real_time=3.0)]}).encode())
            good = write("good.json", json.dumps(
                {"context": {}, "benchmarks": [entry("BMB2/end", ticks=3.0)]}).encode())
            out = os.path.join(work, "out")
            # Each case: the arguments, the exit code, a pattern the one line must match.
            cases = [
                ([os.path.join(work, "missing.json"), "--out", out], 1,
                 r"cannot read .*missing\.json: No such file"),
                ([work, "--out", out], 1, r"cannot read .*: Is a directory"),
                ([garbage, "--out", out], 1, r"garbage\.json is not a JSON file"),
                ([truncated, "--out", out], 1, r"truncated\.json is not a JSON file"),
                ([other, "--out", out], 1, r"other\.json: .*'BM_Sort/1024' has no ticks counter"),
                ([good, "--out", garbage], 1, r"cannot create .*garbage\.json"),
                ([good], 2, r"--out"),
                ([good, "--out", out, "--compare", good], 2, r"--compare needs --html"),
                ([good, "--html", out, "--compare", garbage], 1, r"garbage\.json is not"),
                ([good, "--out", out, "--frobnicate"], 2, r"--frobnicate"),
            ]
            for arguments, status, pattern in cases:
                with self.subTest(" ".join(arguments)):
                    result = run_tool(Reading.tool, *arguments)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                    self.assertLessEqual(len(result.stderr.rstrip("\n")), 80, result.stderr)
                    self.assertRegex(result.stderr, r"^bmplot: .*" + pattern)
                    self.assertEqual(result.stdout, "")
            self.assertFalse(os.path.exists(out), "a refused run wrote its output folder")


# ---------------------------------------------------------------------------------------------
# The figures, read back


def fail(message):
    sys.stderr.write("FAIL: %s\n" % message)
    sys.exit(1)


def kinds_of(context, candidates):
    """Each candidate's kind as the run's context gives it (an older file: its routines and
    chains), the way bmplot is to take it."""
    pairs = context.get("bmcompare.kinds")
    if pairs:
        kinds = dict(item.split("=", 1) for item in pairs.split(","))
    else:
        kinds = {c: "routine" for c in context.get("bmcompare.routines", "").split(",") if c}
        kinds.update({c: "floor" for c in context.get("bmcompare.chains", "").split(",") if c})
    return {c: kinds.get(c, "other") for c in candidates}


def medians(document):
    """Per benchmark name that did not fail, the median of its runs' figure."""
    runs, failed = {}, set()
    for record in document["benchmarks"]:
        name = record.get("run_name", record["name"])
        if record.get("error_occurred") or record.get("skipped"):
            failed.add(name)
        elif record.get("run_type", "iteration") == "iteration":
            figure = "ticks_per_byte" if SWEEP_NAME.match(name) else "ticks"
            runs.setdefault(name, []).append(record[figure])
    return {name: statistics.median(values) for name, values in runs.items()
            if name not in failed}


def repetition_counts(document):
    """Per benchmark name, how many iteration runs the file holds of it."""
    counts = {}
    for record in document["benchmarks"]:
        if record.get("run_type", "iteration") == "iteration":
            name = record.get("run_name", record["name"])
            counts[name] = counts.get(name, 0) + 1
    return counts


def check_png(path):
    with open(path, "rb") as stream:
        head = stream.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        fail("%s is not a PNG file" % path)
    width, height = struct.unpack(">II", head[16:24])
    # A family of one set (the planted ones: every occurrence alone) has one panel.
    if width < 360 or height < 300:
        fail("%s is %dx%d pixels" % (path, width, height))


def read_svg(path):
    """The figure's elements by id, failing on an id given twice."""
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        fail("%s cannot be read as SVG: %s" % (path, error))
    return elements_by_id(root, path)


def elements_by_id(root, where):
    elements = {}
    for element in root.iter():
        gid = element.get("id")
        if gid is None:
            continue
        if gid in elements:
            fail("%s: id %s given twice" % (where, gid))
        elements[gid] = element
    return elements


def text_of(elements, gid, path):
    if gid not in elements:
        fail("%s has no %s" % (path, gid))
    return " ".join(" ".join(t.itertext()).strip() for t in elements[gid].iter(SVG + "text"))


def vertices(element):
    path = element.find(SVG + "path")
    if path is None:
        return 0
    return len(re.findall(r"[ML]", path.get("d", "")))


def points_of(element):
    """The (x, y) of each vertex of the first path under an element."""
    path = element if element.tag == SVG + "path" else element.find(".//" + SVG + "path")
    numbers = re.findall(r"[ML]\s*(-?[0-9.]+)\s+(-?[0-9.]+)", path.get("d", "")) \
        if path is not None else []
    return [(float(x), float(y)) for x, y in numbers]


def style_of(element, key):
    path = element.find(".//" + SVG + "path")
    match = re.search(r"(?:^|;)\s*%s:\s*([^;]+)" % key, path.get("style", "") if path is not None
                      else "")
    return match.group(1).strip() if match else None


def box(element):
    """The bounding box of the first path under an element: (left, top, right, bottom)."""
    path = element if element.tag == SVG + "path" else element.find(".//" + SVG + "path")
    numbers = [float(x) for x in re.findall(r"-?[0-9.]+(?:e-?[0-9]+)?", path.get("d", ""))]
    xs, ys = numbers[0::2], numbers[1::2]
    return min(xs), min(ys), max(xs), max(ys)


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def legend_entries(element):
    """The labels a legend shows, its title left out."""
    texts = [" ".join(t.itertext()).strip() for t in element.iter(SVG + "text")]
    title = element.find(".//" + SVG + "text")
    return texts, title


def check_footer(elements, path, context):
    footer = text_of(elements, "footer", path)
    for key in ("date", "host_name", "sweep.seed"):
        if key in context and str(context[key]) not in footer:
            fail("%s: the footer '%s' does not give the run's %s %s"
                 % (path, footer, key, context[key]))


def check_legend(elements, path, gid, expected, panels, title=None):
    """The legend lists exactly `expected`, in order, and covers none of the panels."""
    if gid not in elements:
        fail("%s has no %s" % (path, gid))
    texts = [" ".join(t.itertext()).strip() for t in elements[gid].iter(SVG + "text")]
    if title is not None:
        if not texts or texts[0] != title:
            fail("%s: %s has no title '%s': %s" % (path, gid, title, texts))
        texts = texts[1:]
    if texts != list(expected):
        fail("%s: %s lists %s, expected %s" % (path, gid, texts, list(expected)))
    frame = box(elements[gid])
    for panel in panels:
        if overlap(frame, box(panel)):
            fail("%s: %s %s lies over the panel %s %s"
                 % (path, gid, frame, panel.get("id"), box(panel)))


class Figures:
    """What one run's figures must show, from its JSON document alone."""

    def __init__(self, document, tool, summary=None):
        self.document = document
        # The run's summary file as JSON, where the run has one: what the maps and the page's
        # tables must show, as bmcompare decided it.
        self.summary = summary
        self.context = document.get("context", {})
        self.values = medians(document)
        self.cells, self.counters = {}, {}
        for benchmark in document["benchmarks"]:
            match = SWEEP_NAME.match(benchmark["name"])
            if match:
                key = match.groups()
                self.counters[key[:2] + (int(key[2]), key[3])] = benchmark
        for name in self.values:
            match = SWEEP_NAME.match(name)
            if match:
                candidate, family, length, pattern_set = match.groups()
                self.cells[(candidate, family, int(length), pattern_set)] = self.values[name]
        names = []
        for name in self.values:
            candidate = SWEEP_NAME.match(name).group(1) if SWEEP_NAME.match(name) \
                else name.rpartition("/")[0]
            if candidate not in names:
                names.append(candidate)
        # The order of the run's summary, where the file gives it.
        listed = self.context.get("bmcompare.candidates", "").split(",")
        names = [c for c in listed if c in names] + [c for c in names if c not in listed]
        self.kinds = kinds_of(self.context, names)
        self.classes = dict(item.split("=", 1) for item in
                            self.context.get("bmcompare.classes", "").split(",") if item)
        self.legend_limit = tool.LEGEND_LIMIT
        self.colours = {}

    def colour(self, candidate, colour, path):
        # One colour per candidate in every figure of the run.
        known = self.colours.setdefault(candidate, colour)
        if known != colour:
            fail("%s: %s is drawn in %s here and in %s elsewhere"
                 % (path, candidate, colour, known))

    def check_family(self, path, family):
        check_png(path[:-4] + ".png")
        elements = read_svg(path)
        title = text_of(elements, "title", path)
        if family not in title.split(":")[0]:
            fail("%s: the title '%s' does not name the family %s" % (path, title, family))
        if text_of(elements, "ylabel", path) != "ticks per byte":
            fail("%s: y axis label '%s'" % (path, text_of(elements, "ylabel", path)))
        check_footer(elements, path, self.context)
        in_family = {k: v for k, v in self.cells.items() if k[1] == family}
        drawn = {k[0] for k in in_family}
        split = len(drawn) > self.legend_limit
        panels = {gid: e for gid, e in elements.items() if gid.startswith("panel:")}
        rows = {}
        looks = {}
        for pattern_set in ("absent", "found", "every"):
            expected = {}
            for (candidate, _, length, s) in in_family:
                if s == pattern_set:
                    expected.setdefault(candidate, set()).add(length)
            mine = {gid: e for gid, e in panels.items()
                    if gid.split(":", 1)[1].split(".")[0] == pattern_set}
            if not expected:
                if mine:
                    fail("%s: panels %s for a set with no cell" % (path, sorted(mine)))
                continue
            if split != all("." in gid for gid in mine) or (split and len(mine) < 2):
                fail("%s: %d candidates drawn in panels %s: past %d, two rows are expected"
                     % (path, len(drawn), sorted(mine), self.legend_limit))
            seen = {}
            for gid, panel in mine.items():
                name = gid.split(":", 1)[1]
                row = name.split(".")[1] if "." in name else "all"
                label = text_of(elements, "xlabel:" + name, path)
                if label != "pattern length m (bytes)":
                    fail("%s: %s x axis label '%s'" % (path, name, label))
                lines, bands, bars = {}, set(), {}
                for element in panel.iter():
                    gid_inner = element.get("id", "")
                    if gid_inner.startswith("series:%s:" % name):
                        lines[gid_inner.split(":", 2)[2]] = element
                    elif gid_inner.startswith("band:%s:" % name):
                        bands.add(gid_inner.split(":", 2)[2])
                    elif gid_inner.startswith("rounds:%s:" % name):
                        bars[gid_inner.split(":", 2)[2]] = element
                self.check_rounds(path, name, family, pattern_set, lines, bars)
                routines_here = {c for c in lines if self.kinds[c] == "routine"}
                if bands != routines_here:
                    fail("%s, %s: bands for %s; the routines drawn are %s"
                         % (path, name, sorted(bands), sorted(routines_here)))
                rows.setdefault(row, []).append((panel, [c for c in lines]))
                widths = {}
                for candidate, line in lines.items():
                    seen.setdefault(candidate, []).append(name)
                    if candidate not in expected:
                        fail("%s, %s: a line for %s, which has no cell there"
                             % (path, name, candidate))
                    if vertices(line) != len(expected[candidate]):
                        fail("%s, %s: the line of %s has %d points for %d pattern lengths"
                             % (path, name, candidate, vertices(line),
                                len(expected[candidate])))
                    dashed = style_of(line, "stroke-dasharray") not in (None, "none")
                    if dashed != (self.kinds[candidate] == "floor"):
                        fail("%s, %s: the line of %s (%s) is %sdashed"
                             % (path, name, candidate, self.kinds[candidate],
                                "" if dashed else "not "))
                    widths[candidate] = float(style_of(line, "stroke-width") or 1)
                    colour = style_of(line, "stroke")
                    self.colour(candidate, colour, path)
                    looks.setdefault((colour, style_of(line, "stroke-dasharray"),
                                      line.find(SVG + "defs") is not None and
                                      ET_tostring(line.find(SVG + "defs"))), set()).add(candidate)
                routine_widths = [w for c, w in widths.items() if self.kinds[c] == "routine"]
                other_widths = [w for c, w in widths.items() if self.kinds[c] != "routine"]
                if routine_widths and other_widths and min(routine_widths) <= max(other_widths):
                    fail("%s, %s: the routines' lines are no bolder than the others"
                         % (path, name))
            for candidate in expected:
                where = seen.get(candidate, [])
                wanted = len(mine) if self.kinds[candidate] == "routine" else 1
                if len(where) != wanted:
                    fail("%s, %s: %s drawn in panels %s, expected in %d"
                         % (path, pattern_set, candidate, where, wanted))
        for look, candidates in looks.items():
            if len(candidates) > 1:
                fail("%s: %s share one style" % (path, sorted(candidates)))
        for row, members in rows.items():
            union = {c for _, names in members for c in names}
            order = [c for c in self.kinds if c in union]
            check_legend(elements, path, "legend:" + row, order, [p for p, _ in members])
        return len(rows)

    def check_rounds(self, path, name, family, pattern_set, lines, bars):
        """Every point whose cell records its rounds' spread has a bar through it, and no
        other: drawn where the line's vertex is, from below it to above it."""
        for candidate, line in lines.items():
            noisy = [m for (c, f, m, s), v in self.cells.items()
                     if (c, f, s) == (candidate, family, pattern_set) and
                     "ticks_per_byte_round_min" in self.counters[(c, f, m, s)]]
            segments = [points_of(p) for p in bars[candidate].iter(SVG + "path")] \
                if candidate in bars else []
            if len(segments) != len(noisy):
                fail("%s, %s: %s has %d bars of its rounds for %d cells that record them"
                     % (path, name, candidate, len(segments), len(noisy)))
            vertices_here = points_of(line)
            for (x0, y0), (x1, y1) in (segment[:2] for segment in segments):
                through = [y for x, y in vertices_here if abs(x - x0) < 0.01]
                if abs(x0 - x1) > 0.01 or len(through) != 1 or \
                        not min(y0, y1) - 0.01 <= through[0] <= max(y0, y1) + 0.01:
                    fail("%s, %s: a bar of %s's rounds at x %.2f, y %.2f..%.2f is not through"
                         " a point of its line %s" % (path, name, candidate, x0, y0, y1,
                                                      vertices_here))
        if bars and "rounds" not in self.key_text(path):
            fail("%s: rounds are drawn and the key does not say what their bars are" % path)

    def key_text(self, path):
        elements = read_svg(path)
        return text_of(elements, "key", path) if "key" in elements else ""

    def check_overview(self, path):
        check_png(path[:-4] + ".png")
        elements = read_svg(path)
        check_footer(elements, path, self.context)
        places = {k[1:] for k in self.cells}
        winners = {}
        for gid in elements:
            if gid.startswith("winner:"):
                pattern_set, family, length, candidate = gid.split(":", 4)[1:]
                winners[(family, int(length), pattern_set)] = candidate
        if set(winners) != places:
            fail("%s: cells %s drawn for places %s" % (path, sorted(winners), sorted(places)))
        summary = {(c["family"], c["m"], c["set"]): c for c in self.summary["cells"]}
        for place, candidate in winners.items():
            best = summary[place]["fastest"]
            if candidate != best:
                fail("%s: %s won %s, the summary says %s" % (path, candidate, place, best))
            text = text_of(elements, "ratio:%s:%s:%d" % (place[2], place[0], place[1]), path)
            expected = summary[place]["routine_over_fastest_text"] or "–"
            if text != expected:
                fail("%s, %s: the ratio reads %s, the summary gives %s"
                     % (path, place, text, expected))
            gid = "winner:%s:%s:%d:%s" % (place[2], place[0], place[1], candidate)
            # SVG fills a shape black where it names no fill, and matplotlib leaves a black
            # fill unnamed.
            fill = style_of(elements[gid], "fill") or "#000000"
            if candidate in self.colours and fill != self.colours[candidate]:
                fail("%s: %s's cells are %s, its lines %s" % (
                    path, candidate, fill, self.colours[candidate]))
        order = [c for c in self.kinds if c in set(winners.values())]
        sets = sorted({place[2] for place in places})
        if sorted(g for g in elements if g.startswith("panel:")) != ["panel:" + s for s in sets]:
            fail("%s: panels %s, expected one per set %s"
                 % (path, sorted(g for g in elements if g.startswith("panel:")), sets))
        check_legend(elements, path, "legend:winners", order,
                     [e for gid, e in elements.items() if gid.startswith("panel:")],
                     title="fastest search")
        return len(winners)

    def crossover(self):
        """The summary's crossover rows as the page keys them: FAMILY/SET:TEXT."""
        rows = (self.summary or {}).get("crossover") or {"rows": []}
        return ["%s/%s:%s" % (r["family"], r["set"], r["text"]) for r in rows["rows"]]

    def check_class_map(self, path):
        elements = read_svg(path)
        check_footer(elements, path, self.context)
        drawn = {tuple(gid.split(":", 4)[1:]) for gid in elements if gid.startswith("class:")}
        expected = set()
        for (candidate, family, length, pattern_set) in self.cells:
            peer = self.classes.get(candidate)
            if self.kinds[candidate] == "routine" and (peer, family, length, pattern_set) in \
                    self.cells:
                expected.add((pattern_set, family, str(length), candidate))
        if drawn != expected:
            fail("%s: class cells missing %s, unexpected %s"
                 % (path, sorted(expected - drawn)[:5], sorted(drawn - expected)[:5]))
        return len(drawn)


def summary_class_ratios(summary):
    """The summary file's class ratios of the routines: per (set, family, m, routine) the text
    and mark the terminal prints, as the page and the class map must show them."""
    routines = {c["name"] for c in summary["candidates"] if c["routine"]}
    return {(cell["set"], cell["family"], str(cell["m"]), routine): ratio["text"] + ratio["mark"]
            for cell in summary["cells"] for routine, ratio in cell["class_ratios"].items()
            if routine in routines and "median" in ratio}


def check_class_tables_against_summary(summary, page):
    """The page's class tables give the summary's ratios and marks, cell by cell."""
    printed = summary_class_ratios(summary)
    shown = {}
    for name, rows in page.texts.items():
        if name.startswith("class:"):
            _, family, pattern_set = name.split(":")
            lengths = [header.split()[-1] for header in page.headers[name][1:]]
            for routine, cells in rows.items():
                for m, text in zip(lengths, cells[1:]):
                    if text != "n/a":
                        shown[(pattern_set, family, m, routine)] = text
    if not shown or shown != printed:
        differing = sorted(k for k in set(shown) | set(printed) if shown.get(k) != printed.get(k))
        fail("the page's class tables and the summary differ in %d of %d cells, e.g. %s" % (
            len(differing), len(printed),
            [(k, shown.get(k), printed.get(k)) for k in differing[:5]]))


def check_class_map_against_summary(summary, out):
    """The class map's ratios and marks are the summary's, cell by cell."""
    path = os.path.join(out, "overview-classes.svg")
    elements = read_svg(path)
    drawn = {tuple(gid.split(":", 4)[1:]): text_of(elements, gid, path)
             for gid in elements if gid.startswith("classratio:")}
    printed = summary_class_ratios(summary)
    if not drawn or drawn != printed:
        differing = sorted(k for k in set(drawn) | set(printed) if drawn.get(k) != printed.get(k))
        fail("%s: the class map and the summary differ in %d of %d cells, e.g. %s" % (
            path, len(differing), len(printed),
            [(k, drawn.get(k), printed.get(k)) for k in differing[:5]]))
    marks = {text[-1] for text in drawn.values() if not text[-1].isdigit()}
    print("bmplot: the class map's and the page's %d ratios and marks (%s) are the summary's"
          % (len(drawn), " ".join(sorted(marks)) or "none"))


def summary_beside(document, path):
    """The summary file the run's context names, read beside the run's file; None for none."""
    name = document.get("context", {}).get("sweep.summary_file")
    if not name:
        return None
    with open(os.path.join(os.path.dirname(path), os.path.basename(name)),
              encoding="utf-8") as stream:
        return json.load(stream)


def ET_tostring(element):
    return ElementTree.tostring(element)


def check_sweep_figures(document, out, tool, summary):
    figures = Figures(document, tool, summary)
    families = []
    for key in figures.cells:
        if key[1] not in families:
            families.append(key[1])
    if not families:
        fail("the sweep file holds no cell to draw")
    present = sorted(name for name in os.listdir(out) if name.endswith(".svg"))
    # The maps show the summary's decisions: drawn only from a run with its summary file.
    maps = (["overview.svg"] + (["overview-classes.svg"] if figures.classes else [])
            if summary else [])
    wanted = sorted(maps + ["sweep-%s.svg" % tool.bmresults.file_stem(family)
                            for family in families])
    if present != wanted:
        fail("figures %s, expected %s" % (present, wanted))
    if not any(kind == "floor" for kind in figures.kinds.values()):
        fail("the sweep has no floor to see dashed")
    rows = [figures.check_family(os.path.join(out, "sweep-%s.svg"
                                              % tool.bmresults.file_stem(f)), f)
            for f in families]
    cells = figures.check_overview(os.path.join(out, "overview.svg")) if summary else 0
    classes = (figures.check_class_map(os.path.join(out, "overview-classes.svg"))
               if figures.classes and summary else 0)
    print("bmplot: %d family figures read back (%s rows), the overview's %d cells and %d class"
          " cells, every line, band, legend, label, footer and title in place"
          % (len(families), "/".join(map(str, rows)), cells, classes))


def check_scenario_figure(document, out, tool):
    figures = Figures(document, tool)
    expected = set()
    for name in figures.values:
        candidate, _, scenario = name.rpartition("/")
        expected.add((scenario, candidate))
    path = os.path.join(out, "scenarios.svg")
    if sorted(os.listdir(out)) != ["scenarios.png", "scenarios.svg"]:
        fail("figures %s, expected scenarios.svg and .png" % sorted(os.listdir(out)))
    check_png(path[:-4] + ".png")
    elements = read_svg(path)
    bars, spreads = set(), {}
    for gid, element in elements.items():
        if gid.startswith("bar:"):
            scenario, candidate = gid.split(":", 2)[1:]
            if vertices(element) < 4:
                fail("%s: the bar of %s in %s is not drawn" % (path, candidate, scenario))
            bars.add((scenario, candidate))
        elif gid.startswith("rounds:"):
            spreads[tuple(gid.split(":", 2)[1:])] = element
    # Each bar of a benchmark repeated carries the line of its repetitions' spread, upright
    # within the bar and reaching from below its top to above it.
    repeated = {name for name, count in repetition_counts(document).items() if count > 1}
    wanted = {(name.rpartition("/")[2], name.rpartition("/")[0]) for name in repeated}
    if set(spreads) != wanted & bars:
        fail("%s: the repetitions' lines on %s, expected on %s"
             % (path, sorted(spreads)[:4], sorted(wanted & bars)[:4]))
    for bar, element in spreads.items():
        (x0, y0), (x1, y1) = points_of(element)[:2]
        corners = points_of(elements["bar:%s:%s" % bar])
        left, right = min(x for x, _ in corners), max(x for x, _ in corners)
        top = min(y for _, y in corners)
        if abs(x0 - x1) > 0.01 or not left <= x0 <= right or \
                not min(y0, y1) - 0.01 <= top <= max(y0, y1) + 0.01:
            fail("%s: the line of %s's repetitions in %s is not through its bar's top"
                 % (path, bar[1], bar[0]))
    if bars != expected:
        fail("%s: bars missing %s, unexpected %s" % (path, sorted(expected - bars),
                                                     sorted(bars - expected)))
    # Left to right: the scenarios in the summary's order, within each the candidates in it.
    scenarios = figures.context.get("bmcompare_scenarios", "").split(",")
    order = sorted(bars, key=lambda bar: min(x for x, _ in points_of(elements["bar:%s:%s" % bar])))
    wanted = sorted(bars, key=lambda bar: (scenarios.index(bar[0]), list(figures.kinds).index(
        bar[1])))
    if order != wanted:
        fail("%s: the bars stand in the order %s, the summary's is %s" % (path, order[:6],
                                                                          wanted[:6]))
    if "scenarios" not in text_of(elements, "title", path):
        fail("%s: the title does not say scenarios" % path)
    if text_of(elements, "xlabel:scenarios", path) != "scenario":
        fail("%s: x axis label '%s'" % (path, text_of(elements, "xlabel:scenarios", path)))
    if text_of(elements, "ylabel", path) != "ticks per call":
        fail("%s: y axis label '%s'" % (path, text_of(elements, "ylabel", path)))
    check_footer(elements, path, figures.context)
    check_legend(elements, path, "legend:all", [c for c in figures.kinds],
                 [elements["panel:scenarios"]])
    print("bmplot: the scenario figure read back, %d bars in place" % len(bars))


def check_users_scenarios(tool, program, work):
    # The user's text and patterns: the title names the file and its size, and each scenario's
    # label its pattern as the run recorded it, a long one cut with an ellipsis.
    with open(os.path.join(work, "users-text.txt"), "w", encoding="ascii") as stream:
        stream.write("the quick brown fox jumps over the lazy dog, " * 4)
    long_pattern = "the quick brown fox jumps over"
    _, document = run_bmcompare(program, work, [
        "--text", "users-text.txt", "--pattern", "lazy dog", "--pattern", long_pattern,
        "--benchmark_min_time=0.001", "--benchmark_repetitions=2"], "users.json")
    out = os.path.join(work, "users-figures")
    draw(tool, os.path.join(work, "users.json"), out)
    path = os.path.join(out, "scenarios.svg")
    elements = read_svg(path)
    title = text_of(elements, "title", path)
    if "users-text.txt" not in title or "180 bytes" not in title:
        fail("%s: the title does not name the user's text and its size: %r" % (path, title))
    for scenario, shown in (("p1", '"lazy dog"'), ("p2", '"the quick brown fox ju\u2026')):
        label = text_of(elements, "xtick:" + scenario, path)
        if scenario not in label or shown not in label:
            fail("%s: scenario %s labelled %r, expected its pattern %r" % (path, scenario,
                                                                           label, shown))
    print("bmplot: the scenario figure names the user's text and patterns")


def check_shuffled_scenarios(tool, document, work):
    """The same run with its benchmarks in another order (as the interleaving reports them)
    draws the same figure, byte for byte: its order and colours come from the run's summary."""
    shuffled = copy.deepcopy(document)
    benchmarks = shuffled["benchmarks"]
    shuffled["benchmarks"] = benchmarks[1::2][::-1] + benchmarks[::2]
    figures = {}
    for name, run in (("ordered", document), ("shuffled", shuffled)):
        path = os.path.join(work, name + ".json")
        with open(path, "w", encoding="utf-8") as stream:
            json.dump(run, stream)
        draw(tool, path, os.path.join(work, name))
        with open(os.path.join(work, name, "scenarios.svg"), encoding="utf-8") as stream:
            figures[name] = stream.read()
    if figures["ordered"] != figures["shuffled"]:
        fail("the scenario figure of a file in another order differs from the file's own")
    print("bmplot: a scenario file in another order draws the same figure")


# ---------------------------------------------------------------------------------------------
# The page, read back


class _Page(html.parser.HTMLParser):
    """The page's tables (rows per data-table, and the cells' texts per table and row),
    figures, and anything that would fetch."""

    def __init__(self):
        super().__init__()
        self.tables, self.figures, self.fetches, self.scripts = {}, [], [], 0
        self.texts, self.headers = {}, {}
        # The run's context as the page lists it: each <dt>'s text and its <dd>'s.
        self.context, self._term, self._definition = {}, None, None
        # The cells' texts of each table's rows that name no candidate, in the page's order (the
        # header's row among them, without cells).
        self.unnamed_rows = {}
        self._table = self._row = self._cell = None
        self._unnamed = None

    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        if tag == "script":
            self.scripts += 1
        for key in ("src", "href", "xlink:href", "data"):
            value = attributes.get(key)
            # A fragment or data inside the page (the colour bar's image) fetches nothing.
            if value is not None and not value.startswith(("#", "data:")):
                self.fetches.append("%s %s=%s" % (tag, key, value))
        if tag == "link" or (tag == "style" and "@import" in attributes.get("style", "")):
            self.fetches.append(tag)
        if tag == "table":
            self._table = attributes.get("data-table")
            self.tables[self._table] = []
            self.headers[self._table] = []
        elif tag == "tr" and self._table is not None:
            self._row = self._unnamed = None
            for key in ("data-candidate", "data-crossover"):
                if key in attributes:
                    self.tables[self._table].append(attributes[key])
                    self._row = attributes[key]
                    self.texts.setdefault(self._table, {})[self._row] = []
            if self._row is None:
                self._unnamed = []
                self.unnamed_rows.setdefault(self._table, []).append(self._unnamed)
        elif tag == "td" and (self._row is not None or self._unnamed is not None):
            self._cell = []
        elif tag == "th" and self._table is not None:
            self._cell = []
        elif tag == "figure":
            self.figures.append(attributes.get("data-figure"))
        elif tag in ("dt", "dd"):
            self._definition = []

    def handle_startendtag(self, tag, attributes):
        self.handle_starttag(tag, attributes)

    def handle_data(self, data):
        if self._cell is not None:
            self._cell.append(data)
        if self._definition is not None:
            self._definition.append(data)

    def handle_endtag(self, tag):
        if tag == "dt" and self._definition is not None:
            self._term, self._definition = "".join(self._definition), None
        elif tag == "dd" and self._definition is not None:
            self.context[self._term], self._definition = "".join(self._definition), None
        elif tag == "table":
            self._table = self._row = None
        elif tag == "td" and self._cell is not None:
            if self._row is not None:
                self.texts[self._table][self._row].append("".join(self._cell))
            else:
                self._unnamed.append("".join(self._cell))
            self._cell = None
        elif tag == "th" and self._cell is not None:
            self.headers[self._table].append("".join(self._cell))
            self._cell = None


def read_page(path):
    with open(path, encoding="utf-8") as stream:
        text = stream.read()
    page = _Page()
    page.feed(text)
    if page.scripts or page.fetches or re.search(r"url\(\s*['\"]?(?!#)", text) or \
            "@import" in text:
        fail("%s fetches or runs something: %d scripts, %s" % (path, page.scripts, page.fetches))
    return text, page


def check_page(document, page_dir, figures_dir, summary=None):
    path = os.path.join(page_dir, "index.html")
    if sorted(os.listdir(page_dir)) != ["index.html"]:
        fail("the page folder holds %s, not index.html alone" % os.listdir(page_dir))
    text, page = read_page(path)
    figures = Figures(document, types.SimpleNamespace(LEGEND_LIMIT=0), summary)
    searches = [c for c, k in figures.kinds.items() if k != "floor"]
    stems = sorted(name[:-4] for name in os.listdir(figures_dir) if name.endswith(".svg"))
    if sorted(page.figures) != stems:
        fail("%s shows figures %s, the run has %s" % (path, sorted(page.figures), stems))
    if "sweep.seed" in figures.context and summary is not None:
        rank = [row["candidate"] for row in summary["rank"]["rows"]]
        if page.tables.get("rank", []) != rank or sorted(rank) != sorted(searches):
            fail("%s: rank table rows %s, expected the summary's %s, one per search %s"
                 % (path, page.tables.get("rank"), rank, searches))
        crossover = figures.crossover()
        if page.tables.get("crossover", []) != crossover:
            fail("%s: crossover rows %s, expected %s" % (path, page.tables.get("crossover"),
                                                         crossover))
    if "sweep.seed" in figures.context:
        for name, rows in page.tables.items():
            if name.startswith("class:") and sorted(rows) != sorted(figures.classes):
                fail("%s: %s rows %s, expected the routines with a class %s"
                     % (path, name, rows, sorted(figures.classes)))
        # A table of each family and set with its candidates' figures and their rounds' cv.
        noise = {}
        for (candidate, family, _, pattern_set) in figures.cells:
            rows = noise.setdefault("noise:%s:%s" % (family, pattern_set), [])
            if candidate not in rows:
                rows.append(candidate)
        for name, rows in noise.items():
            if page.tables.get(name) != [c for c in figures.kinds if c in rows]:
                fail("%s: %s rows %s, expected %s" % (path, name, page.tables.get(name), rows))
        # Its last row: how many of each cell's rounds were measured again, as the run records
        # it for that cell (each candidate of a cell alike), or n/a where it does not.
        again, spacing = {}, {}
        for run in document["benchmarks"]:
            match = SWEEP_NAME.match(run.get("run_name", run["name"]))
            if match and run.get("run_type") == "iteration" and "rounds_measured_again" in run:
                _, family, m, pattern_set = match.groups()
                again["noise:%s:%s" % (family, pattern_set), int(m)] = run["rounds_measured_again"]
                if pattern_set == "every":
                    spacing["noise:%s:%s" % (family, pattern_set), int(m)] = (
                        run["text_bytes"] / run["occurrences"])
        for name in noise:
            lengths = [int(header.split()[1]) for header in page.headers[name][1:]]
            expected = [["rounds measured again"] +
                        ["%d" % again[name, m] if (name, m) in again else "n/a" for m in lengths]]
            read = [row for row in page.unnamed_rows.get(name, []) if row]  # not the header's
            # An every-occurrence table says first how often its patterns occur: the bytes of
            # text per occurrence, to the page's three digits.
            if name.endswith(":every"):
                density, read = (read[0] if read else []), read[1:]
                if density[:1] != ["bytes per occurrence"] or len(density) != len(lengths) + 1 or \
                        any(abs(float(text) - spacing[name, m]) > 0.01 * spacing[name, m]
                            for text, m in zip(density[1:], lengths)):
                    fail("%s: %s says %s of its density, the run %s" % (
                        path, name, density, [spacing.get((name, m)) for m in lengths]))
            if read != expected:
                fail("%s: %s reads %s, expected %s" % (path, name, read, expected))
    else:
        if page.tables.get("scenarios") != list(figures.kinds):
            fail("%s: summary rows %s, expected %s" % (path, page.tables.get("scenarios"),
                                                      list(figures.kinds)))
    # The command is bmcompare's own record of the run, shown as it stands.
    for key in ("date", "host_name", "bmcompare.command"):
        if key == "bmcompare.command" and key not in figures.context:
            continue  # a file written here, not by bmcompare
        if str(figures.context.get(key)) not in html.unescape(text):
            fail("%s does not give the run's %s" % (path, key))
    print("bmplot: the page read back: figures %s, tables %s, nothing fetched"
          % (len(page.figures), {k: len(v) for k, v in page.tables.items() if v}))
    return page


# ---------------------------------------------------------------------------------------------
# Runs


def run_checked(command, **options):
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        fail("%s: exit code %d: %s" % (" ".join(command), result.returncode, result.stderr))
    return result


def draw(tool, document_path, out, *more):
    return run_checked([sys.executable, tool, document_path, "--out", out, *more])


def measured_again(families, family, length, pattern_set):
    """How many of a synthetic cell's rounds were measured again: one count per cell, shared by
    its candidates as bmcompare records it, and no two cells of a family alike."""
    return (1 + [2, 4, 8, 16].index(length) + 4 * (pattern_set == "absent") +
            8 * list(families).index(family))


# A name of the user's own, as a sweep of --text FILE names its family after the file: it holds
# the characters that end an attribute value (" and '), open an element (<) and an entity (&).
USERS_NAME = "we\"ird<b>&amp;'name"


def check_users_names_escaped(tool, module, work):
    """A sweep whose family, text file and pattern hold USERS_NAME: the page shows each as it
    is, in the attributes that name the family's table and figure and in the run's context."""
    document = synthetic_sweep(False)
    for run in document["benchmarks"]:
        for key in ("name", "run_name"):
            run[key] = run[key].replace("/english/", "/%s/" % USERS_NAME)
    context = document["context"]
    context["sweep.families"] = context["sweep.families"].replace("english", USERS_NAME)
    del context["sweep.family.english"]
    context["sweep.family." + USERS_NAME] = "the file %s.txt, 4096 bytes" % USERS_NAME
    context["bmcompare_pattern_p1"] = USERS_NAME
    folder = os.path.join(work, "users-names")
    os.mkdir(folder)
    path = os.path.join(folder, "sweep.json")
    with open(path, "w", encoding="utf-8") as stream:
        json.dump(document, stream)
    draw_and_check(tool, module, document, path, folder)
    _, page = read_page(os.path.join(folder, "page", "index.html"))
    for table in ("noise:%s:found" % USERS_NAME, "noise:%s:absent" % USERS_NAME):
        if table not in page.tables:
            fail("the page has no table %r: its tables are %s" % (table, sorted(page.tables)))
    for key in ("sweep.family." + USERS_NAME, "bmcompare_pattern_p1"):
        if page.context.get(key) != context[key]:
            fail("the page shows %r as %r, not %r" % (key, page.context.get(key), context[key]))
    print("bmplot: a family, file name and pattern holding %s shown as they are" % USERS_NAME)


def synthetic_sweep(crowded=True):
    """A sweep file as bmcompare writes one: every cell with three repetitions and their
    aggregates, the floors only where the patterns are absent, rand2 with no absent pattern of
    length 2, and one candidate whose check failed in one cell. crowded: more candidates than
    one legend holds, a leader among them, with the spread of each cell's rounds; else the
    routines and two floors, with no spread recorded (an older file)."""
    families = {"english": "bmbench's corpus", "rand2": "uniform random bytes over 2 letters",
                "repetitive-first": "one byte repeated; patterns differ in their first byte"}
    kinds = {"BMBinS": "routine", "BMB2": "routine", "BMDor": "routine", "BMFen": "routine"}
    if crowded:
        kinds.update({"horspool": "textbook", "quick_search": "textbook", "two_way": "leader",
                      "simd_pair": "leader"})
    kinds.update({"skip_chain_horspool": "floor", "skip_chain_quick_search": "floor"})
    if crowded:
        kinds.update({"std::bmh_prebuilt": "library", "memmem": "library"})
    candidates = list(kinds)
    lengths = [2, 4, 8, 16]
    benchmarks = []
    for family in families:
        for length in lengths:
            for pattern_set in ("found", "absent"):
                if family == "rand2" and length == 2 and pattern_set == "absent":
                    continue
                for index, candidate in enumerate(candidates):
                    if kinds[candidate] == "floor" and pattern_set == "found":
                        continue
                    name = "%s/%s/m%d/%s" % (candidate, family, length, pattern_set)
                    if name == "BMDor/english/m8/found":
                        benchmarks.append({"name": name, "run_name": name,
                                           "run_type": "iteration", "error_occurred": True,
                                           "error_message": "BMDor: wrong answer"})
                        continue
                    # The fastest turns with m and the family: a floor in some absent cells,
                    # another kind of search in others.
                    value = (1.0 + (index + length + len(family)) % len(candidates)) / length
                    counters = dict(ticks=value * 1e6, ticks_per_byte=value,
                                    ticks_per_byte_min=value * 0.8, ticks_per_byte_max=value * 1.5)
                    if crowded:
                        # The spread of the paired rounds, as bmcompare records it in each.
                        counters.update(ticks_per_byte_cv=0.03,
                                        ticks_per_byte_round_min=value * 0.9,
                                        ticks_per_byte_round_max=value * 1.2,
                                        rounds_measured_again=measured_again(
                                            families, family, length, pattern_set))
                    for repetition in range(3):
                        benchmarks.append(entry(name, repetition_index=repetition, **counters))
                    for which in ("mean", "median", "stddev", "cv"):
                        benchmarks.append(aggregate(name, which, **counters))
    context = {"date": "2026-12-22T10:00:00+00:00", "host_name": "test", "bmcompare.mode": "sweep",
               "bmcompare.candidates": ",".join(candidates),
               "bmcompare.kinds": ",".join("%s=%s" % pair for pair in kinds.items()),
               "sweep.families": ",".join(families), "sweep.lengths": "2,4,8,16",
               "sweep.patterns": "5", "sweep.text_size": "4096", "sweep.seed": "1"}
    if crowded:
        context["bmcompare.classes"] = ("BMBinS=horspool,BMB2=horspool,BMDor=quick_search,"
                                        "BMFen=quick_search")
    for family, definition in families.items():
        context["sweep.family." + family] = definition
    return {"context": context, "benchmarks": benchmarks}


SIZES = {"16KiB": 1 << 14, "4MiB": 1 << 22, "64MiB": 1 << 26}


def sized_sweep():
    kinds = {"BMBinS": "routine", "BMB2": "routine", "BMDor": "routine", "BMFen": "routine",
             "horspool": "textbook", "memmem": "library"}
    candidates = list(kinds)
    benchmarks = []
    families = ["dna@" + size for size in SIZES] + ["rand4"]
    for family in families:
        for length in (4, 16):
            for pattern_set in ("found", "absent"):
                for index, candidate in enumerate(candidates):
                    name = "%s/%s/m%d/%s" % (candidate, family, length, pattern_set)
                    value = (1.0 + index) / length
                    benchmarks.append(entry(name, ticks=value * 1e6, ticks_per_byte=value))
    context = {"bmcompare.mode": "sweep", "bmcompare.candidates": ",".join(candidates),
               "bmcompare.kinds": ",".join("%s=%s" % pair for pair in kinds.items()),
               "sweep.families": ",".join(families),
               "sweep.text_sizes": ",".join(str(size) for size in SIZES.values()),
               "machine.cache.l1d": "32768", "machine.cache.l2": "524288",
               "machine.cache.l3": "33554432"}
    return {"context": context, "benchmarks": benchmarks}, candidates


def check_size_figures(out, candidates):
    figures = sorted(name for name in os.listdir(out) if name.startswith("sizes-"))
    if figures != ["sizes-dna.png", "sizes-dna.svg"]:
        fail("size figures %s, expected sizes-dna alone" % figures)
    path = os.path.join(out, "sizes-dna.svg")
    check_png(path[:-4] + ".png")
    elements = read_svg(path)
    if "dna" not in text_of(elements, "title", path):
        fail("%s: the title does not name dna" % path)
    panels = []
    for length in (4, 16):
        panel = elements.get("panel:m%d" % length)
        if panel is None:
            fail("%s has no panel for m = %d" % (path, length))
        panels.append(panel)
        if text_of(elements, "xlabel:m%d" % length, path) != "text size (bytes)":
            fail("%s: m = %d x axis label" % (path, length))
        drawn = {element.get("id").split(":", 2)[2]: element for element in panel.iter()
                 if element.get("id", "").startswith("series:")}
        if sorted(drawn) != sorted(candidates):
            fail("%s, m = %d: lines for %s" % (path, length, sorted(drawn)))
        for candidate, line in drawn.items():
            if vertices(line) != len(SIZES):
                fail("%s, m = %d: %s has %d points for %d sizes"
                     % (path, length, candidate, vertices(line), len(SIZES)))
        for level in ("L1d", "L2", "L3"):
            if "cache:m%d:%s" % (length, level) not in elements:
                fail("%s, m = %d: the %s size is not marked" % (path, length, level))
    check_legend(elements, path, "legend:all", candidates, panels)


def run_bmcompare(program, work, arguments, name="run.json", output=None):
    # A name relative to the working folder, which an emulated Windows program opens as well.
    # output: a list that takes the run's standard output.
    command = program + arguments + ["--benchmark_out=" + name, "--benchmark_out_format=json"]
    result = run_checked(command, cwd=work)
    if output is not None:
        output.append(result.stdout)
    path = os.path.join(work, name)
    with open(path, encoding="utf-8") as stream:
        return path, json.load(stream)


def draw_and_check(tool, module, document, path, work):
    out, page_dir = os.path.join(work, "figures"), os.path.join(work, "page")
    result = draw(tool, path, out, "--html", page_dir)
    summary = summary_beside(document, path)
    if document.get("context", {}).get("bmcompare.mode") == "scenarios" or \
            not any(SWEEP_NAME.match(b["name"]) for b in document["benchmarks"]):
        check_scenario_figure(document, out, module)
    else:
        check_sweep_figures(document, out, module, summary)
    check_page(document, page_dir, out, summary)
    return result


# ---------------------------------------------------------------------------------------------
# Two runs compared


def run_diff(diff, *arguments):
    return subprocess.run([sys.executable, diff, *arguments], capture_output=True, text=True)


def expect_diff(diff, arguments, status, title):
    result = run_diff(diff, *arguments)
    if result.returncode != status:
        marked = [line for line in result.stdout.splitlines()
                  if line.rstrip().endswith(("slower", "faster")) or "drift" in line]
        fail("bmdiff %s (%s): exit code %d, expected %d: %s%s"
             % (" ".join(arguments), title, result.returncode, status,
                "\n".join(marked)[-3000:] or result.stdout[-3000:], result.stderr))
    return result


def slowed_copy(document, name, factor):
    """The document with every run and aggregate of one benchmark `factor` times slower."""
    slowed = copy.deepcopy(document)
    for record in slowed["benchmarks"]:
        if record.get("run_name") == name and record.get("aggregate_name") not in ("cv",):
            for key in ("ticks", "ticks_per_byte", "ticks_per_byte_min", "ticks_per_byte_max",
                        "real_time", "cpu_time"):
                if isinstance(record.get(key), (int, float)):
                    record[key] *= factor
    return slowed


def quietest(document):
    """A benchmark to slow down: the one with the smallest spread of its repetitions, in a
    place where at least three candidates ran, so the drift is the others'."""
    runs, per_place = {}, {}
    for record in document["benchmarks"]:
        if record.get("run_type") == "iteration":
            figure = "ticks_per_byte" if SWEEP_NAME.match(record["run_name"]) else "ticks"
            runs.setdefault(record["run_name"], []).append(record[figure])
    for name in runs:
        match = SWEEP_NAME.match(name)
        place = name.split("/", 1)[1] if match else name.rpartition("/")[2]
        per_place.setdefault(place, []).append(name)
    spread = {name: max(v) / min(v) - 1 for name, v in runs.items()
              if len(per_place[name.split("/", 1)[1] if SWEEP_NAME.match(name)
                               else name.rpartition("/")[2]]) >= 3}
    name = min(spread, key=spread.get)
    # Twice as slow is beyond the noise of both sides only where (1 + noise)^2 < 2.
    if (1 + spread[name]) ** 2 >= 1.9:
        fail("no benchmark of the run is quiet enough to see one twice as slow: the quietest,"
             " %s, spreads by %.0f %%" % (name, spread[name] * 100))
    return name


# Rounds a side in the back-to-back comparison: a benchmark that is slow in some processes and
# fast in others (seen: 4x, in about half the processes) is called changed only when all the
# rounds of one side fall one way and all of the other side the other, 2 in 2^(2 ROUNDS).
ROUNDS = 4


def check_compare(tool, diff, program, work):
    # Interleaved repetitions, as docs/plots.md tells a user to run for bmdiff.
    interleave = ["--benchmark_enable_random_interleaving=true"]
    modes = [("sweep", ["--sweep", "--quick", "--summary-only", "--benchmark_repetitions=3"]),
             ("scenarios", ["--benchmark_min_time=0.01", "--benchmark_repetitions=3"])]
    for mode, arguments in modes:
        # Eight runs back to back: four rounds a side, so that what changes from one process to
        # the next counts as noise (docs/plots.md): a benchmark that is slow in some processes
        # and fast in others shows a change only where every round of one side fell one way
        # and every round of the other side the other way.
        runs = [run_bmcompare(program, work, arguments + interleave, "%s-%d.json" % (mode, i))
                for i in range(1, 2 * ROUNDS + 1)]
        first, document = runs[0]
        expect_diff(diff, [first, first], 0, "a %s run against itself" % mode)
        # The rounds of the two sides alternate, as docs/plots.md tells a user to run them:
        # the machine's state drifts over minutes, and not every candidate alike. Whether real
        # runs show a change beyond their noise is a matter of timing, which a test cannot
        # promise (a busy or sanitized build moved single benchmarks past the rule): here the
        # real files must be read, pooled and compared, and the verdict is 0 or 1, never a
        # refusal. The verdicts themselves are checked on the scripted copies below.
        result = run_diff(diff, ",".join(p for p, _ in runs[0::2]),
                          ",".join(p for p, _ in runs[1::2]))
        text = result.stdout
        if result.returncode not in (0, 1):
            fail("bmdiff of %d rounds of %s runs against %d more: exit code %d: %s%s"
                 % (ROUNDS, mode, ROUNDS, result.returncode, text[-2000:], result.stderr))
        if not re.search(r"\b\d+ changes? beyond noise", text) or "geometric mean" not in text:
            fail("bmdiff of two %s runs: no count of changes or geometric mean: %s"
                 % (mode, text[-2000:]))
        name = quietest(document)
        slowed = os.path.join(work, mode + "-slowed.json")
        with open(slowed, "w", encoding="utf-8") as stream:
            json.dump(slowed_copy(document, name, 2.0), stream)
        text = expect_diff(diff, [first, slowed], 1, "%s made twice as slow" % name).stdout
        candidate, place = name.split("/", 1) if mode == "sweep" else name.rsplit("/", 1)
        marked = [line for line in text.splitlines() if line.rstrip().endswith("slower")]
        if len(marked) != 1 or not marked[0].split()[0] == candidate:
            fail("bmdiff marks %s, expected %s alone: %s" % (marked, name, text[-3000:]))
        report = json.loads(expect_diff(diff, [first, slowed, "--format=json"], 1,
                                        "the same as JSON").stdout)
        changed = [(cell["cell"], row["candidate"]) for cell in report["cells"]
                   for row in cell["candidates"] if row["change"]]
        expected_place = place
        if changed != [(expected_place, candidate)] or report["changes"] != 1:
            fail("bmdiff --format=json: changes %s, expected %s" % (changed, name))
        if not 1.8 < report["geomean"][candidate] ** len(
                [c for c in report["cells"] if any(r["candidate"] == candidate
                                                   for r in c["candidates"])]) < 2.2:
            fail("bmdiff: %s's geometric mean %.3f does not carry its one doubled cell"
                 % (candidate, report["geomean"][candidate]))
        # With the slowed candidate as the reference, every other one moved instead (which
        # of them beyond their own noise depends on the run: the drift is the check).
        report = json.loads(run_diff(diff, first, slowed, "--format=json", "--reference",
                                     candidate).stdout)
        cell = next(c for c in report["cells"] if c["cell"] == expected_place)
        if abs(cell["drift"] - 2.0) > 1e-9:
            fail("bmdiff --reference %s: drift %.3f in %s" % (candidate, cell["drift"],
                                                              expected_place))
        # A machine 1.5 times slower as a whole: every cell's drift, no change.
        everything = copy.deepcopy(document)
        for record in everything["benchmarks"]:
            for key in ("ticks", "ticks_per_byte", "ticks_per_byte_min", "ticks_per_byte_max"):
                if isinstance(record.get(key), (int, float)) and \
                        record.get("aggregate_name") != "cv":
                    record[key] *= 1.5
        slower_machine = os.path.join(work, mode + "-slower-machine.json")
        with open(slower_machine, "w", encoding="utf-8") as stream:
            json.dump(everything, stream)
        report = json.loads(expect_diff(diff, [first, slower_machine, "--format=json"], 0,
                                        "the whole machine 1.5 times slower").stdout)
        if any(abs(cell["drift"] - 1.5) > 1e-9 for cell in report["cells"]):
            fail("bmdiff: a machine 1.5 times slower gives drifts %s"
                 % sorted({round(cell["drift"], 3) for cell in report["cells"]}))
        # A benchmark in one file only, and a place with every benchmark in one file only, are
        # listed, not compared.
        def place_of(benchmark):
            return benchmark.split("/", 1)[1] if mode == "sweep" else benchmark.rpartition("/")[2]
        gone = next(place_of(b["run_name"]) for b in reversed(document["benchmarks"])
                    if place_of(b["run_name"]) != place_of(name))
        fewer = copy.deepcopy(document)
        fewer["benchmarks"] = [b for b in fewer["benchmarks"] if b.get("run_name") != name and
                               place_of(b["run_name"]) != gone]
        fewer_path = os.path.join(work, mode + "-fewer.json")
        with open(fewer_path, "w", encoding="utf-8") as stream:
            json.dump(fewer, stream)
        text = expect_diff(diff, [first, fewer_path], 0, "a benchmark left out").stdout
        listed = re.search(r"^only in OLD, not compared: (.*)$", text, re.M)
        listed = listed.group(1).split(", ") if listed else []
        if name not in listed or gone not in listed:
            fail("bmdiff lists %s as only in OLD, expected %s and %s among them"
                 % (listed, name, gone))
        # The page made with --compare shows the comparison and its one change.
        page_dir = os.path.join(work, mode + "-page")
        run_checked([sys.executable, tool, slowed, "--html", page_dir, "--compare", first])
        _, page = read_page(os.path.join(page_dir, "index.html"))
        if page.tables.get("changes") != [candidate]:
            fail("the page with --compare lists changes %s, expected %s"
                 % (page.tables.get("changes"), candidate))
        print("bmdiff: %s: itself no change, back to back compared, %s twice as slow found alone"
              % (mode, name))
    # Runs of other settings, and files bmdiff cannot read: one line and exit code 2.
    other, _ = run_bmcompare(program, work, ["--sweep", "--quick", "--summary-only", "--seed=7",
                                             "--families=english,rand2"], "other.json")
    garbage = os.path.join(work, "garbage.json")
    with open(garbage, "wb") as stream:
        stream.write(b"\x00not json")
    foreign = os.path.join(work, "foreign.json")
    with open(foreign, "w", encoding="utf-8") as stream:
        json.dump({"benchmarks": [entry("BM_Sort", real_time=1.0)]}, stream)
    sweep, scenarios = os.path.join(work, "sweep-1.json"), os.path.join(work, "scenarios-1.json")
    cases = [([sweep, other], r"different things: sweep\.families and [0-9]+ more"),
             ([sweep, scenarios], r"different things: mode sweep vs scenarios"),
             ([sweep, os.path.join(work, "missing.json")], r"cannot read .*missing\.json"),
             ([garbage, sweep], r"garbage\.json is not a JSON file"),
             ([sweep, foreign], r"foreign\.json: .*BM_Sort"),
             ([sweep, sweep, "--reference", "nobody"], r"--reference nobody"),
             ([sweep], r"required")]
    for arguments, pattern in cases:
        result = expect_diff(diff, arguments, 2, pattern)
        if (len(result.stderr.splitlines()) != 1 or len(result.stderr.rstrip("\n")) > 80
                or not re.search(r"^bmdiff: .*" + pattern, result.stderr)):
            fail("bmdiff %s: expected one line of at most 80 columns matching %s: %s"
                 % (" ".join(arguments), pattern, result.stderr))
    result = run_diff(diff, sweep, other, "--common")
    if result.returncode == 2 or "the runs differ" not in result.stdout:
        fail("bmdiff --common of runs of other settings: exit %d: %s"
             % (result.returncode, result.stdout[-1000:] + result.stderr))
    print("bmdiff: runs of other settings and unreadable files refused with exit code 2")


# A counted sweep small enough for callgrind to count in a second or two: two families, two
# lengths, two patterns a set, a few candidates; and a counted default run of two candidates.
COUNTED_SWEEP = ["--counts=callgrind", "--sweep", "--families=english,rand4", "--lengths=4,16",
                 "--patterns=2", "--text-size=16384",
                 "--benchmark_filter=^(BMFen|BMB2|horspool|two_way)/"]
COUNTED_SCENARIOS = ["--counts=callgrind", "--benchmark_filter=^(BMFen|horspool)/"]


def check_counted(tool, program, work):
    """bmplot on counted runs: every figure and the page drawn from the counted estimate, each
    saying it is a count by the run's cost model, none of them speaking of ticks."""
    for name, arguments, label in (("sweep", COUNTED_SWEEP, "counted estimate per byte"),
                                   ("scenarios", COUNTED_SCENARIOS, "counted estimate per call")):
        folder = os.path.join(work, "counted-" + name)
        os.mkdir(folder)
        terminal = []
        path, document = run_bmcompare(program, folder, arguments, output=terminal)
        context = document["context"]
        model = context["bmcompare.cost_model"]
        # The terminal's summary says it too, before a reader takes its figures for time.
        legend = "Counts, not time: every figure is counted by " + context["bmcompare.count_backend"]
        if legend not in terminal[0]:
            fail("counted %s: the terminal's summary does not begin its legend with '%s'"
                 % (name, legend))
        out, page_dir = os.path.join(folder, "figures"), os.path.join(folder, "page")
        draw(tool, path, out, "--html", page_dir)
        figures = sorted(f for f in os.listdir(out) if f.endswith(".svg"))
        expected = (["overview-classes.svg", "overview.svg", "sweep-english.svg",
                     "sweep-rand4.svg"] if name == "sweep" else ["scenarios.svg"])
        if figures != expected:
            fail("counted %s: figures %s, not %s" % (name, figures, expected))
        for figure in figures:
            figure_path = os.path.join(out, figure)
            check_png(figure_path[:-4] + ".png")
            elements = read_svg(figure_path)
            footer = text_of(elements, "footer", figure_path)
            if "Counts, not time" not in footer or model not in footer:
                fail("%s: the footer '%s' does not say counts by '%s'"
                     % (figure_path, footer, model))
            with open(figure_path, encoding="utf-8") as stream:
                figure_text = re.sub(r"<[^>]*>", "", stream.read()).lower()
            for word in ("tick", "median over the rounds", "beyond the noise"):
                if word in figure_text:
                    fail("%s speaks of %s in a counted run" % (figure_path, word))
            if figure.startswith("overview"):
                continue
            ylabel = text_of(elements, "ylabel", figure_path)
            title = text_of(elements, "title", figure_path)
            if ylabel != label or label not in title:
                fail("%s: y axis '%s', title '%s', not of the %s" % (figure_path, ylabel,
                                                                     title, label))
            # The points are the estimate: each line's vertices, one per drawn m.
            if name == "sweep":
                lines = [gid for gid in elements if gid.startswith("series:")]
                if not lines:
                    fail("%s: no candidate's line drawn" % figure_path)
        text, _ = read_page(os.path.join(page_dir, "index.html"))
        words = html.unescape(re.sub(r"<[^>]*>", " ", re.sub(r"<svg.*?</svg>", "", text,
                                                            flags=re.S)))
        if "Counts, not time" not in words or model not in words or label not in words:
            fail("counted %s: the page does not say counts by '%s' in %s" % (name, model, label))
        # One count a benchmark: no rounds, no median of them, no spread.
        for word in ("ticks", "fastest", "median over the rounds", "cv of the", "rounds measured",
                     "beyond the noise"):
            if word in words:
                fail("counted %s: the page speaks of %s: ...%s..." % (
                    name, word, words[max(0, words.index(word) - 80):words.index(word) + 40]))
        check_counted_compare(tool, path, document, folder)
    print("bmplot: counted runs drawn as counts, by the run's cost model, in figures and page;"
          " one instruction more in one benchmark is the page's one change")


def check_counted_compare(tool, path, document, folder):
    """The page of a counted run with --compare: a copy whose first candidate counts one
    instruction more in one benchmark shows that one change, by the counts' exact rule."""
    changed = copy.deepcopy(document)
    target = next(b for b in changed["benchmarks"] if b.get("run_type") == "iteration")
    target["instructions"] += 1
    candidate = target["run_name"].split("/")[0]
    changed_path = os.path.join(folder, "changed.json")
    with open(changed_path, "w", encoding="utf-8") as stream:
        json.dump(changed, stream)
    page_dir = os.path.join(folder, "compare-page")
    run_checked([sys.executable, tool, changed_path, "--html", page_dir, "--compare", path])
    text, page = read_page(os.path.join(page_dir, "index.html"))
    if page.tables.get("changes") != [candidate]:
        fail("counted --compare: the page lists changes %s, expected %s alone"
             % (page.tables.get("changes"), candidate))
    words = " ".join(html.unescape(re.sub(r"<[^>]*>", " ", re.sub(
        r"<svg.*?</svg>", "", text, flags=re.S))).split())
    for said in ("compared exactly", "the drift rule of timed runs does not apply"):
        if said not in words:
            fail("counted --compare: the page does not say '%s'" % said)
    if "machine's drift (" in words or "beyond noise" in words:
        fail("counted --compare: the page judges the counts by the timed runs' drift and noise")


def main(argv):
    if len(argv) < 2:
        fail("usage: bmplot_test.py MODE TOOL [PROGRAM...]")
    mode, tool = argv[0], argv[1]
    # bmcompare runs in a folder of its own; a program named relative to here stays found.
    program = [os.path.abspath(word) if os.path.exists(word) else word for word in argv[2:]]
    if mode == "reading":
        Reading.tool = tool
        suite = unittest.defaultTestLoader.loadTestsFromTestCase(Reading)
        outcome = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
        return 0 if outcome.wasSuccessful() else 1
    module = load_tool(tool)
    with tempfile.TemporaryDirectory() as work:
        if mode == "synthetic":
            for crowded in (True, False):
                folder = os.path.join(work, "crowded" if crowded else "few")
                os.mkdir(folder)
                document = synthetic_sweep(crowded)
                path = os.path.join(folder, "sweep.json")
                with open(path, "w", encoding="utf-8") as stream:
                    json.dump(document, stream)
                result = draw_and_check(tool, module, document, path, folder)
                if "BMDor/english/m8/found failed" not in result.stderr:
                    fail("no warning of the failed cell: '%s'" % result.stderr)
                # The failed cell is a gap in its line, not a segment drawn across it.
                name = "found.peers" if crowded else "found"
                line = read_svg(os.path.join(folder, "figures", "sweep-english.svg"))[
                    "series:%s:BMDor" % name]
                if line.find(SVG + "path").get("d").count("M") != 2:
                    fail("the line of BMDor is drawn across its failed cell at m = 8")
            check_users_names_escaped(tool, module, work)
        elif mode == "sizes":
            document, candidates = sized_sweep()
            path = os.path.join(work, "sizes.json")
            with open(path, "w", encoding="utf-8") as stream:
                json.dump(document, stream)
            out = os.path.join(work, "figures")
            draw(tool, path, out)
            check_size_figures(out, candidates)
        elif mode == "scenarios":
            path, document = run_bmcompare(program, work, [
                "--benchmark_min_time=0.001", "--benchmark_repetitions=2"])
            draw_and_check(tool, module, document, path, work)
            check_shuffled_scenarios(tool, document, work)
            check_users_scenarios(tool, program, work)
        elif mode == "sweep":
            output = []
            path, document = run_bmcompare(program, work, ["--sweep", "--quick"], output=output)
            draw_and_check(tool, module, document, path, work)
            summary = summary_beside(document, path)
            if summary is None:
                fail("bmcompare --sweep --benchmark_out=run.json wrote no run.summary.json")
            check_class_map_against_summary(summary, os.path.join(work, "figures"))
            check_class_tables_against_summary(
                summary, read_page(os.path.join(work, "page", "index.html"))[1])
        elif mode == "counted":
            check_counted(tool, program, work)
        elif mode == "compare":
            diff = os.path.join(os.path.dirname(tool), "bmdiff")
            check_compare(tool, diff, program, work)
        else:
            fail("unknown mode %s" % mode)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
