"""tools/bmplot: how it reads bmcompare's JSON files, and the figures it draws, read back.

    bmplot_test.py reading TOOL
        the choice of counters (the median over the mean and the single runs), the modes, the
        skip chains found by name, and the refusals of bad input: one line on standard error and
        a non-zero exit code
    bmplot_test.py synthetic TOOL
        a sweep file written here to the JSON contract: three families, both sets, repetitions
        with aggregates, a failed cell and an n/a cell; its figures drawn and read back
    bmplot_test.py sizes TOOL
        a sweep file with a text-size axis (families NAME@SIZE) and a family without one: a
        figure by text size for the sized family alone, a panel per m, a line per candidate with
        a vertex per size, the cache sizes of the context marked
    bmplot_test.py scenarios TOOL PROGRAM...
        a short default bmcompare run, its bar figure drawn and read back
    bmplot_test.py sweep TOOL PROGRAM...
        bmcompare --sweep --quick, its figures drawn and read back

The figures are read back from the SVG, where bmplot gives every panel, line, band, bar, title
and axis label an id: one line per candidate per family and set, each with a vertex per pattern
length, the routines' bands, the chains dashed, the axis labels and the family in each title.
No figure is checked for how fast anything was.
"""

import importlib.machinery
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import types
import unittest
import xml.etree.ElementTree as ElementTree

ROUTINES = ["BMBinS", "BMB2", "BMDor", "BMFen"]
SWEEP_NAME = re.compile(r"^(.+)/([^/]+)/m([0-9]+)/(found|absent)$")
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

    def test_sweep_names_and_candidate_roles(self):
        counters = dict(ticks=1.0, ticks_per_byte=0.5)
        benchmarks = [entry("quick_search/rand4/m8/absent", **counters),
                      entry("BMFen/rand4/m8/absent", **counters),
                      entry("skip_chain_horspool/rand4/m8/absent", **counters),
                      entry("std::bmh_prebuilt/repetitive-first/m1024/found", **counters),
                      entry("BMBinS/rand4/m8/found", **counters)]
        # Without the context keys: the mode from the names, the chains from their prefix.
        results = self.bmplot.parse_results({"context": {}, "benchmarks": benchmarks})
        self.assertEqual(results.mode, "sweep")
        self.assertIn(("std::bmh_prebuilt", "repetitive-first", 1024, "found"), results.cells)
        self.assertEqual(results.routines, ["BMBinS", "BMFen"])
        self.assertEqual(results.chains, ["skip_chain_horspool"])
        self.assertEqual(results.candidates()[:2], ["BMBinS", "BMFen"])
        # With them: the context decides, and names only what the file holds.
        context = {"bmcompare.mode": "sweep", "bmcompare.routines": "BMFen,BMBinS,BMB2",
                   "bmcompare.chains": "quick_search,skip_chain_absent"}
        results = self.bmplot.parse_results({"context": context, "benchmarks": benchmarks})
        self.assertEqual(results.routines, ["BMFen", "BMBinS"])
        self.assertEqual(results.chains, ["quick_search"])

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
                ([good, "--out", out, "--frobnicate"], 2, r"--frobnicate"),
            ]
            for arguments, status, pattern in cases:
                with self.subTest(" ".join(arguments)):
                    result = run_tool(Reading.tool, *arguments)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                    self.assertRegex(result.stderr, r"^bmplot: .*" + pattern)
                    self.assertEqual(result.stdout, "")
            self.assertFalse(os.path.exists(out), "a refused run wrote its output folder")


# ---------------------------------------------------------------------------------------------
# The figures, read back


def fail(message):
    sys.stderr.write("FAIL: %s\n" % message)
    sys.exit(1)


def drawn_cells(document):
    """Per benchmark name that did not fail, its parts: what the figures must show."""
    names = []
    for record in document["benchmarks"]:
        if record.get("error_occurred") or record.get("skipped"):
            continue
        name = record.get("run_name", record["name"])
        if name not in names:
            names.append(name)
    return names


def check_png(path):
    with open(path, "rb") as stream:
        head = stream.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        fail("%s is not a PNG file" % path)
    width, height = struct.unpack(">II", head[16:24])
    if width < 400 or height < 300:
        fail("%s is %dx%d pixels" % (path, width, height))


def read_svg(path):
    """The figure's elements by id, failing on an id given twice."""
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        fail("%s cannot be read as SVG: %s" % (path, error))
    elements = {}
    for element in root.iter():
        gid = element.get("id")
        if gid is None:
            continue
        if gid in elements:
            fail("%s: id %s given twice" % (path, gid))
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


def stroke(element, key):
    path = element.find(SVG + "path")
    match = re.search(r"(?:^|;)\s*%s:\s*([^;]+)" % key, path.get("style", "") if path is not None
                      else "")
    return match.group(1).strip() if match else None


def check_sweep_figures(document, out):
    expected = {}
    for name in drawn_cells(document):
        match = SWEEP_NAME.match(name)
        if not match:
            fail("the sweep wrote a benchmark named %s" % name)
        candidate, family, length, pattern_set = match.groups()
        expected.setdefault(family, {}).setdefault(pattern_set, {}) \
                .setdefault(candidate, set()).add(int(length))
    if not expected:
        fail("the sweep file holds no cell to draw")
    figures = sorted(name for name in os.listdir(out) if name.endswith(".svg"))
    wanted = sorted("sweep-%s.svg" % family for family in expected)
    if figures != wanted:
        fail("figures %s, expected one per family: %s" % (figures, wanted))
    # The floors bmcompare names in the run's context are drawn dashed, the searches solid.
    floors = set(filter(None, document.get("context", {}).get("bmcompare.chains", "").split(",")))
    chains = [c for c in {c for f in expected.values() for s in f.values() for c in s}
              if c in floors]
    if not chains:
        fail("the sweep has no skip chain to see dashed")
    for family, sets in expected.items():
        path = os.path.join(out, "sweep-%s.svg" % family)
        check_png(path[:-4] + ".png")
        elements = read_svg(path)
        title = text_of(elements, "title", path)
        if family not in title.split(":")[0]:
            fail("%s: the title '%s' does not name the family %s" % (path, title, family))
        if text_of(elements, "ylabel", path) != "ticks per byte":
            fail("%s: y axis label '%s'" % (path, text_of(elements, "ylabel", path)))
        for pattern_set, candidates in sets.items():
            panel = elements.get("panel:" + pattern_set)
            if panel is None:
                fail("%s has no panel for the %s patterns" % (path, pattern_set))
            label = text_of(elements, "xlabel:" + pattern_set, path)
            if label != "pattern length m (bytes)":
                fail("%s: %s x axis label '%s'" % (path, pattern_set, label))
            drawn = {}
            for element in panel.iter():
                gid = element.get("id", "")
                if gid.startswith("series:"):
                    drawn[gid.split(":", 2)[2]] = element
            if sorted(drawn) != sorted(candidates):
                fail("%s, %s: lines for %s, expected one for each of %s"
                     % (path, pattern_set, sorted(drawn), sorted(candidates)))
            widths = {}
            for candidate, lengths in candidates.items():
                line = drawn[candidate]
                if vertices(line) != len(lengths):
                    fail("%s, %s: the line of %s has %d points for %d pattern lengths"
                         % (path, pattern_set, candidate, vertices(line), len(lengths)))
                dashed = stroke(line, "stroke-dasharray") not in (None, "none")
                if dashed != (candidate in floors):
                    fail("%s, %s: the line of %s is %sdashed" % (path, pattern_set, candidate,
                                                                 "" if dashed else "not "))
                widths[candidate] = float(stroke(line, "stroke-width") or 1)
                band = "band:%s:%s" % (pattern_set, candidate)
                if candidate in ROUTINES and band not in elements:
                    fail("%s, %s: %s has no min-max band" % (path, pattern_set, candidate))
            routine_widths = [w for c, w in widths.items() if c in ROUTINES]
            other_widths = [w for c, w in widths.items() if c not in ROUTINES]
            if routine_widths and other_widths and min(routine_widths) <= max(other_widths):
                fail("%s, %s: the routines' lines are no bolder than the others"
                     % (path, pattern_set))
    print("bmplot: %d sweep figures read back, every line, label and title in place"
          % len(expected))


def check_scenario_figure(document, out):
    expected = set()
    for name in drawn_cells(document):
        candidate, _, scenario = name.rpartition("/")
        expected.add((scenario, candidate))
    path = os.path.join(out, "scenarios.svg")
    if sorted(os.listdir(out)) != ["scenarios.png", "scenarios.svg"]:
        fail("figures %s, expected scenarios.svg and .png" % sorted(os.listdir(out)))
    check_png(path[:-4] + ".png")
    elements = read_svg(path)
    bars = set()
    for gid, element in elements.items():
        if gid.startswith("bar:"):
            scenario, candidate = gid.split(":", 2)[1:]
            if vertices(element) < 4:
                fail("%s: the bar of %s in %s is not drawn" % (path, candidate, scenario))
            bars.add((scenario, candidate))
    if bars != expected:
        fail("%s: bars missing %s, unexpected %s" % (path, sorted(expected - bars),
                                                     sorted(bars - expected)))
    if "scenarios" not in text_of(elements, "title", path):
        fail("%s: the title does not say scenarios" % path)
    if text_of(elements, "xlabel:scenarios", path) != "scenario":
        fail("%s: x axis label '%s'" % (path, text_of(elements, "xlabel:scenarios", path)))
    if text_of(elements, "ylabel", path) != "ticks per call":
        fail("%s: y axis label '%s'" % (path, text_of(elements, "ylabel", path)))
    print("bmplot: the scenario figure read back, %d bars in place" % len(bars))


def draw(tool, document_path, out):
    result = run_tool(tool, document_path, "--out", out)
    if result.returncode != 0:
        fail("bmplot exit code %d: %s" % (result.returncode, result.stderr))
    return result


def synthetic_sweep():
    """A sweep file as bmcompare writes one: every cell with three repetitions and their
    aggregates, the chains only where the patterns are absent, rand2 with no absent pattern of
    length 2, and one candidate whose check failed in one cell."""
    families = {"english": "bmbench's corpus", "rand2": "uniform random bytes over 2 letters",
                "repetitive-first": "one byte repeated; patterns differ in their first byte"}
    candidates = ROUTINES + ["horspool", "quick_search", "skip_chain_horspool",
                             "skip_chain_quick_search", "std::bmh_prebuilt", "memmem"]
    lengths = [2, 4, 8, 16]
    benchmarks = []
    for family in families:
        for length in lengths:
            for pattern_set in ("found", "absent"):
                if family == "rand2" and length == 2 and pattern_set == "absent":
                    continue
                for index, candidate in enumerate(candidates):
                    if candidate.startswith("skip_chain_") and pattern_set == "found":
                        continue
                    name = "%s/%s/m%d/%s" % (candidate, family, length, pattern_set)
                    if name == "BMDor/english/m8/found":
                        benchmarks.append({"name": name, "run_name": name,
                                           "run_type": "iteration", "error_occurred": True,
                                           "error_message": "BMDor: wrong answer"})
                        continue
                    value = (1.0 + index) / length
                    counters = dict(ticks=value * 1e6, ticks_per_byte=value,
                                    ticks_per_byte_min=value * 0.8, ticks_per_byte_max=value * 1.5)
                    for repetition in range(3):
                        benchmarks.append(entry(name, repetition_index=repetition, **counters))
                    for which in ("mean", "median", "stddev", "cv"):
                        benchmarks.append(aggregate(name, which, **counters))
    context = {"date": "2026-12-22T10:00:00+00:00", "host_name": "test", "bmcompare.mode": "sweep",
               "bmcompare.routines": ",".join(ROUTINES),
               "bmcompare.chains": "skip_chain_horspool,skip_chain_quick_search",
               "sweep.families": ",".join(families), "sweep.lengths": "2,4,8,16",
               "sweep.patterns": "5", "sweep.text_size": "4096", "sweep.seed": "1"}
    for family, definition in families.items():
        context["sweep.family." + family] = definition
    return {"context": context, "benchmarks": benchmarks}


SIZES = {"16KiB": 1 << 14, "4MiB": 1 << 22, "64MiB": 1 << 26}


def sized_sweep():
    candidates = ROUTINES + ["horspool", "memmem"]
    benchmarks = []
    families = ["dna@" + size for size in SIZES] + ["rand4"]
    for family in families:
        for length in (4, 16):
            for pattern_set in ("found", "absent"):
                for index, candidate in enumerate(candidates):
                    name = "%s/%s/m%d/%s" % (candidate, family, length, pattern_set)
                    value = (1.0 + index) / length
                    benchmarks.append(entry(name, ticks=value * 1e6, ticks_per_byte=value))
    context = {"bmcompare.mode": "sweep", "bmcompare.routines": ",".join(ROUTINES),
               "bmcompare.chains": "", "sweep.families": ",".join(families),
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
    for length in (4, 16):
        panel = elements.get("panel:m%d" % length)
        if panel is None:
            fail("%s has no panel for m = %d" % (path, length))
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


def run_bmcompare(program, work, arguments):
    # A name relative to the working folder, which an emulated Windows program opens as well.
    command = program + arguments + ["--benchmark_out=run.json", "--benchmark_out_format=json"]
    result = subprocess.run(command, cwd=work, capture_output=True, text=True)
    if result.returncode != 0:
        fail("%s: exit code %d: %s" % (" ".join(command), result.returncode, result.stderr[-2000:]))
    path = os.path.join(work, "run.json")
    with open(path, encoding="utf-8") as stream:
        return path, json.load(stream)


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
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "figures")
        if mode == "synthetic":
            document = synthetic_sweep()
            path = os.path.join(work, "sweep.json")
            with open(path, "w", encoding="utf-8") as stream:
                json.dump(document, stream)
            result = draw(tool, path, out)
            if "BMDor/english/m8/found failed" not in result.stderr:
                fail("no warning of the failed cell: '%s'" % result.stderr)
            check_sweep_figures(document, out)
            # The failed cell is a gap in its line, not a segment drawn across it.
            line = read_svg(os.path.join(out, "sweep-english.svg"))["series:found:BMDor"]
            if line.find(SVG + "path").get("d").count("M") != 2:
                fail("the line of BMDor is drawn across its failed cell at m = 8")
        elif mode == "sizes":
            document, candidates = sized_sweep()
            path = os.path.join(work, "sizes.json")
            with open(path, "w", encoding="utf-8") as stream:
                json.dump(document, stream)
            draw(tool, path, out)
            check_size_figures(out, candidates)
        elif mode == "scenarios":
            path, document = run_bmcompare(program, work, [
                "--benchmark_min_time=0.001", "--benchmark_repetitions=2"])
            draw(tool, path, out)
            check_scenario_figure(document, out)
        elif mode == "sweep":
            path, document = run_bmcompare(program, work, ["--sweep", "--quick"])
            draw(tool, path, out)
            check_sweep_figures(document, out)
        else:
            fail("unknown mode %s" % mode)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
