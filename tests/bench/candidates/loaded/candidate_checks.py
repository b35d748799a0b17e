#!/usr/bin/env python3
"""The checks of candidate_test.sh that read what a run with loaded searchers wrote (its JSON
result). The script runs the program; each check here is one command of this file:

    candidate_checks.py CHECK ARGUMENTS...

CHECK:
  ran OUT NAME...                  no benchmark of the JSON result OUT failed, and every run name
                                   NAME is there
  example-record OUT LIBRARY       (example-sweep) the context names the loaded example LIBRARY
                                   by its file, size and SHA-256 and lists it, of the kind
                                   "loaded"; it ran in exactly the cells where BMDor ran
  left-out OUT FAULTY              (faults) the example passed its proof, FAULTY did not; every
                                   scenario timed the example and failed FAULTY's cell as left out
  failed-while-timed OUT FAULTY    (timed-faults) FAULTY passed its proof; the result's last
                                   benchmark is FAULTY's, failed with its own message

A check that fails ends with exit code 1 and says why on standard error. No timing is checked.
"""

import hashlib
import json
import os
import re
import sys

SCENARIOS = ("beginning", "middle", "end", "not_found")


def read(path):
    with open(path) as file:
        return json.load(file)


def ran(out_json, *expected):
    result = read(out_json)
    names = set()
    for run in result["benchmarks"]:
        assert not run.get("error_occurred"), run["name"] + ": " + run.get("error_message", "")
        names.add(run["run_name"])
    missing = set(expected) - names
    assert not missing, "not run: %s" % sorted(missing)


def example_record(out_json, path):
    result = read(out_json)
    context = result["context"]
    literal = '"' + path.replace("\\", "\\\\").replace('"', '\\"') + '"'
    with open(path, "rb") as library:
        digest = hashlib.sha256(library.read()).hexdigest()
    expected = {
        "bmcompare.loaded.plain_scan.file": literal,
        "bmcompare.loaded.plain_scan.bytes": str(os.path.getsize(path)),
        "bmcompare.loaded.plain_scan.sha256": digest,
    }
    wrong = {key: (context.get(key), value) for key, value in expected.items()
             if context.get(key) != value}
    assert not wrong, "context (found, expected): %s" % wrong
    assert "plain_scan=loaded" in context["bmcompare.kinds"].split(","), context["bmcompare.kinds"]
    assert context["bmcompare.candidates"].split(",")[-1] == "plain_scan", \
        context["bmcompare.candidates"]
    cells = {}
    name = re.compile(r"^(.+)/([^/]+/m[0-9]+/(found|absent|every))$")
    for run in result["benchmarks"]:
        assert not run.get("error_occurred"), run["name"] + ": " + run.get("error_message", "")
        candidate, cell, _ = name.match(run["run_name"]).groups()
        cells.setdefault(candidate, set()).add(cell)
    assert cells["plain_scan"] == cells["BMDor"], "plain_scan ran in %s, BMDor in %s" % (
        sorted(cells["plain_scan"]), sorted(cells["BMDor"]))
    assert any(cell.endswith("absent") for cell in cells["plain_scan"]), "no absent cell"


def left_out(out_json, faulty):
    result = read(out_json)
    context = result["context"]
    assert context["bmcompare.loaded.plain_scan.proof"].startswith("passed: "), context
    assert not context["bmcompare.loaded.%s.proof" % faulty].startswith("passed"), context
    runs = {run["run_name"]: run for run in result["benchmarks"]}
    for scenario in SCENARIOS:
        assert "ticks" in runs["plain_scan/" + scenario], runs["plain_scan/" + scenario]
        error = runs["%s/%s" % (faulty, scenario)].get("error_message", "")
        assert ": left out, its proof found " in error, error


def failed_while_timed(out_json, faulty):
    result = read(out_json)
    assert result["context"]["bmcompare.loaded.%s.proof" % faulty].startswith("passed"), \
        result["context"]
    last = result["benchmarks"][-1]
    assert last["name"].startswith(faulty + "/") and last["error_occurred"], last
    assert "failed" not in last["error_message"] and faulty in last["error_message"], last


CHECKS = {
    "ran": ran,
    "example-record": example_record,
    "left-out": left_out,
    "failed-while-timed": failed_while_timed,
}


def main(argv):
    if len(argv) < 2 or argv[1] not in CHECKS:
        sys.exit("usage: candidate_checks.py {%s} ARGUMENTS..." % ",".join(CHECKS))
    try:
        CHECKS[argv[1]](*argv[2:])
    except AssertionError as error:
        sys.exit("%s: %s" % (argv[1], error))


if __name__ == "__main__":
    main(sys.argv)
