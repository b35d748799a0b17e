"""bmcompare's windows counter as a user reads it: on a small text where Horspool's moves and
Quick Search's visit different numbers of windows, each textbook search and each skip chain must
report its own rule's count. Fails when the counters of the two rules are swapped, are all 1,
or count past the occurrence. No timing is checked.

    bmcompare_windows_test.py PROGRAM...   (PROGRAM with its emulator, if any)
"""
import json
import os
import subprocess
import sys
import tempfile

TEXT = b"ccccccccaaaaaaaa"

# Per pattern, whether TEXT holds it, and the windows each rule's search compares on TEXT, counted
# by hand from the tables: Horspool's moves by the window's last byte, Quick Search's by the byte
# past the window.
#   "abc" absent: Horspool 0, 3, 6, 8, 10, 12; Quick Search 0 to 5, 8, 11.
#   "ab" absent: Horspool 0 to 6 by twos, then 8 to 14; Quick Search 0, 3, 6, then 8 to 14 by twos.
#   "ca" at 7: Horspool 0 to 7; Quick Search 0, 2, 4, 6, 7 (the count ends at the occurrence).
PATTERNS = [("abc", False, 6, 8), ("ab", False, 11, 7), ("ca", True, 8, 5)]

# Per rule, in PATTERNS' order of counts: its textbook search and its skip chain, which makes the
# same moves and runs only where the pattern is absent.
RULES = [("horspool", "skip_chain_horspool"), ("quick_search", "skip_chain_quick_search")]


def main():
    program = sys.argv[1:]
    with tempfile.TemporaryDirectory() as work:
        text = os.path.join(work, "text")
        with open(text, "wb") as out:
            out.write(TEXT)
        command = program + ["--text", text]
        for pattern, *_ in PATTERNS:
            command += ["--pattern", pattern]
        candidates = [name for rule in RULES for name in rule]
        command += ["--benchmark_min_time=0.001", "--benchmark_repetitions=1",
                    "--benchmark_filter=" + "|".join(candidates), "--benchmark_format=json"]
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    if run.returncode != 0:
        sys.exit(f"FAIL: exit code {run.returncode}: {run.stderr.decode(errors='replace')}")
    # The JSON is followed by the summary on standard output.
    report, _ = json.JSONDecoder().raw_decode(run.stdout.decode())
    windows = {b["name"]: b.get("windows") for b in report["benchmarks"]}
    failures = []
    for index, (pattern, found, *counts) in enumerate(PATTERNS, start=1):
        for (search, chain), expected in zip(RULES, counts):
            for name in (search,) if found else (search, chain):
                cell = f"{name}/p{index}"
                if windows.get(cell) != expected:
                    failures.append(f"{cell} (pattern {pattern!r}): windows {windows.get(cell)},"
                                    f" want {expected}")
    if failures:
        sys.exit("FAIL: " + "; ".join(failures))
    print(f"bmcompare windows: {len(windows)} cells, each with its own rule's count")


if __name__ == "__main__":
    main()
