// The scenario mode's cells: bmbench's scenarios on its own fixture, or the user's text with a
// cell per pattern. Each cell holds one pattern.
#pragma once

#include <string>
#include <vector>

#include "bench/cells/cell.h"

// One pattern as the user gave it: its bytes (C escapes already read), or the file to read.
struct PatternSource {
  bool fromFile = false;
  std::string value;  // the bytes, or the file's name
};

struct ScenarioCells {
  std::vector<Cell> cells;  // in report order
  std::string textSource;   // the file name, or empty for bmbench's fixture
};

// bmbench's scenarios on FixtureBlock, in report order, named as bmbench names them.
ScenarioCells FixtureCells();

// The user's text read whole with a cell per pattern, "p1", "p2", ..., each expected answer
// from the reference search; without a text and patterns, FixtureCells(). With `every` each
// cell is of the every-occurrence set (cell.h): every occurrence found, its count the answer.
// Every file's size is checked against the routines' 32-bit lengths (limits.h) before it is
// read: the patterns' alone, then the text's together with the longest pattern. Throws Refusal,
// also for `every` without a text.
ScenarioCells ScenarioCellsFor(bool haveText, const std::string& textPath,
                               const std::vector<PatternSource>& patterns, bool every = false);
