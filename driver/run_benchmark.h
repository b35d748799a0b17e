#pragma once

// The whole benchmark: banner, start prompt and wait, header, the sixteen runs in four
// scenario blocks, exit prompt and wait. Called once by the process entry.
void RunBenchmark();
