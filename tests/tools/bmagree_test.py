"""tools/bmagree and tools/repeat-sweeps: the agreement figures of repeated sweeps.

    bmagree_test.py scripted TOOLS
        sweep files written here to the JSON contract, each with its summary file, every figure
        known: one class ratio moved by exactly 5 % (and a cell of m = 2 moved more, which the
        class ratios leave out), verdicts that flip between the runs with and without a noise
        mark, a cell missing from one run, three runs, and the refusals (not JSON, not
        bmcompare's, a scenario run, a run without its summary file, runs of other seeds or
        families): one line and exit code 2; and
        tools/repeat-sweeps' refusals of a bad command line, before anything runs
    bmagree_test.py real TOOLS PROGRAM...
        tools/repeat-sweeps running two real --quick sweeps: its files, its log, bmagree's
        figures present, the marks it reads from each run's summary file equal to those the
        terminal printed, and a run
        against itself agreeing exactly

No figure is checked for how fast anything was, nor for how well two real runs agree.
"""

import importlib.machinery
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import types
import unittest

ROUNDS = 9
FAMILIES = ("rand4", "english")
LENGTHS = (2, 4, 16)
KINDS = {"BMBinS": "routine", "BMDor": "routine", "horspool": "textbook",
         "quick_search": "textbook", "skip_chain_horspool": "floor"}
CLASSES = {"BMBinS": "horspool", "BMDor": "quick_search"}
# Every routine's ratio to its class's search in every round, where no case sets it.
BASE_RATIO = 0.9
# Load that hits whole rounds: every candidate of a round alike, so the ratios do not see it.
ROUND_LOAD = [1.0 + 0.25 * (r % 3) for r in range(ROUNDS)]
SEARCH_TICKS = 1000.0
BYTES = 1000.0

TOOLS = None


class Sweep(dict):
    """A sweep file's document, with the summary file bmcompare would write beside it."""

    summary = None


def sweep(ratios=None, scale=None, drop=(), failed=(), context=None, marks=None):
    """A sweep file: ratios sets a routine's per-round ratios in a cell, scale multiplies a
    benchmark's ticks in every round, drop leaves benchmarks out, failed reports them failed
    (their check: a wrong answer), context changes the context, marks gives the summary's mark
    of a routine's class ratio in a cell (none where not given)."""
    ratios, scale, marks = ratios or {}, scale or {}, marks or {}
    benchmarks = []
    cells = {}
    for family in FAMILIES:
        for m in LENGTHS:
            for pattern_set in ("found", "absent"):
                for candidate, kind in KINDS.items():
                    key = (candidate, family, m, pattern_set)
                    if key in drop or (kind == "floor" and pattern_set == "found"):
                        continue
                    per_round = ratios.get(key, [BASE_RATIO if kind == "routine" else 1.0] *
                                           ROUNDS)
                    cell = cells.setdefault((family, m, pattern_set), {
                        "family": family, "m": m, "set": pattern_set, "fastest": None,
                        "class_ratios": {}})
                    search = CLASSES.get(candidate)
                    gone = {(search,) + key[1:], key} & (set(drop) | set(failed))
                    if search is not None and not gone:
                        # The search's own ratio is 1 in every round, its ticks scaled alike.
                        scaled = scale.get(key, 1) / scale.get((search,) + key[1:], 1)
                        cell["class_ratios"][candidate] = {
                            "search": search, "median": statistics.median(per_round) * scaled,
                            "text": "", "mark": marks.get(key, "")}
                    name = "%s/%s/m%d/%s" % key
                    for r in range(ROUNDS):
                        ticks = SEARCH_TICKS * ROUND_LOAD[r] * per_round[r] * scale.get(key, 1)
                        benchmarks.append({
                            "name": name, "run_name": name, "run_type": "iteration",
                            "repetitions": ROUNDS, "repetition_index": r, "iterations": 1,
                            "real_time": 1.0, "cpu_time": 1.0, "time_unit": "ns",
                            "ticks": ticks, "ticks_per_byte": ticks / BYTES})
                        if key in failed:
                            benchmarks[-1].update(error_occurred=True,
                                                  error_message="a wrong answer")
                    benchmarks.append({
                        "name": name + "_median", "run_name": name, "run_type": "aggregate",
                        "aggregate_name": "median", "ticks": 1.0, "ticks_per_byte": 1.0})
    document = {"context": {
        "bmcompare.mode": "sweep", "bmcompare.candidates": ",".join(KINDS),
        "bmcompare.kinds": ",".join("%s=%s" % pair for pair in KINDS.items()),
        "bmcompare.classes": ",".join("%s=%s" % pair for pair in CLASSES.items()),
        "sweep.families": ",".join(FAMILIES), "sweep.lengths": ",".join(map(str, LENGTHS)),
        "sweep.patterns": "4", "sweep.text_size": "1000", "sweep.seed": "7",
        "sweep.rounds": str(ROUNDS)}, "benchmarks": benchmarks}
    document["context"].update(context or {})
    document = Sweep(document)
    document.summary = {
        "format": "bmcompare sweep summary 1",
        "marks": {"fastest": "*", "slower": "!", "undecided": "?", "noise": "~"},
        "thresholds": {"noise_mark_share": 0.02, "slower_than_class": 1.02},
        "candidates": [{"name": c, "kind": k, "routine": k == "routine",
                        "class_search": CLASSES.get(c)} for c, k in KINDS.items()],
        "cells": list(cells.values()), "tables": [], "rank": {"cells": 0, "rows": []},
        "crossover": None, "noise": {}}
    return document


def run_tool(*arguments):
    return subprocess.run([sys.executable, os.path.join(TOOLS, "bmagree"), *arguments],
                          capture_output=True, text=True)


class Scripted(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.count = 0

    def write(self, document):
        self.count += 1
        path = os.path.join(self.folder.name, "run-%d.json" % self.count)
        if getattr(document, "summary", None) is not None:
            document["context"]["sweep.summary_file"] = "run-%d.summary.json" % self.count
            with open(path[:-len(".json")] + ".summary.json", "w", encoding="utf-8") as stream:
                json.dump(document.summary, stream)
        with open(path, "w", encoding="utf-8") as stream:
            if isinstance(document, str):
                stream.write(document)
            else:
                json.dump(document, stream)
        return path

    def agree(self, *documents, options=()):
        paths = [self.write(d) for d in documents]
        result = run_tool("--format=json", *options, *paths)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def test_one_ratio_moved_by_five_percent(self):
        moved = sweep(scale={("BMBinS", "rand4", 16, "absent"): 1.05,
                             ("BMDor", "rand4", 2, "absent"): 0.5})
        pair, = self.agree(sweep(), moved)["pairs"]
        cells = pair["absent_cells"]
        self.assertEqual(cells["count"], len(KINDS) * len(FAMILIES) * len(LENGTHS))
        self.assertAlmostEqual(cells["largest"], 0.5)
        self.assertEqual(cells["largest_name"], "BMDor/rand4/m2/absent")
        self.assertAlmostEqual(cells["within_3"], 1 - 2 / cells["count"])
        self.assertEqual(cells["median"], 0)
        self.assertAlmostEqual(cells["drift"], 1)
        self.assertAlmostEqual(cells["within_3_drift_out"], cells["within_3"])
        # A whole machine 10 % slower: every cell moved, none once the drift is divided out.
        slower = sweep(scale={key: 1.10 for key in (
            (c, f, m, "absent") for c in KINDS for f in FAMILIES for m in LENGTHS)})
        drifted = self.agree(sweep(), slower)["pairs"][0]["absent_cells"]
        self.assertAlmostEqual(drifted["drift"], 1.10)
        self.assertEqual(drifted["within_3"], 0)
        self.assertAlmostEqual(drifted["within_3_drift_out"], 1)
        ratios = pair["class_ratios"]
        # m = 2 is left out of the class ratios: 2 routines, 2 families, m = 4 and 16.
        self.assertEqual(ratios["count"], 8)
        self.assertAlmostEqual(ratios["largest"], 0.05)
        self.assertEqual(ratios["largest_name"], "BMBinS / horspool rand4/m16")
        self.assertAlmostEqual(ratios["within_2"], 7 / 8)
        self.assertAlmostEqual(ratios["within_3"], 7 / 8)
        worst = ratios["worst"][0]
        self.assertEqual((worst["routine"], worst["family"], worst["m"]), ("BMBinS", "rand4", 16))
        self.assertAlmostEqual(worst["a"], BASE_RATIO)
        self.assertAlmostEqual(worst["b"], BASE_RATIO * 1.05)
        families = {f["family"]: f for f in ratios["families"]}
        self.assertAlmostEqual(families["rand4"]["largest"], 0.05)
        self.assertEqual(families["rand4"]["largest_name"], "BMBinS / horspool m16")
        self.assertAlmostEqual(families["english"]["largest"], 0)
        self.assertEqual(pair["verdicts"]["differ"], 0)
        self.assertFalse(pair["targets"]["quiet"]["met"])
        self.assertFalse(pair["targets"]["loaded"]["met"])
        # Within both targets when nothing moved.
        pair, = self.agree(sweep(), sweep())["pairs"]
        self.assertTrue(pair["targets"]["quiet"]["met"])
        self.assertTrue(pair["targets"]["loaded"]["met"])
        self.assertEqual(pair["class_ratios"]["largest"], 0)

    def test_every_cell_over_all_the_runs(self):
        found = ("horspool", "english", 2, "found")  # any candidate, set and m counts
        absent = ("BMDor", "rand4", 16, "absent")
        cells = self.agree(sweep(), sweep(scale={found: 1.30, absent: 1.04}),
                           sweep(scale={found: 0.5}))["cells"]
        total = sum(1 for _ in sweep()["benchmarks"] if _["run_type"] == "aggregate")
        self.assertEqual(cells["count"], total)
        self.assertAlmostEqual(cells["beyond"]["1.05"], 1 / total)
        self.assertAlmostEqual(cells["beyond"]["1.25"], 1 / total)
        self.assertAlmostEqual(cells["beyond"]["2"], 1 / total)
        widest = cells["widest"][0]
        self.assertEqual(widest["name"], "horspool/english/m2/found")
        self.assertAlmostEqual(widest["spread"], 2.6)
        self.assertEqual(cells["widest"][1]["name"], "BMDor/rand4/m16/absent")
        self.assertFalse(cells["quick_target_met"])
        self.assertTrue(self.agree(sweep(), sweep(scale={absent: 1.05}))["cells"]
                        ["quick_target_met"])

    def test_text_names_the_figures_and_fits_100_columns(self):
        moved = sweep(scale={("BMBinS", "rand4", 16, "absent"): 1.05})
        result = run_tool(self.write(sweep()), self.write(moved))
        self.assertEqual(result.returncode, 0, result.stderr)
        for expected in ("BMBinS / horspool rand4/m16", "+5.0 %", "within +-2 %: 87.5 %",
                         "quiet-machine target NOT met", "loaded-machine target NOT met"):
            self.assertIn(expected, result.stdout)
        self.assertLessEqual(max(len(line) for line in result.stdout.splitlines()), 100)

    def test_verdicts_that_flip(self):
        # Each run's marks are its summary's: how many '!' verdicts differ, and how many of them
        # have no noise mark in the other run (bmcompare decides the marks; sweep_marks_test).
        cell = ("BMDor", "english", 2, "found")  # a verdict counts in every set and at every m
        slower = {cell: [1.10] * ROUNDS}
        # (run B's ratio there and its mark, '!' verdicts differing, of them unmarked)
        cases = [
            ("as slower", 1.10, "!", 0, 0),
            ("no slower (blank mark)", 1.0, "", 1, 1),
            ("median slower, bound not: ?", 1.10, "?", 1, 0),
            ("median not slower, noisy: ~", 1.0, "~", 1, 0),
        ]
        for name, ratio, mark, differ, unmarked in cases:
            with self.subTest(name):
                pair, = self.agree(sweep(ratios=slower, marks={cell: "!"}),
                                   sweep(ratios={cell: [ratio] * ROUNDS},
                                         marks={cell: mark}))["pairs"]
                verdicts = pair["verdicts"]
                self.assertEqual(verdicts["slower_a"], 1)
                self.assertEqual((verdicts["differ"], verdicts["differ_unmarked"]),
                                 (differ, unmarked))
                self.assertEqual(pair["targets"]["loaded"]["met"], unmarked == 0)
                if unmarked:
                    flip, = verdicts["unmarked"]
                    self.assertEqual(flip["ratio"], "BMDor / quick_search english/m2/found")
                    self.assertEqual((flip["mark_a"], flip["mark_b"]), ("!", " "))

    def test_missing_and_failed_cells_are_counted_not_compared(self):
        gone, wrong = ("horspool", "rand4", 16, "absent"), ("BMDor", "english", 4, "absent")
        pair, = self.agree(sweep(), sweep(drop=[gone], failed=[wrong]))["pairs"]
        self.assertEqual(pair["absent_cells"]["only_a"], 2)
        self.assertEqual(pair["absent_cells"]["only_b"], 0)
        self.assertEqual(pair["absent_cells"]["count"],
                         len(KINDS) * len(FAMILIES) * len(LENGTHS) - 2)
        self.assertEqual(pair["class_ratios"]["count"], 6)
        self.assertEqual(pair["class_ratios"]["not_compared"], 2)
        self.assertTrue(pair["targets"]["quiet"]["met"])

    def test_three_runs(self):
        moved = sweep(scale={("BMBinS", "rand4", 16, "absent"): 1.05})
        every = self.agree(sweep(), sweep(), moved)
        self.assertEqual(len(every["pairs"]), 3)
        self.assertEqual([p["targets"]["quiet"]["met"] for p in every["pairs"]],
                         [True, False, False])
        self.assertFalse(every["targets"]["quiet"])
        first = self.agree(sweep(), sweep(), moved, options=["--against-first"])
        self.assertEqual([(os.path.basename(p["a"]), os.path.basename(p["b"]))
                          for p in first["pairs"]],
                         [("run-4.json", "run-5.json"), ("run-4.json", "run-6.json")])

    def test_refusals(self):
        scenarios = {"context": {"bmcompare.mode": "scenarios"}, "benchmarks": [
            {"name": "BMBinS/english", "run_name": "BMBinS/english", "run_type": "iteration",
             "ticks": 5.0}]}
        good = self.write(sweep())
        cases = [
            ("not JSON", [self.write("{ticks")], "is not a JSON file"),
            ("not Google Benchmark's", [self.write({"results": []})], "no benchmarks list"),
            ("a scenario run", [self.write(scenarios)], "not a sweep"),
            ("no summary file", [self.write(dict(sweep()))], "no summary file"),
            ("no such file", [os.path.join(self.folder.name, "none.json")], "cannot read"),
            ("another seed", [self.write(sweep(context={"sweep.seed": "8"}))], "sweep.seed"),
            ("other families", [self.write(sweep(context={"sweep.families": "rand4"}))],
             "sweep.families"),
            ("one run alone", [], "two or more runs"),
        ]
        for name, others, message in cases:
            with self.subTest(name):
                result = run_tool(good, *others)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertLessEqual(len(result.stderr.rstrip("\n")), 80, result.stderr)
                self.assertTrue(result.stderr.startswith("bmagree: "), result.stderr)
                self.assertIn(message, result.stderr)

    def test_repeat_sweeps_refuses_before_running(self):
        script = os.path.join(TOOLS, "repeat-sweeps")
        program = os.path.join(self.folder.name, "bmcompare")
        with open(program, "w", encoding="utf-8") as stream:
            stream.write("#!/bin/sh\necho ran >>\"$0.ran\"\n")
        os.chmod(program, 0o755)
        out = os.path.join(self.folder.name, "out")
        cases = [
            ("one run", ["--runs", "1"], "--runs must be 2 or more"),
            ("a core that is no number", ["--core", "last"], "whole numbers"),
            ("no such program", ["--program", program + ".none"], "no program at"),
        ]
        for name, arguments, message in cases:
            with self.subTest(name):
                result = subprocess.run(["bash", script, "--out", out, "--program", program,
                                         *arguments], capture_output=True, text=True)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(program + ".ran"))
                self.assertFalse(os.path.exists(out))


# ---------------------------------------------------------------------------------------------
# Real runs


def load_tool(path):
    # tools/bmagree has no .py suffix, so it is loaded by hand: a fresh module, its code run in it.
    loader = importlib.machinery.SourceFileLoader("bmagree", path)
    module = types.ModuleType("bmagree")
    module.__file__ = path
    loader.exec_module(module)
    return module


def fail(message):
    sys.stderr.write("bmagree_test: %s\n" % message)
    sys.exit(1)


def summary_marks(text, classes):
    """The marks the summary printed beside each routine's class ratio:
    {(routine, search, family, m, set): mark}. Each cell's ratio ends under its column's head,
    its mark in the column after."""
    marks = {}
    part = text.split("Each against the textbook", 1)
    if len(part) != 2:
        fail("the summary has no class table")
    columns = None
    for line in part[1].splitlines():
        if line.startswith("Rank over"):
            break
        head = re.match(r"^(\S+), (absent|found|every) ", line)
        if head:
            columns = [(int(c.group(1)), c.end()) for c in re.finditer(r"m([0-9]+)", line)
                       if c.start() > head.end()]
            place = head.group(1), head.group(2)
            continue
        row = re.match(r"^(\S+) / (\S+) ", line)
        if not row or columns is None or classes.get(row.group(1)) != row.group(2):
            continue
        for m, end in columns:
            value = line[end - 6:end].strip()
            if value.endswith("x"):
                mark = line[end] if end < len(line) else " "
                marks[(row.group(1), row.group(2), place[0], m, place[1])] = mark
    return marks


def check_real(tools, program, work):
    wrapper = os.path.join(work, "bmcompare")
    with open(wrapper, "w", encoding="utf-8") as stream:
        stream.write("#!/bin/sh\nexec %s \"$@\"\n" % " ".join("'%s'" % p for p in program))
    os.chmod(wrapper, 0o755)
    out = os.path.join(work, "sweeps")
    core = max(os.sched_getaffinity(0))
    result = subprocess.run(["bash", os.path.join(tools, "repeat-sweeps"), "--core", str(core),
                             "--out", out, "--program", wrapper, "--", "--quick"],
                            capture_output=True, text=True)
    if result.returncode != 0:
        fail("repeat-sweeps: exit code %d: %s" % (result.returncode, result.stderr[-2000:]))
    for name in ("sweep-1.json", "sweep-1.txt", "sweep-2.json", "sweep-2.txt", "runs.txt",
                 "agree.txt", "agree.json"):
        if not os.path.getsize(os.path.join(out, name)):
            fail("repeat-sweeps wrote no %s" % name)
    with open(os.path.join(out, "runs.txt"), encoding="utf-8") as stream:
        log = stream.read()
    for run in (1, 2):
        if not re.search(r"^sweep %d: [0-9.]+ s\n  before: .*load average.*\n  after: .*load"
                         r" average" % run, log, re.M):
            fail("runs.txt does not give sweep %d its seconds and uptimes:\n%s" % (run, log))
    if "pinned to core %d" % core not in log:
        fail("runs.txt does not name the core:\n%s" % log)
    with open(os.path.join(out, "agree.json"), encoding="utf-8") as stream:
        report = json.load(stream)
    pair, = report["pairs"]
    with open(os.path.join(out, "sweep-1.json"), encoding="utf-8") as stream:
        document = json.load(stream)
    context = document["context"]
    classes = dict(item.split("=") for item in context["bmcompare.classes"].split(","))
    absent = {b["run_name"] for b in document["benchmarks"]
              if b["run_name"].endswith("/absent") and not b.get("error_occurred")}
    if pair["absent_cells"]["count"] != len(absent):
        fail("%d absent cells compared of %d" % (pair["absent_cells"]["count"], len(absent)))
    every = {b["run_name"] for b in document["benchmarks"]
             if b["run_name"].endswith("/every") and not b.get("error_occurred")}
    if not every or pair["every_cells"]["count"] != len(every):
        fail("%d every-occurrence cells compared of %d" % (pair["every_cells"]["count"], len(every)))
    for figure in ("median", "p95", "largest", "within_3"):
        if not isinstance(pair["absent_cells"][figure], float):
            fail("no %s of the absent cells' moves" % figure)
    for figure in ("median", "p95", "largest", "within_2", "within_3"):
        if not isinstance(pair["class_ratios"][figure], float):
            fail("no %s of the class ratios' moves" % figure)
    if not pair["class_ratios"]["families"] or not pair["class_ratios"]["worst"]:
        fail("no class ratios by family or worst")
    for target in ("quiet", "loaded"):
        if not isinstance(pair["targets"][target]["met"], bool):
            fail("the %s target is not evaluated" % target)
    with open(os.path.join(out, "agree.txt"), encoding="utf-8") as stream:
        text = stream.read()
    if "quiet-machine target" not in text or "loaded-machine target" not in text:
        fail("agree.txt does not evaluate the targets:\n%s" % text)
    # The marks bmagree reads from each run's summary file are those the terminal printed, in
    # every cell of both runs: the two renderings of the one summary agree.
    bmagree = load_tool(os.path.join(tools, "bmagree"))
    for run in (1, 2):
        recomputed = bmagree.load_run(os.path.join(out, "sweep-%d.json" % run))
        with open(os.path.join(out, "sweep-%d.txt" % run), encoding="utf-8") as stream:
            printed = summary_marks(stream.read(), classes)
        ratios = bmagree.class_ratios(recomputed)
        if len(printed) < len(ratios) * 0.9 or not printed:
            fail("only %d of %d class ratios read from the summary" % (len(printed), len(ratios)))
        for (routine, search, family, m, pattern_set), mark in printed.items():
            ratio = ratios.get((routine, search, (family, m, pattern_set)))
            if ratio is None or bmagree.mark(ratio) != mark:
                fail("sweep %d, %s / %s %s/m%d/%s: the terminal marks '%s', the summary file"
                     " '%s' (%s)" % (run, routine, search, family, m, pattern_set, mark,
                                     ratio and bmagree.mark(ratio), ratio))
    # A run against itself agrees exactly.
    first = os.path.join(out, "sweep-1.json")
    result = run_tool("--format=json", first, first)
    same, = json.loads(result.stdout)["pairs"]
    if result.returncode != 0 or same["class_ratios"]["largest"] != 0 or \
            same["verdicts"]["differ"] != 0 or not same["targets"]["quiet"]["met"]:
        fail("a run against itself does not agree: %s" % result.stdout[:2000])


def main(argv):
    global TOOLS
    if len(argv) < 2:
        fail("usage: bmagree_test.py scripted|real TOOLS [PROGRAM...]")
    mode, TOOLS = argv[0], argv[1]
    if mode == "scripted":
        suite = unittest.defaultTestLoader.loadTestsFromTestCase(Scripted)
        outcome = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
        return 0 if outcome.wasSuccessful() else 1
    if mode == "real" and len(argv) > 2:
        with tempfile.TemporaryDirectory() as work:
            check_real(TOOLS, argv[2:], work)
        return 0
    fail("unknown mode %s" % mode)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
