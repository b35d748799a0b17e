#!/usr/bin/env python3
"""The checks of sweep_test.sh that read what a sweep wrote (its JSON result, its progress line,
its summary) or make what it reads (small corpora). The script runs the program; each check here
is one command of this file:

    sweep_checks.py CHECK ARGUMENTS...

CHECK:
  cells OUT OUT_LIST          (quick) every cell of --quick's families and lengths in the JSON
                              result OUT, measured, no failed check, each counter within its
                              range, the context naming what was measured; OUT_LIST is the
                              JSON of --sweep --list
  progress OUT PROGRESS       (quick) the progress line's states, one a line in PROGRESS, against
                              the rounds and benchmarks of the result OUT
  text-file OUT FILE          (text-file) the result OUT of a sweep of --text FILE names it
  family-name FILE            (text-file) prints the family that --text FILE is named after
  docs OUT SWEEP_MD HELP      (docs) the defaults of docs/sweep.md and of the help text HELP
                              against the result OUT's record, the repetitive texts' sizes
                              against the docs' rule
  filtered SUMMARY            (filtered) the tables of a filtered --summary-only run's output
  make-corpora WORK           (corpora) writes the small corpora and their manifest into WORK
  corpus-cells OUT            (corpora) every corpus cell measured and the corpus named
  text-sizes OUT              (corpora) every cell of --text-sizes measured

A check that fails ends with exit code 1 and says why on standard error. No timing is checked.
"""

import hashlib
import json
import os
import random
import re
import sys


def family_name(path):
    """The family a --text file is named after: its name without the folder, every byte but
    letters, digits, '.', '_' and '-' made '_'."""
    return re.sub(r"[^A-Za-z0-9._-]", "_", os.path.basename(path))


def print_family_name(path):
    print(family_name(path))


def cells(out_json, list_json):
    """Every cell of a --quick sweep measured with no failed check, its counters within their
    range, the context naming what was measured."""
    result = json.load(open(out_json))
    listed = json.load(open(list_json))
    context = result["context"]
    shortest = {row["name"]: row["shortest_pattern"] for row in listed["candidates"]
                if row["kind"] == "routine"}
    quick = ",".join(row["name"] for row in listed["families"] if row["quick"])
    sets = {row["name"]: row["sets"] for row in listed["families"]}
    for key in ("bmcompare.mode", "bmcompare.routines", "bmcompare.chains", "sweep.families",
                "sweep.lengths", "sweep.patterns", "sweep.text_size", "sweep.seed"):
        assert key in context, "context has no " + key
    # The threshold the run's class marks were judged by, which the tools read back.
    assert float(context.get("sweep.slower_than_class", 0)) > 1, "no slower-than-class threshold"
    # The tick's length, which turns the ticks per byte into time for a reader of the record.
    assert float(context.get("machine.tick_ns", 0)) > 0, "no tick length in the record"
    assert context["bmcompare.mode"] == "sweep"
    assert context["bmcompare.routines"] == ",".join(shortest), context["bmcompare.routines"]
    assert context["sweep.families"] == quick, (context["sweep.families"], quick)
    families = context["sweep.families"].split(",")
    lengths = context["sweep.lengths"].split(",")
    for family in families:
        assert "sweep.family." + family in context, "no definition of " + family
    routines = context["bmcompare.routines"].split(",")
    chains = context["bmcompare.chains"].split(",")
    name = re.compile(r"^(.+)/([^/]+)/m([0-9]+)/(found|absent|every)$")
    seen = {}
    for run in result["benchmarks"]:
        assert not run.get("error_occurred"), run["name"] + ": " + run.get("error_message", "")
        if run.get("aggregate_name") != "median":
            continue
        match = name.match(run["run_name"])
        assert match, "benchmark name " + run["run_name"]
        candidate, family, m, pattern_set = match.groups()
        assert family in families and m in lengths, run["run_name"]
        assert candidate not in chains or pattern_set == "absent", run["run_name"]
        low, mid, high = (run["ticks_per_byte_min"], run["ticks_per_byte"],
                          run["ticks_per_byte_max"])
        assert run["ticks"] > 0 and 0 < low and low <= high, run["run_name"]
        assert pattern_set in sets[family], run["run_name"]
        if pattern_set == "every":
            # The every-occurrence cells say how often their patterns occur, in a text of their
            # own.
            assert run["occurrences"] >= 1 and run["text_bytes"] >= int(m), run["run_name"]
        # The spread of the cell's rounds, whose median the figure is.
        round_low, round_high = run["ticks_per_byte_round_min"], run["ticks_per_byte_round_max"]
        assert 0 < round_low <= mid <= round_high and run["ticks_per_byte_cv"] >= 0, run
        seen.setdefault((family, m, pattern_set), set()).add(candidate)
    for family in families:
        for m in lengths:
            # Every found and every-occurrence cell has every routine from its shortest pattern on,
            # but a planted family's patterns of more than half its distance.
            expected = {routine for routine in routines if shortest[routine] <= int(m)}
            for pattern_set in ("found", "every"):
                if pattern_set not in sets[family] or (family.startswith("planted") and
                                                       int(m) > int(family[len("planted"):]) // 2):
                    continue
                found = seen.get((family, m, pattern_set), set())
                assert expected <= found, "%s cell %s m%s lacks %s" % (pattern_set, family, m,
                                                                      expected - found)
            absent = seen.get((family, m, "absent"))
            if absent is not None:
                assert set(chains) <= absent, "absent cell %s m%s lacks a chain" % (family, m)
    # rand2 at m = 2 has no absent pattern: that cell is n/a, never measured.
    if "rand2" in families and "2" in lengths:
        assert ("rand2", "2", "absent") not in seen, "rand2 m2 absent was measured"
    assert any(key[2] == "absent" for key in seen), "no absent cell measured"


def progress(out_json, progress):
    """The progress line in each state it was shown in (PROGRESS, one state a line): while the
    passes measure, the stage and the cell, with an estimate once some of the measuring is
    done; then, while the benchmarks report, out of the number of benchmarks that ran, with no
    estimate."""
    result = json.load(open(out_json))
    ran = {run["run_name"] for run in result["benchmarks"]}
    rounds = int(result["context"]["sweep.rounds"])
    states = open(progress).read().splitlines()
    assert states, "no progress line"
    reporting = False
    for state in states:
        match = re.match(r"bmcompare: (checking cell ([0-9]+) of ([0-9]+)|"
                         r"round ([0-9]+) of ([0-9]+)), [0-9]+ s(, about [0-9]+ s left)?; "
                         r"[^ ]+/m[0-9]+/(found|absent|every) *$", state)
        if match:
            assert not reporting, "a measuring stage after the reports began: " + state
            if match.group(4):
                round, of = int(match.group(4)), int(match.group(5))
                assert of == rounds and 1 <= round <= of, "round %d of %d in a run of %d" % (
                    round, of, rounds)
                assert round == 1 or match.group(6), "no estimate after the first round: " + state
            else:
                assert 1 <= int(match.group(2)) <= int(match.group(3)), state
            continue
        match = re.match(r"bmcompare: ([0-9]+) of ([0-9]+) benchmarks done, [0-9]+ s"
                         r"(, about [0-9]+ s left)?", state)
        assert match, "not a progress line with a total: " + state
        reporting = True
        total, estimate = int(match.group(2)), match.group(3)
        assert total == len(ran), "%d benchmarks ran, the line counts %d: %s" % (
            len(ran), total, state)
        assert estimate is None, "an estimate while the measured benchmarks report: " + state
    assert any(re.match(r"bmcompare: round [2-9]", state) for state in states), (
        "no state after a round")


def text_file(out_json, path):
    """The english cells of a --text FILE sweep search the file, and the context names it as a C
    literal on one line."""
    result = json.load(open(out_json))
    family = family_name(path)
    assert result["context"]["sweep.families"] == family, result["context"]["sweep.families"]
    definition = result["context"]["sweep.family." + family]
    literal = '"' + path.replace('"', '\\"').replace("\n", "\\n") + '"'
    assert definition.startswith("the file " + literal + ", 63 bytes"), definition
    names = {run["run_name"] for run in result["benchmarks"]}
    assert "BMFen/%s/m8/found" % family in names and "BMFen/%s/m8/absent" % family in names, names


def docs_defaults(out_json, sweep_md, help_file):
    """The defaults that docs/sweep.md's table of options and --help give against what the run
    records, and the repetitive texts' size rule as the texts measured have it."""
    result = json.load(open(out_json))
    context = result["context"]
    docs = open(sweep_md, encoding="utf-8").read()
    # The help's defaults ("  --option=VALUE  ... default X", X up to a space, ';' or ':', on the
    # next line where it is too long for this one) against the run's record of what it did.
    help_text = open(help_file, encoding="utf-8").read()
    said = {option: re.search(r"default\s+([^\s;:]+)", text).group(1)
            for option, text in re.findall(r"^  (--[a-z-]+)=[A-Z]+ (.*(?:\n {19}.*)*)", help_text,
                                           re.M)
            if re.search(r"default\s", text)}
    groups = dict(re.findall(r"([a-z]+) \(= ([a-z0-9, -]+?)(?:, fetched[^)]*)?\)",
                             re.sub(r"\s+", " ", help_text)))
    families = []
    for name in said["--families"].split(","):
        families += ([member.strip() for member in groups[name].split(",")] if name in groups
                     else [name])
    assert ",".join(families) == context["sweep.families"], (
        "--help says the families default to %s, the program ran %s" % (
            said["--families"], context["sweep.families"]))
    for option, key in {"--lengths": "sweep.lengths", "--patterns": "sweep.patterns",
                        "--text-size": "sweep.text_size"}.items():
        assert said.get(option) == context[key], "%s: --help says %r, the program records %r" % (
            option, said.get(option), context[key])
    # The table of options: | `--option=VALUE` | default | meaning |
    defaults = dict(re.findall(r"^\| `(--[a-z-]+)=[A-Z]+` \| `?([^|`]*?)`? \|", docs, re.M))
    recorded = {"--seed": "sweep.seed", "--lengths": "sweep.lengths",
                "--patterns": "sweep.patterns", "--text-size": "sweep.text_size"}
    for option, key in recorded.items():
        assert option in defaults, "docs/sweep.md gives no default for " + option
        assert context[key] == defaults[option], (
            "%s: the program records %r, docs/sweep.md says %r" % (option, context[key],
                                                                   defaults[option]))
    # The size rule as the docs write it, min(text size, max(Am, B^E/m)), E in superscript digits.
    rule = re.search(r"`min\(text size, max\(([0-9]+)m, ([0-9]+)([⁰¹²³⁴⁵⁶⁷⁸⁹]+)/m\)\)`",
                     docs)
    assert rule, "docs/sweep.md states no size rule for the repetitive texts"
    superscripts = str.maketrans("⁰¹²³⁴⁵⁶⁷⁸⁹", "0123456789")
    exponent = int(rule.group(3).translate(superscripts))
    least, compares = int(rule.group(1)), int(rule.group(2)) ** exponent
    size = int(context["sweep.text_size"])
    definition = context["sweep.family.repetitive-first"]
    assert "min(%d, max(%dm, %d/m)) bytes" % (size, least, compares) in definition, definition
    measured = {}
    for run in result["benchmarks"]:
        m = int(re.search(r"/m([0-9]+)/", run["run_name"]).group(1))
        # An absent pattern is looked for in the whole text: ticks over ticks per byte is its
        # length.
        measured[m] = round(run["ticks"] / run["ticks_per_byte"])
    assert sorted(measured) == [2, 64, 1024], "cells measured: %s" % sorted(measured)
    for m, n in sorted(measured.items()):
        want = min(size, max(least * m, compares // m))
        assert n == want, (
            "repetitive-first at m = %d: a text of %d bytes, docs/sweep.md says %d" % (m, n, want))


def filtered(summary):
    """A summary cut by --benchmark_filter to BMDor, quick_search and byte_scan, english, m4 and
    m16: each table holds those rows and columns alone."""
    text = open(summary, encoding="utf-8").read()
    head, _, rest = text.partition("Each against the textbook search of its class")
    classes, _, rank = rest.partition("Rank over the")

    def tables(part):
        # Each table: its header line (family, set and the m columns) and its rows' first words.
        found = {}
        for block in part.strip().split("\n\n"):
            lines = block.splitlines()
            if lines and re.match(r"^[a-z0-9-]+, (absent|found) ", lines[0]):
                found[" ".join(lines[0].split())] = [line.split()[0] for line in lines[1:]]
        return found
    assert tables(head) == {"english, absent m4 m16": ["BMDor", "quick_search", "byte_scan"],
                            "english, found m4 m16": ["BMDor", "quick_search"]}, tables(head)
    assert tables(classes) == {"english, absent m4 m16": ["BMDor"],
                               "english, found m4 m16": ["BMDor"]}, tables(classes)
    assert "Where skipping starts" not in text, "a crossover table with no vector search run"
    flat = " ".join(text.split())
    assert "The floor byte_scan is not a search" in flat, "the legend does not name byte_scan alone"


def make_corpora(work):
    """Writes WORK/corpora (dna and prose) with WORK/manifest.tsv, and the dna wrong two ways:
    a byte short in WORK/short, a byte changed in WORK/changed."""
    draws = random.Random(26)
    corpora = {
        "dna": "".join(draws.choice("ACGT") for _ in range(6000)).encode(),
        "prose": b"".join(b"It was the best of times, it was the worst of times, %d.\n" % (i % 37)
                          for i in range(120)),
    }
    for folder in ("corpora", "short"):
        os.mkdir(os.path.join(work, folder))
    with open(os.path.join(work, "manifest.tsv"), "w") as manifest:
        manifest.write("# name\tpackage\tversion\tarchitecture\tbytes\tsha256\twhat\n")
        for name, data in corpora.items():
            open(os.path.join(work, "corpora", name), "wb").write(data)
            manifest.write("\t".join([name, "test-" + name, "1.0-1", "all", str(len(data)),
                                      hashlib.sha256(data).hexdigest(), "the test's " + name])
                           + "\n")
    # The same dna a byte short, and the dna of the right length with one byte changed.
    dna = corpora["dna"]
    open(os.path.join(work, "short", "dna"), "wb").write(dna[:-1])
    os.mkdir(os.path.join(work, "changed"))
    changed = dna[:100] + (b"A" if dna[100:101] != b"A" else b"C") + dna[101:]
    open(os.path.join(work, "changed", "dna"), "wb").write(changed)


def corpus_cells(out_json):
    """Every cell of the dna and prose corpora measured with every answer checked, the corpus
    named with its package and hash in the context."""
    result = json.load(open(out_json))
    context = result["context"]
    assert context["sweep.families"] == "prose,dna", context["sweep.families"]
    definition = context["sweep.family.dna"]
    assert definition.startswith("the test's dna (Debian package test-dna 1.0-1, 6000 bytes, "
                                 "SHA-256 "), definition
    cells = set()
    for run in result["benchmarks"]:
        assert not run.get("error_occurred"), run["name"] + ": " + run.get("error_message", "")
        candidate, family, m, pattern_set = run["run_name"].split("/")
        cells.add((family, m, pattern_set))
    for family in ("prose", "dna"):
        for m in ("m2", "m8", "m32"):
            # 6000 random bases hold every 2-mer: no absent pattern there.
            sets = ("found",) if (family, m) == ("dna", "m2") else ("found", "absent")
            for pattern_set in sets:
                assert (family, m, pattern_set) in cells, (family, m, pattern_set)
    assert ("dna", "m2", "absent") not in cells


def text_sizes(out_json):
    """The corpus cells of --text-sizes=10000,1KiB, each size a cell, and the caches' sizes in the
    context."""
    result = json.load(open(out_json))
    context = result["context"]
    assert context["sweep.text_sizes"] == "1024,10000", context["sweep.text_sizes"]
    for level in ("l1d", "l2", "l3"):
        assert context["machine.cache." + level].isdigit(), level
    cells = set()
    for run in result["benchmarks"]:
        assert not run.get("error_occurred"), run["name"] + ": " + run.get("error_message", "")
        cells.add(run["run_name"].split("/", 1)[1])
    for family in ("prose", "dna"):
        for size in ("1KiB", "10000"):
            for pattern_set in ("found", "absent"):
                assert "%s@%s/m8/%s" % (family, size, pattern_set) in cells, (family, size, cells)


CHECKS = {
    "cells": cells,
    "progress": progress,
    "text-file": text_file,
    "family-name": print_family_name,
    "docs": docs_defaults,
    "filtered": filtered,
    "make-corpora": make_corpora,
    "corpus-cells": corpus_cells,
    "text-sizes": text_sizes,
}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in CHECKS:
        sys.exit("usage: sweep_checks.py CHECK ARGUMENTS... (CHECK: %s)" % ", ".join(CHECKS))
    CHECKS[sys.argv[1]](*sys.argv[2:])
