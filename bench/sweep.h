// bmcompare --sweep: every candidate across families of texts, pattern lengths and the two
// pattern sets, K patterns per cell, every answer checked before its timing; Google Benchmark's
// report, then per family the ticks per byte by m, each routine against its class's textbook
// search, and a rank table over all cells. docs/sweep.md says what a cell's figure is made of.
#pragma once

// Whether the command line asks for the sweep.
bool WantsSweep(int argc, char** argv);

// The whole sweep, from the full command line. Returns the exit code: 0 when every result was
// right, 1 when a check failed, 2 for bad input.
int RunSweep(int argc, char** argv);
