#include "bench/report/figure_words.h"

const char* FigureWord(bool counted) { return counted ? "estimate" : "ticks"; }

std::string CountedLegend(const std::string& backend, const std::string& model) {
  return "Counts, not time: every figure is counted by " + backend +
         ", one count per candidate and cell, which repeats exactly in another run of the same "
         "program. estimate: " +
         model +
         ", per call (per byte in the sweep); it knows nothing of how many instructions a "
         "cycle retires, nor of a vector compare's 16 or 32 bytes in one instruction, so set "
         "it beside the ticks of a timed run, never in their place. The result file holds "
         "instructions, l1_misses_per_byte and ll_misses_per_byte beside it.";
}
