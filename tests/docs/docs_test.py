#!/usr/bin/env python3
"""The commands of a markdown file, run as its reader would run them; their shown output checked.

    docs_test.py SOURCE_DIR PRESET BUILD_TREE FILE.md
    docs_test.py SOURCE_DIR PRESET BUILD_TREE --command COMMAND   (one command, for a look)
    docs_test.py SOURCE_DIR PRESET BUILD_TREE --self-check        (the test on known pages)

Every fenced block of FILE.md is one of:
  ```sh          commands, one a line (a trailing backslash continues one), each run by bash from
                 a copy of the repository's root; "#" starts a comment, as in the shell
  any other      shown output, or text that no command prints: it needs a marker
A marker is an HTML comment on the lines right before the block's opening fence (a reader of
the rendered page does not see it):
  <!-- doc-test: not run: REASON -->             the block is not run (a listing, minutes, a
                                                 terminal); REASON says why, and is required
  <!-- doc-test: not run "PREFIX": REASON -->     only the block's commands that begin with PREFIX
  <!-- doc-test: output of "COMMAND" -->         the block is COMMAND's whole standard output
  <!-- doc-test: lines of "COMMAND" -->          each line of the block is a line of it, in order
  <!-- doc-test: file "NAME" -->                 the block is written to the file NAME, for the
                                                 commands after it (a program the docs build)
  <!-- doc-test: exit N "PREFIX": REASON -->     commands beginning with PREFIX exit with N (else 0);
                                                 "exit 0 or 1" allows either
A block with no marker that is not ```sh fails the test, so a new block is either run or says
why not.

Where a command runs. The copy of the root holds a link to every entry of SOURCE_DIR but
build/, and build/PRESET links to BUILD_TREE: the tree this suite built, where nothing else is
built, seen as a fresh clone's. Outputs (sweep.json, page/) stay in the copy, which is removed
afterwards. A command runs in the suite of the preset whose tree it names (build/NAME/ or
--preset NAME); one that names none runs where the other commands of its paragraph (the lines
between blank lines) run, else in the release suite. The others are listed as left to their
suite. Standard input is empty (bmbench starts and ends at the end of its input as at ENTER);
standard output is the one compared.

What differs from a reader's shell, so that a doc test takes seconds, not minutes, on any
machine, and changes no build tree:
  - `cmake --workflow` fails: it builds and runs whole suites, so it must be marked not run;
  - `cmake --preset NAME` checks that the preset exists: the tree is configured already;
  - `cmake --build --preset NAME --target T...` checks that each T is a target of the tree;
  - `taskset -c CORES` pins only where this machine has those cores;
  - bmcompare runs shortened where the command does not say otherwise: a sweep with --quick
    on english alone, the scenario mode with 3 repetitions of 0.002 s (SHORT_SWEEP,
    SHORT_SCENARIOS). Every option of the command is still given, and a summary has the same
    rows and lines.

Shown output is compared with the numbers masked: every number (1,234 or 0.87 or 12.7) reads as
N, as does a literal N; the marks after a ratio (~ ? ! *) are dropped, a bar of #s is one #, a
candidate/scenario in parentheses after a percentage is masked, and runs of spaces are one space.
"""

import difflib
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

COMMAND_TIMEOUT = 240
MARKER = re.compile(r"^<!--\s*doc-test:\s*(.*?)\s*-->\s*$")
FENCE = re.compile(r"^```(\S*)\s*$")


class Block:
    def __init__(self, path, line, language, lines, markers):
        self.where = "%s:%d" % (path, line)
        self.language = language
        self.lines = lines
        self.markers = markers


def read_blocks(path):
    """Every fenced block of the file with the markers right above it."""
    text = open(path, encoding="utf-8").read().split("\n")
    blocks = []
    index = 0
    while index < len(text):
        fence = FENCE.match(text[index])
        if not fence:
            index += 1
            continue
        markers = []
        above = index - 1
        while above >= 0 and MARKER.match(text[above]):
            markers.insert(0, MARKER.match(text[above]).group(1))
            above -= 1
        end = index + 1
        while end < len(text) and not text[end].startswith("```"):
            end += 1
        blocks.append(Block(os.path.basename(path), index + 1, fence.group(1),
                            text[index + 1:end], markers))
        index = end + 1
    return blocks


def quoted_argument(marker, keyword):
    """'keyword "ARG": REST' -> (ARG, REST); 'keyword: REST' -> (None, REST); else None."""
    match = re.match(re.escape(keyword) + r'(?:\s+"((?:[^"\\]|\\.)*)")?\s*(?::\s*(.*))?$', marker)
    if not match:
        return None
    argument = match.group(1)
    return (argument.replace('\\"', '"') if argument is not None else None, match.group(2) or "")


def commands_of(block):
    """(paragraph number, command) for each command of a ```sh block."""
    commands = []
    paragraph = 0
    pending = ""
    for line in block.lines:
        if line.strip() == "" and not pending:
            paragraph += 1
            continue
        if line.rstrip().endswith("\\"):
            pending += line.rstrip()[:-1] + " "
            continue
        command = (pending + line).strip()
        pending = ""
        if command and not command.startswith("#"):
            commands.append((paragraph, command))
    return commands


def presets_named(command, preset_names):
    named = set(re.findall(r"(?:^|[\s\"'=/])build/([A-Za-z0-9_-]+)", command))
    named |= set(re.findall(r"--preset[= ]([A-Za-z0-9_-]+)", command))
    return named & preset_names


def mask(text):
    lines = []
    for line in text.split("\n"):
        line = re.sub(r"(?<![A-Za-z0-9_])\d[\d,]*(?:\.\d+)?", "N", line)
        line = re.sub(r"(?<![A-Za-z0-9_])N(?![A-Za-z0-9_])", "N", line)
        line = re.sub(r"(Nx)[~?!*]+", r"\1", line)
        line = re.sub(r"#+>?", "#", line)
        line = re.sub(r"(N%) \([^)]*\)", r"\1 (...)", line)
        line = re.sub(r" +", " ", line).rstrip()
        lines.append(line)
    while lines and lines[-1] == "":
        lines.pop()
    while lines and lines[0] == "":
        lines.pop(0)
    return lines


# What a shortened bmcompare adds, each option only where the command does not give it.
SHORT_SWEEP = ["--quick", "--families=english"]
SHORT_SCENARIOS = ["--benchmark_repetitions=3", "--benchmark_min_time=0.002"]


def shortened(command):
    """The command with bmcompare's long defaults cut, every bmcompare call in it."""
    def shorten(match):
        unquoted = re.sub(r"'[^']*'|\"(?:[^\"\\]|\\.)*\"", "''", command[match.end():])
        own = re.split(r"\||&&|;", unquoted)[0]
        extra = SHORT_SWEEP if "--sweep" in own else SHORT_SCENARIOS
        return match.group(0) + "".join(" " + option for option in extra
                                        if option.split("=")[0] not in own)
    return re.sub(r"(?<=/)bmcompare(?:\.exe)?(?=\s|$)", shorten, command)


PRELUDE = r"""
doc_test_tree=%(tree)s
doc_test_preset=%(preset)s
cmake() {
  if [ "${1-}" = --workflow ]; then
    echo "doc test: a workflow builds and runs whole suites: mark it not run" >&2; return 1
  fi
  if [ "${1-}" = --preset ]; then
    if ! grep -q "\"name\": \"$2\"" CMakePresets.json; then
      echo "doc test: no preset $2 in CMakePresets.json" >&2; return 1
    fi
    return 0
  fi
  if [ "${1-}" = --build ] && [ "${2-}" = --preset ]; then
    shift 3
    local targets
    targets=$(command cmake --build "$doc_test_tree" --target help 2>/dev/null)
    while [ $# -gt 0 ]; do
      if [ "$1" = --target ]; then
        shift
        while [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; do
          if ! grep -qx "\.\.\. $1" <<<"$targets"; then
            echo "doc test: no target $1 in the $doc_test_preset tree" >&2; return 1
          fi
          shift
        done
      else
        shift
      fi
    done
    return 0
  fi
  command cmake "$@"
}
taskset() {
  if [ "${1-}" = -c ] && ! command taskset -c "$2" true 2>/dev/null; then
    shift 2
    "$@"
    return
  fi
  command taskset "$@"
}
"""


class Session:
    """A copy of the repository's root for one markdown file, and the commands run in it."""

    def __init__(self, source, preset, tree):
        self.root = tempfile.mkdtemp(prefix="bmbench-doc-test-")
        for entry in os.listdir(source):
            if entry not in ("build", ".git"):
                os.symlink(os.path.join(source, entry), os.path.join(self.root, entry))
        os.makedirs(os.path.join(self.root, "build"))
        os.symlink(os.path.abspath(tree), os.path.join(self.root, "build", preset))
        self.prelude = PRELUDE % {"tree": shlex.quote(os.path.abspath(tree)),
                                  "preset": shlex.quote(preset)}
        self.results = {}

    def run(self, command):
        """(exit code, standard output, standard error) of the command, run once."""
        key = " ".join(shlex.split(command, comments=True))
        self.cached = key in self.results
        if not self.cached:
            process = subprocess.Popen(["bash", "-c", self.prelude + shortened(command)],
                                       cwd=self.root, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       start_new_session=True)
            try:
                out, err = process.communicate(timeout=COMMAND_TIMEOUT)
                status = process.returncode
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                out, err = process.communicate()
                status, err = None, b"no end within %d s" % COMMAND_TIMEOUT
            self.results[key] = (status, out.decode("utf-8", "replace"),
                                 err.decode("utf-8", "replace"))
        return self.results[key]

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


def check_file(path, source, preset, tree):
    preset_names = set(re.findall(r'"name":\s*"([A-Za-z0-9_-]+)"',
                                  open(os.path.join(source, "CMakePresets.json")).read()))
    failures = []
    ran = 0
    elsewhere = {}
    session = Session(source, preset, tree)

    def where_it_runs(command, paragraph_presets):
        named = presets_named(command, preset_names) or paragraph_presets or {"release"}
        return named

    def run_and_check(block, command, exit_wanted):
        nonlocal ran
        started = time.monotonic()
        status, out, err = session.run(command)
        ran += 1
        print("%s: ran %s: exit %s, %s" % (
            block.where, shortened(command), status,
            "the run above" if session.cached else "%.1f s" % (time.monotonic() - started)))
        if status not in exit_wanted:
            failures.append("%s: `%s` exited %s, the docs say %s\n%s" % (
                block.where, command, status, " or ".join(map(str, sorted(exit_wanted))),
                "\n".join(err.splitlines()[-15:])))
            return None
        return out

    try:
        for block in read_blocks(path):
            whole_block_skip = None
            prefix_skips = []
            exits = []
            shown = None
            for marker in block.markers:
                skip = quoted_argument(marker, "not run")
                output = quoted_argument(marker, "output of") or quoted_argument(marker, "lines of")
                exit_marker = re.match(r'exit (\d+(?: or \d+)*) "((?:[^"\\]|\\.)*)"(?::.*)?$', marker)
                if skip is not None:
                    if not skip[1]:
                        failures.append("%s: a block not run must say why" % block.where)
                    if skip[0] is None:
                        whole_block_skip = "not run: " + skip[1]
                    else:
                        prefix_skips.append(skip[0])
                elif output is not None and output[0]:
                    shown = ("whole" if marker.startswith("output of") else "lines", output[0])
                elif quoted_argument(marker, "file") and quoted_argument(marker, "file")[0]:
                    name = quoted_argument(marker, "file")[0]
                    with open(os.path.join(session.root, name), "w", encoding="utf-8") as written:
                        written.write("\n".join(block.lines) + "\n")
                    whole_block_skip = "written to " + name
                elif exit_marker:
                    exits.append((exit_marker.group(2),
                                  {int(code) for code in exit_marker.group(1).split(" or ")}))
                else:
                    failures.append("%s: a marker this test does not know: %s" % (block.where, marker))
            if whole_block_skip is not None:
                print("%s: %s" % (block.where, whole_block_skip))
                continue
            if shown is not None:
                kind, command = shown
                named = where_it_runs(command, set())
                if preset not in named:
                    elsewhere.setdefault(", ".join(sorted(named)), []).append(block.where)
                    continue
                out = run_and_check(block, command, {0})
                if out is None:
                    continue
                want, got = mask("\n".join(block.lines)), mask(out)
                if kind == "whole" and want != got:
                    failures.append("%s: the output of `%s` is not the one shown (masked):\n%s" % (
                        block.where, command, "\n".join(
                            difflib.unified_diff(want, got, "shown", "printed", lineterm=""))))
                if kind == "lines":
                    position = 0
                    for line in want:
                        while position < len(got) and got[position] != line:
                            position += 1
                        if position == len(got):
                            failures.append("%s: `%s` printed no line `%s` (masked), in order" % (
                                block.where, command, line))
                            break
                        position += 1
                continue
            if block.language != "sh":
                failures.append("%s: a ```%s block with no doc-test marker: make it ```sh to run "
                                "it, or mark it (tests/docs/docs_test.py)" % (block.where, block.language))
                continue
            commands = commands_of(block)
            paragraphs = {}
            for paragraph, command in commands:
                paragraphs.setdefault(paragraph, set()).update(presets_named(command, preset_names))
            for paragraph, command in commands:
                if any(command.startswith(prefix) for prefix in prefix_skips):
                    print("%s: not run: %s" % (block.where, command))
                    continue
                named = where_it_runs(command, paragraphs[paragraph])
                if preset not in named:
                    elsewhere.setdefault(", ".join(sorted(named)), []).append(block.where)
                    continue
                wanted = next((codes for prefix, codes in exits if command.startswith(prefix)), {0})
                run_and_check(block, command, wanted)
    finally:
        session.close()
    for suites, blocks in sorted(elsewhere.items()):
        print("left to the %s suite: %s" % (suites, ", ".join(sorted(set(blocks)))))
    for failure in failures:
        print("FAIL: " + failure)
    print("%s: %d commands run in the %s suite, %d failures" % (
        os.path.basename(path), ran, preset, len(failures)))
    return not failures


# Small pages and whether the test must pass them: the masks let a figure move, nothing else.
SELF_CHECKS = [
    ("a shown output with other figures", True,
     "```sh\nprintf 'BMDor  0.78x~  12,345\\n'\n```\n"
     "<!-- doc-test: output of \"printf 'BMDor  0.78x~  12,345\\n'\" -->\n"
     "```\nBMDor      0.91x   9,876\n```\n"),
    ("a command that fails", False, "```sh\nfalse\n```\n"),
    ("a shown output with another word", False,
     "<!-- doc-test: output of \"echo BMDor 0.78x\" -->\n```\nBMFen 0.78x\n```\n"),
    ("a shown output missing a line", False,
     "<!-- doc-test: output of \"printf 'a\\nb\\n'\" -->\n```\na\n```\n"),
    ("a block neither run nor marked", False, "```\nBMDor 0.78x\n```\n"),
    ("a block not run with no reason", False, "<!-- doc-test: not run -->\n```sh\nfalse\n```\n"),
    ("an exit the page gives", True,
     '<!-- doc-test: exit 3 "sh -c": why -->\n```sh\nsh -c \'exit 3\'\n```\n'),
]


def self_check(source, preset, tree):
    folder = tempfile.mkdtemp(prefix="bmbench-doc-test-pages-")
    wrong = []
    try:
        for what, passes, page in SELF_CHECKS:
            path = os.path.join(folder, "page.md")
            with open(path, "w", encoding="utf-8") as written:
                written.write(page)
            if check_file(path, source, preset, tree) != passes:
                wrong.append("FAIL: the test %s %s" % ("failed" if passes else "passed", what))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    for line in wrong:
        print(line)
    return not wrong


def main():
    if len(sys.argv) == 5 and sys.argv[4] == "--self-check":
        sys.exit(0 if self_check(*sys.argv[1:4]) else 1)
    if len(sys.argv) != 5 and not (len(sys.argv) == 6 and sys.argv[4] == "--command"):
        print(__doc__)
        sys.exit(2)
    source, preset, tree = sys.argv[1:4]
    if sys.argv[4] == "--command":
        session = Session(source, preset, tree)
        try:
            status, out, err = session.run(sys.argv[5])
        finally:
            session.close()
        sys.stdout.write(out)
        sys.stderr.write(err)
        sys.exit(status if status is not None else 1)
    sys.exit(0 if check_file(sys.argv[4], source, preset, tree) else 1)


if __name__ == "__main__":
    main()
