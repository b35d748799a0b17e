"""bmcompare --counts and bmdiff on counts, on tiny cells (valgrind is slow).

    counts_test.py BMCOMPARE PLANTED_BMCOMPARE BMDIFF

BMCOMPARE is the real program; PLANTED_BMCOMPARE the test build with test::horspool and
test::horspool_planted, the same Horspool search with one instruction more per window
(tests/bench/candidates/bmcompare_planted_candidate.cpp). Counts are exact, so the checks are too.
"""

import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

BMCOMPARE, PLANTED, BMDIFF = sys.argv[1:4]
del sys.argv[1:4]

# A small text of words, and a pattern found late in it and one absent: every window of a
# search is a few instructions, so one more per window is a large share.
TEXT = b"".join(b"%s searched %d times; " % (word, at)
                for at, word in enumerate([b"skip", b"chain", b"window", b"table"] * 40))
FOUND = b"table searched 155"
ABSENT = b"tables searched"


def horspool_windows(text, pattern):
    """The windows the planted candidate's Horspool visits, as it visits them."""
    m = len(pattern)
    shift = {byte: m - 1 - at for at, byte in enumerate(pattern[:-1])}
    window, windows = 0, 0
    while window <= len(text) - m:
        windows += 1
        if text[window:window + m] == pattern:
            break
        window += shift.get(text[window + m - 1], m)
    return windows


class CountedRuns(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.text = os.path.join(cls.folder.name, "text.txt")
        with open(cls.text, "wb") as stream:
            stream.write(TEXT)
        cls.runs = [cls.counted_run("run%d.json" % index) for index in (1, 2)]

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    @classmethod
    def counted_run(cls, name):
        out = os.path.join(cls.folder.name, name)
        done = subprocess.run(
            [PLANTED, "--counts=callgrind", "--summary-only", "--text", cls.text,
             "--pattern", FOUND.decode(), "--pattern", ABSENT.decode(),
             "--benchmark_filter=^(BMFen|test::horspool|test::horspool_planted)/",
             "--benchmark_out=" + out], capture_output=True,
            env=dict(os.environ, TMPDIR=cls.folder.name))
        if done.returncode != 0:
            raise AssertionError("bmcompare --counts failed: %s" % done.stderr.decode())
        with open(out) as stream:
            document = json.load(stream)
        counted = {b["run_name"]: b for b in document["benchmarks"]}
        return out, document["context"], counted

    def test_two_runs_give_equal_counts(self):
        (_, context, first), (_, _, second) = self.runs
        self.assertEqual(context["bmcompare.measure"], "counts")
        self.assertEqual(context["bmcompare.count_backend"], "callgrind")
        self.assertTrue(context["bmcompare.count_backend_version"].startswith("callgrind-"))
        self.assertEqual(sorted(first), sorted(second))
        # The misses too: the counter's own start and pause run inside the counted span, and
        # the scenario mode runs the cells in a random order, so that a line of the span's own
        # code left cold by the cells before would show here as one miss more in one run.
        for name in first:
            for counter in ("instructions", "instructions_per_byte", "l1_misses_per_byte",
                            "ll_misses_per_byte", "estimate"):
                self.assertEqual(first[name][counter], second[name][counter], (name, counter))

    def test_the_planted_instruction_is_counted_once_per_window(self):
        _, _, counted = self.runs[0]
        for cell, pattern in (("p1", FOUND), ("p2", ABSENT)):
            extra = (counted["test::horspool_planted/" + cell]["instructions"] -
                     counted["test::horspool/" + cell]["instructions"])
            self.assertEqual(extra, horspool_windows(TEXT, pattern), cell)

    def bmdiff(self, old, new):
        return subprocess.run([sys.executable, BMDIFF, old, new], capture_output=True, text=True)

    def test_bmdiff_finds_two_runs_identical(self):
        done = self.bmdiff(self.runs[0][0], self.runs[1][0])
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("drift rule of timed runs does not apply", done.stdout)
        self.assertIn("0 changes of", done.stdout)

    def test_bmdiff_reports_the_planted_instruction(self):
        # The planted search's counts as a new version of the plain one.
        path, _, _ = self.runs[0]
        with open(path) as stream:
            document = json.load(stream)
        old, new = dict(document), dict(document)
        old["benchmarks"] = [b for b in document["benchmarks"]
                             if not b["run_name"].startswith("test::horspool_planted/")]
        new["benchmarks"] = []
        for benchmark in document["benchmarks"]:
            if benchmark["run_name"].startswith("test::horspool/"):
                continue
            renamed = dict(benchmark)
            renamed["run_name"] = benchmark["run_name"].replace("_planted", "")
            new["benchmarks"].append(renamed)
        paths = []
        for name, content in (("old.json", old), ("new.json", new)):
            paths.append(os.path.join(self.folder.name, name))
            with open(paths[-1], "w") as stream:
                json.dump(content, stream)
        done = self.bmdiff(*paths)
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        changed = [line.split()[:2] for line in done.stdout.splitlines()
                   if line.startswith("p1 ") or line.startswith("p2 ")]
        self.assertEqual(sorted(changed), [["p1", "test::horspool"], ["p2", "test::horspool"]])


    def test_bmdiff_reports_any_change_of_the_instructions_alone(self):
        # One candidate's count in one cell moved, in a copy of a run: by the least a count can
        # move (one instruction in one of the cell's calls) and by half a percent, each reported
        # alone; the estimate alone moved (its misses), not judged; against two rounds.
        path, _, counted = self.runs[0]
        with open(path) as stream:
            document = json.load(stream)
        target = "BMFen/p1"
        instructions = counted[target]["instructions"]
        def changed(name, counter, value):
            document_changed = copy.deepcopy(document)
            for benchmark in document_changed["benchmarks"]:
                if benchmark["run_name"] == target:
                    benchmark[counter] = value
            changed_path = os.path.join(self.folder.name, name)
            with open(changed_path, "w") as stream:
                json.dump(document_changed, stream)
            return changed_path

        one_more = changed("one-more.json", "instructions", instructions + 1)
        # Two runs a side: a count that differs between them (an allocator's path) is not
        # judged, however far the other side's lies; counts equal in both runs are.
        two_more = changed("two-more.json", "instructions", instructions + 2)
        cases = [("one instruction", path, one_more, 1),
                 ("half a percent", path,
                  changed("half.json", "instructions", instructions * 1.005), 1),
                 ("the estimate alone", path,
                  changed("estimate.json", "estimate", counted[target]["estimate"] * 1.1), 0),
                 ("two steady runs a side", path + "," + path, one_more + "," + one_more, 1),
                 ("a count that moved between one side's runs", path + "," + one_more,
                  two_more, 0)]
        for what, old, new, status in cases:
            with self.subTest(what):
                done = self.bmdiff(old, new)
                self.assertEqual("," in old and not status,
                                 "moved between the runs of one side, not judged: p1 BMFen"
                                 in done.stdout, done.stdout)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                listed = [line.split()[:2] for line in done.stdout.splitlines()
                          if line.startswith("p1 ") or line.startswith("p2 ")]
                self.assertEqual(listed, [["p1", "BMFen"]] if status else [], done.stdout)


class Guard(unittest.TestCase):
    def test_the_guard_reports_a_count_that_moved(self):
        guard = os.path.join(os.path.dirname(BMDIFF), "counted-guard")
        record = os.path.join(os.path.dirname(BMDIFF), os.pardir, "bench", "counted_guard.tsv")
        with tempfile.TemporaryDirectory() as folder:
            altered = os.path.join(folder, "record.tsv")
            with open(record) as source, open(altered, "w") as target:
                for line in source:
                    if line.startswith("BMFen/middle\t"):
                        line = "BMFen/middle\t%.2f\n" % (float(line.split("\t")[1]) + 1)
                    target.write(line)
            done = subprocess.run([sys.executable, guard, "check", BMCOMPARE, altered],
                                  capture_output=True, text=True)
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        moved = [line.split()[0] for line in done.stdout.splitlines()
                 if not line.startswith("counted-guard")]
        self.assertEqual(moved, ["BMFen/middle"])


class Refusals(unittest.TestCase):
    """Each refusal: one line on standard error, nothing on standard output, exit code 2."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def refused(self, command, env=None):
        done = subprocess.run(command, capture_output=True, text=True,
                              env=dict(os.environ, **(env or {})))
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(done.stdout, "")
        lines = [line for line in done.stderr.splitlines() if not line.startswith("--")]
        self.assertEqual(len(lines), 1, done.stderr)
        return lines[0]

    def test_each_refusal_says_why_in_one_line(self):
        cases = [
            ([BMCOMPARE, "--counts=ticks"], None,
             "bmcompare: --counts takes auto, perf or callgrind, not 'ticks'"),
            ([BMCOMPARE, "--counts=callgrind"], {"PATH": "/nonexistent"},
             "valgrind is not installed"),
            (["valgrind", "--tool=none", "-q", BMCOMPARE, "--counts"], None,
             "not running under callgrind with the options it needs"),
            # Collection on from the start: the counts would hold the whole program.
            (["valgrind", "--tool=callgrind", "-q", "--cache-sim=yes",
              "--callgrind-out-file=%s/bmcompare-callgrind.%%p" % self.folder.name, BMCOMPARE,
              "--counts"], None, "collected outside the counted spans"),
        ]
        for command, env, expected in cases:
            with self.subTest(command=command):
                line = self.refused(command, dict(env or {}, TMPDIR=self.folder.name))
                self.assertIn(expected, line)
                self.assertTrue(line.startswith("bmcompare: --counts"), line)

    def test_without_processor_counters_auto_gives_the_command(self):
        done = subprocess.run([BMCOMPARE, "--counts", "--summary-only"], capture_output=True,
                              text=True)
        if done.returncode == 0:
            self.skipTest("this machine's kernel exposes the processor's counters")
        line = self.refused([BMCOMPARE, "--counts", "--summary-only"])
        command = line[line.index("valgrind --tool=callgrind"):]
        self.assertTrue(command.endswith("bmcompare --counts --summary-only"), command)


if __name__ == "__main__":
    unittest.main()
