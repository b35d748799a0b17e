#!/usr/bin/env python3
"""bmcompare's progress line, where it goes: a terminal of a known width, or a pipe.

    bmcompare_progress_test.py MODE PROGRAM...
    bmcompare_progress_test.py at-terminal FILE PROGRAM...

MODE:
  terminal  standard error is a pseudo-terminal 50 columns wide: the line is rewritten in place
            (carriage returns) and no rewrite is 50 columns or wider, so the terminal never wraps
  pipe      standard error is a pipe: not one carriage return
  scenarios the scenario mode at a terminal wide enough for the whole line: the repetitions
            counted as they end, out of every benchmark's, while no benchmark is reported yet,
            never counted back, and an estimate of the time left

PROGRAM is run as `PROGRAM --sweep --quick --summary-only` (scenarios: `PROGRAM --summary-only`
with short repetitions), its standard output thrown away. No timing is checked.

at-terminal runs PROGRAM (with its arguments) with standard error at a pseudo-terminal whose
output processing is off (a line feed stays a line feed) and everything it writes there
copied to FILE; standard input and output are this script's. It ends with PROGRAM's exit code:
the other whole-program tests run the program this way where they read its progress line.
"""

import fcntl
import os
import pty
import re
import struct
import subprocess
import sys
import termios

COLUMNS = 50
SWEEP = ["--sweep", "--quick", "--summary-only", "--families=english,rand2"]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run_at_terminal(command, stdout, columns):
    """Runs command with standard error at a new pseudo-terminal: (exit code, bytes written)."""
    leader, follower = pty.openpty()
    fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    attributes = termios.tcgetattr(follower)
    attributes[1] &= ~termios.OPOST
    termios.tcsetattr(follower, termios.TCSANOW, attributes)
    process = subprocess.Popen(command, stdout=stdout, stderr=follower)
    os.close(follower)
    written = b""
    while True:
        try:
            chunk = os.read(leader, 65536)
        except OSError:  # the follower closed: the program ended
            break
        if not chunk:
            break
        written += chunk
    os.close(leader)
    return process.wait(), written


def at_terminal(program):
    status, written = run_at_terminal(program + SWEEP, subprocess.DEVNULL, COLUMNS)
    if status != 0:
        fail("exit code %d; standard error: %r" % (status, written[-400:]))
    text = written.decode("utf-8", "replace")
    rewrites = [piece for line in text.split("\n") for piece in line.split("\r")]
    shown = [piece for piece in rewrites if piece.startswith("bmcompare: round ")]
    if not shown or "\r" not in text:
        fail("no progress line rewritten in place: %r" % text[:400])
    wide = [piece for piece in rewrites if len(piece.rstrip(" ")) >= COLUMNS]
    if wide:
        fail("%d rewrites of %d columns or more, the first: %r" % (len(wide), COLUMNS, wide[0]))


REPETITIONS = 12
SCENARIOS = ["--summary-only", "--benchmark_repetitions=%d" % REPETITIONS,
             "--benchmark_min_time=0.002"]
SCENARIO_LINE = re.compile(r"bmcompare: (\d+) of (\d+) repetitions done, \d+ s(, about \d+ s left)?; "
                           r"(\d+) of (\d+) benchmarks reported; running \S+")


def scenarios_at_terminal(program):
    status, written = run_at_terminal(program + SCENARIOS, subprocess.DEVNULL, 400)
    if status != 0:
        fail("exit code %d; standard error: %r" % (status, written[-400:]))
    rewrites = [piece.rstrip(" ") for piece in written.decode("utf-8", "replace").split("\r")]
    shown = [SCENARIO_LINE.fullmatch(piece) for piece in rewrites if piece.startswith("bmcompare: ")]
    if not shown or None in shown:
        fail("a progress line not of the scenario mode's form: %r" % rewrites[:6])
    benchmarks = int(shown[0].group(5))
    for line in shown:
        if int(line.group(2)) != REPETITIONS * benchmarks:
            fail("%s repetitions in all, not %d of each of %d benchmarks" % (
                line.group(2), REPETITIONS, benchmarks))
    counts = [(int(line.group(1)), int(line.group(4))) for line in shown]
    if any(repetitions > REPETITIONS * benchmarks for repetitions, _ in counts):
        fail("more repetitions done than there are: %s" % counts)
    if counts != sorted(counts):
        fail("a count went back: %s" % counts)
    if not any(0 < repetitions < REPETITIONS * benchmarks and reported == 0
               for repetitions, reported in counts):
        fail("no line counted repetitions while none of the benchmarks was reported: %s" % counts)
    if not any(line.group(3) for line in shown):
        fail("no estimate of the time left: %r" % rewrites[:6])


def in_pipe(program):
    done = subprocess.run(program + SWEEP, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    if done.returncode != 0:
        fail("exit code %d: %r" % (done.returncode, done.stderr[-400:]))
    if b"\r" in done.stderr:
        fail("a carriage return on standard error in a pipe: %r" % done.stderr[:400])


def main():
    mode = sys.argv[1]
    if mode == "at-terminal":
        status, written = run_at_terminal(sys.argv[3:], None, 0)
        with open(sys.argv[2], "wb") as copy:
            copy.write(written)
        sys.exit(status)
    {"terminal": at_terminal, "pipe": in_pipe, "scenarios": scenarios_at_terminal}[mode](sys.argv[2:])
    print("ok " + mode)


if __name__ == "__main__":
    main()
