#!/usr/bin/env python3
"""Runs bmbench at a pseudo-terminal, as a user at the keyboard meets it.

    terminal_test.py [--windows-console] MODE EXPECTED_REPORT PROGRAM...

MODE is one session at the keyboard:
  typed-line   the terminal has echo, line input and the signal keys switched off before the
               program starts; text is typed at both prompts before ENTER
  enter-alone  the terminal as it comes; ENTER alone at both prompts
  ctrl-c       the signal keys switched off before the start; Ctrl+C at the start prompt
  long-line    200 characters and ENTER at the start prompt: the first wait takes 128 bytes,
               the exit wait the rest at once, so the program ends without a second ENTER
  line-126, line-127, line-128
               that many characters and ENTER at the start prompt, at the edge of the 128-byte
               wait: where ENTER gives LF, 127 characters still fit and 128 end the program
               after the exit prompt, as long-line does; where it gives CR LF, 127 already do

What the program writes is compared byte for byte with EXPECTED_REPORT (clock counts masked),
with the echo of what was typed in its place. The terminal turns every line feed the program
writes into CR LF, so the program's CR LF reaches the screen as CR CR LF.

Reads wait generously (READ_TIMEOUT), since a loaded machine may be slow; a check that nothing
happens waits QUIET seconds and passes on silence, so slowness can only let it pass, never fail.
Timing is checked only from below.

With --windows-console the program is the Windows build under Wine, at Wine's console, which
sets the terminal up itself and draws with escape sequences of its own; ENTER gives CR LF. Only
the line-NNN modes run there, and the screen is not compared: the prompts must appear and the
program must wait for a second ENTER, or end with exit code 0 without one, as the mode says.
"""

import fcntl
import os
import re
import select
import signal
import subprocess
import sys
import termios
import time

READ_TIMEOUT = 180.0
QUIET = 1.0
PAUSE = 0.250
LINE_MODE = termios.ICANON | termios.ECHO | termios.ISIG

START_PROMPT = b" Please terminate any high-priority tasks and press ENTER to begin."
EXIT_PROMPT = b"\r\n Press ENTER to exit..."
# What is typed at the start prompt before ENTER, and whether the exit wait then returns at
# once because the line with its LF did not fit the 128-byte wait and its rest is pending.
START_LINES = {
    "typed-line": (b"hello", False),
    "enter-alone": (b"", False),
    "long-line": (b"7" * 200, True),
    "line-126": (b"7" * 126, False),
    "line-127": (b"7" * 127, False),
    "line-128": (b"7" * 128, True),
}
# The same at a Windows console, where the line's end is CR LF.
WINDOWS_START_LINES = {
    "line-126": (b"7" * 126, False),
    "line-127": (b"7" * 127, True),
    "line-128": (b"7" * 128, True),
}
CLOCKS = re.compile(rb"\): (0|-?[1-9][0-9]*) clocks;")
RUN_LINE_END = re.compile(rb"clocks; Return value: -?[0-9]+ \r\r\n")


class Failure(Exception):
    pass


def flag_names(flags):
    names = ((termios.ICANON, "line input (ICANON)"), (termios.ECHO, "echo (ECHO)"),
             (termios.ISIG, "signal keys (ISIG)"))
    return " and ".join(name for flag, name in names if flags & flag)


def screen_of(text):
    """What the terminal shows for bytes the program writes: each LF becomes CR LF."""
    return text.replace(b"\n", b"\r\n")


class Session:
    def __init__(self, program, switched_off):
        self.master, self.slave = os.openpty()
        if switched_off:
            mode = termios.tcgetattr(self.slave)
            mode[3] &= ~switched_off
            termios.tcsetattr(self.slave, termios.TCSANOW, mode)
        # The program gets the terminal as its controlling terminal in a session of its own, so
        # that Ctrl+C reaches it as SIGINT, as it does in a shell.
        self.process = subprocess.Popen(
            program, stdin=self.slave, stdout=self.slave, stderr=self.slave,
            start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        self.screen = bytearray()
        # One entry per read: (time its wait began, time it returned, screen length after it).
        # A byte that arrived in a read was written no later than that read's return, and, the
        # reads having drained the terminal each time, hardly earlier than its wait began.
        self.reads = []

    def read_for(self, seconds):
        """Reads whatever arrives within `seconds`; returns early if the program has ended."""
        deadline = time.monotonic() + seconds
        while True:
            began = time.monotonic()
            if began >= deadline:
                return
            ready, _, _ = select.select([self.master], [], [], min(deadline - began, 0.05))
            if ready:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    data = b""
                self.screen += data
                self.reads.append((began, time.monotonic(), len(self.screen)))
            elif self.process.poll() is not None:
                return

    def wait_for(self, text, since, what):
        """Reads until `text` is on the screen at or after offset `since`; returns its end."""
        deadline = time.monotonic() + READ_TIMEOUT
        while True:
            at = self.screen.find(text, since)
            if at >= 0:
                return at + len(text)
            if time.monotonic() >= deadline:
                raise Failure(f"{what}: not on the screen after {READ_TIMEOUT:.0f} s")
            if self.process.poll() is not None:
                self.read_for(0.2)
                if self.screen.find(text, since) < 0:
                    raise Failure(f"{what}: the program ended first "
                                  f"(exit code {self.process.returncode})")
            self.read_for(0.2)

    def wait_for_line_mode(self, what):
        """The program switches the terminal to line input before it reads; type only after."""
        deadline = time.monotonic() + READ_TIMEOUT
        while missing := LINE_MODE & ~termios.tcgetattr(self.slave)[3]:
            if time.monotonic() >= deadline or self.process.poll() is not None:
                raise Failure(f"{what}: the terminal is still without {flag_names(missing)}")
            self.read_for(0.02)

    def expect_quiet(self, since, what):
        """Nothing more is written and the program still runs, QUIET seconds long."""
        self.read_for(QUIET)
        if len(self.screen) != since:
            raise Failure(f"{what}: the program wrote {bytes(self.screen[since:])!r}")
        if self.process.poll() is not None:
            raise Failure(f"{what}: the program ended (exit code {self.process.returncode})")

    def expect_running(self, since, what):
        """The program still runs after QUIET seconds; what it draws meanwhile is not checked."""
        self.read_for(QUIET)
        if self.process.poll() is not None:
            raise Failure(f"{what}: the program ended (exit code {self.process.returncode}) "
                          f"after {bytes(self.screen[since:])!r}")

    def press(self, keys):
        os.write(self.master, keys)

    def wait_for_end(self, what):
        deadline = time.monotonic() + READ_TIMEOUT
        while self.process.poll() is None:
            if time.monotonic() >= deadline:
                raise Failure(f"{what}: the program still runs after {READ_TIMEOUT:.0f} s")
            self.read_for(0.2)
        self.read_for(0.2)
        return self.process.returncode

    def expect_left_in_line_mode(self):
        if missing := LINE_MODE & ~termios.tcgetattr(self.slave)[3]:
            raise Failure(f"the terminal is left without {flag_names(missing)}")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)
        os.close(self.slave)


def expect_screen(session, expected):
    shown = CLOCKS.sub(rb"): N clocks;", bytes(session.screen))
    if shown != expected:
        at = next((i for i, (a, b) in enumerate(zip(shown, expected)) if a != b),
                  min(len(shown), len(expected)))
        raise Failure(f"the screen differs from the expected report at byte {at}:\n"
                      f"  expected {expected[max(0, at - 40):at + 40]!r}\n"
                      f"  shown    {shown[max(0, at - 40):at + 40]!r}")


def expect_paused_between_runs(session, since, runs):
    """Each run line is followed by a pause before the next run starts, so consecutive run
    lines reach the screen at least PAUSE apart (plus the next run's measurement); there are
    `runs` of them, as many as the expected report has. The bound for each gap is taken from
    the latest time the later line can have been written back to the earliest the earlier can,
    so a reader that was late can only widen it."""
    ends = [m.end() for m in RUN_LINE_END.finditer(session.screen, since)]
    if len(ends) != runs:
        raise Failure(f"{len(ends)} run lines on the screen, not the report's {runs}")

    def read_holding(offset):
        return next(r for r in session.reads if r[2] >= offset)

    for line, (earlier, later) in enumerate(zip(ends, ends[1:]), start=1):
        gap = read_holding(later)[1] - read_holding(earlier)[0]
        if gap < PAUSE:
            raise Failure(f"run lines {line} and {line + 1} are {gap * 1000:.0f} ms apart, "
                          f"less than the {PAUSE * 1000:.0f} ms pause")


def run(mode, report, program):
    start, rest = report.split(START_PROMPT)
    start += START_PROMPT
    switched_off = {"typed-line": LINE_MODE, "ctrl-c": termios.ISIG}.get(mode, 0)
    session = Session(program, switched_off)
    try:
        shown = session.wait_for(screen_of(start), 0, "the start prompt")
        if switched_off:
            session.wait_for_line_mode("at the start prompt")
        session.expect_quiet(shown, "before anything is typed")

        if mode == "ctrl-c":
            session.press(b"\x03")
            status = session.wait_for_end("after Ctrl+C")
            if status != -signal.SIGINT:
                raise Failure(f"Ctrl+C ended the program with {status}, not by SIGINT")
            # The terminal echoes Ctrl+C as ^C; the program writes nothing more.
            expect_screen(session, screen_of(start) + b"^C")
            session.expect_left_in_line_mode()
            return

        typed, ends_at_once = START_LINES[mode]
        if typed:
            session.press(typed)
            shown = session.wait_for(typed, shown, "the echo of what was typed")
            session.expect_quiet(shown, "after typing, before ENTER")
        session.press(b"\r")
        expected = screen_of(start) + typed + b"\r\n"
        header = len(expected)

        if ends_at_once:
            # The rest of the long line is still pending, so the exit wait returns at once.
            expected += screen_of(rest)
            session.wait_for(screen_of(EXIT_PROMPT), header, "the exit prompt")
            status = session.wait_for_end("after the exit prompt")
        else:
            shown = session.wait_for(screen_of(EXIT_PROMPT), header, "the exit prompt")
            session.expect_quiet(shown, "after the exit prompt, before ENTER")
            typed = b"bye" if mode == "typed-line" else b""
            session.press(typed + b"\r")
            expected += screen_of(rest) + typed + b"\r\n"
            status = session.wait_for_end("after ENTER at the exit prompt")
        if status != 0:
            raise Failure(f"exit code {status}")
        expect_screen(session, expected)
        expect_paused_between_runs(session, header, len(RUN_LINE_END.findall(screen_of(rest))))
        session.expect_left_in_line_mode()
    finally:
        session.close()


def run_at_windows_console(mode, program):
    typed, ends_at_once = WINDOWS_START_LINES[mode]
    session = Session(program, 0)
    try:
        shown = session.wait_for(START_PROMPT, 0, "the start prompt")
        session.expect_running(shown, "before anything is typed")
        session.press(typed + b"\r")
        shown = session.wait_for(b" Press ENTER to exit...", shown, "the exit prompt")
        if not ends_at_once:
            session.expect_running(shown, "after the exit prompt, before ENTER")
            session.press(b"\r")
        status = session.wait_for_end("after the exit prompt" if ends_at_once
                                      else "after ENTER at the exit prompt")
        if status != 0:
            raise Failure(f"exit code {status}")
    finally:
        session.close()


def main():
    arguments = sys.argv[1:]
    windows_console = arguments[:1] == ["--windows-console"]
    if windows_console:
        arguments = arguments[1:]
    mode, expected_path, program = arguments[0], arguments[1], arguments[2:]
    modes = WINDOWS_START_LINES if windows_console else ("ctrl-c", *START_LINES)
    if mode not in modes:
        print(f"FAIL ({mode}): unknown mode", file=sys.stderr)
        return 1
    with open(expected_path, "rb") as expected:
        report = expected.read()
    try:
        if windows_console:
            run_at_windows_console(mode, program)
        else:
            run(mode, report, program)
    except Failure as failure:
        print(f"FAIL ({mode}): {failure}", file=sys.stderr)
        return 1
    print(f"terminal {mode}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
