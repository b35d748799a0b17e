// The run's record: every key bmcompare writes into a result file's context and every counter
// it gives a benchmark, written once here for the writers (AddCustomContext, state.counters)
// and the readers (the result store; tools/ read them as docs/record.md lists them). A key with
// a '*' stands for a family of keys, the '*' filled with a name by RecordKey.
//
// A new key or counter: a constant here, its row in docs/record.md
// (tests/bench/record/record_test.py fails on a row missing, a row of no constant, a key written as
// a literal in bench/, and a key that tools/ read that no constant here writes).
#pragma once

#include <cassert>
#include <string>
#include <string_view>

// What ran, in both modes.
inline constexpr char kContextMode[] = "bmcompare.mode";
inline constexpr char kContextCommand[] = "bmcompare.command";
inline constexpr char kContextRoutines[] = "bmcompare.routines";
inline constexpr char kContextChains[] = "bmcompare.chains";
inline constexpr char kContextCandidates[] = "bmcompare.candidates";
inline constexpr char kContextStateBytes[] = "bmcompare.state_bytes";
inline constexpr char kContextKinds[] = "bmcompare.kinds";
inline constexpr char kContextClasses[] = "bmcompare.classes";
inline constexpr char kContextLoadedFile[] = "bmcompare.loaded.*.file";
inline constexpr char kContextLoadedBytes[] = "bmcompare.loaded.*.bytes";
inline constexpr char kContextLoadedSha256[] = "bmcompare.loaded.*.sha256";
inline constexpr char kContextLoadedProof[] = "bmcompare.loaded.*.proof";

// The scenarios' text and patterns.
inline constexpr char kContextText[] = "bmcompare_text";
inline constexpr char kContextTextBytes[] = "bmcompare_text_bytes";
inline constexpr char kContextPattern[] = "bmcompare_pattern_*";
inline constexpr char kContextExpected[] = "bmcompare_expected_*";
inline constexpr char kContextOccurrences[] = "bmcompare_occurrences_*";
inline constexpr char kContextScenarios[] = "bmcompare_scenarios";
inline constexpr char kContextScenarioSeed[] = "bmcompare_seed";

// The sweep's cells and what its summary's marks are made of.
inline constexpr char kContextFamilies[] = "sweep.families";
inline constexpr char kContextFamily[] = "sweep.family.*";
inline constexpr char kContextGivenFamilies[] = "sweep.given_families";
inline constexpr char kContextLengths[] = "sweep.lengths";
inline constexpr char kContextPatterns[] = "sweep.patterns";
inline constexpr char kContextTextSize[] = "sweep.text_size";
inline constexpr char kContextTextSizes[] = "sweep.text_sizes";
inline constexpr char kContextSeed[] = "sweep.seed";
inline constexpr char kContextRounds[] = "sweep.rounds";
inline constexpr char kContextNoiseMarkShare[] = "sweep.noise_mark_share";
inline constexpr char kContextSlowerThanClass[] = "sweep.slower_than_class";
inline constexpr char kContextMedianBoundRank[] = "sweep.median_bound_rank";
inline constexpr char kContextSummaryFile[] = "sweep.summary_file";

// A counted run (--counts): what counted and the cost model of its estimate.
inline constexpr char kContextMeasure[] = "bmcompare.measure";
inline constexpr char kContextCountBackend[] = "bmcompare.count_backend";
inline constexpr char kContextCountBackendVersion[] = "bmcompare.count_backend_version";
inline constexpr char kContextCountCaches[] = "bmcompare.count_caches";
inline constexpr char kContextCostModel[] = "bmcompare.cost_model";

// The machine.
inline constexpr char kContextTickNs[] = "machine.tick_ns";
inline constexpr char kContextEmptySpanTicks[] = "machine.empty_span_ticks";
inline constexpr char kContextCacheL1d[] = "machine.cache.l1d";
inline constexpr char kContextCacheL2[] = "machine.cache.l2";
inline constexpr char kContextCacheL3[] = "machine.cache.l3";

// A benchmark's counters.
inline constexpr char kCounterTicks[] = "ticks";
inline constexpr char kCounterTicksPerByte[] = "ticks_per_byte";
inline constexpr char kCounterTicksPerByteMin[] = "ticks_per_byte_min";
inline constexpr char kCounterTicksPerByteMax[] = "ticks_per_byte_max";
inline constexpr char kCounterWindows[] = "windows";
// The every-occurrence set: its patterns' occurrences (the mean over them) and its text's bytes.
inline constexpr char kCounterOccurrences[] = "occurrences";
inline constexpr char kCounterTextBytes[] = "text_bytes";
inline constexpr char kCounterBytesPerSecond[] = "bytes_per_second";
inline constexpr char kCounterRoundsCv[] = "ticks_per_byte_cv";
inline constexpr char kCounterRoundMin[] = "ticks_per_byte_round_min";
inline constexpr char kCounterRoundMax[] = "ticks_per_byte_round_max";
inline constexpr char kCounterRoundsMeasuredAgain[] = "rounds_measured_again";
inline constexpr char kCounterSpansMeasuredAgain[] = "spans_measured_again";
inline constexpr char kCounterShortSpans[] = "short_spans";
inline constexpr char kCounterCallsPerSpan[] = "pattern*.calls_per_span";
inline constexpr char kCounterReadsShare[] = "pattern*.reads_share";
// A counted run's counters, in place of the ticks' spread.
inline constexpr char kCounterInstructions[] = "instructions";
inline constexpr char kCounterInstructionsPerByte[] = "instructions_per_byte";
inline constexpr char kCounterLevel1MissesPerByte[] = "l1_misses_per_byte";
inline constexpr char kCounterLastLevelMissesPerByte[] = "ll_misses_per_byte";
inline constexpr char kCounterCyclesPerByte[] = "cycles_per_byte";
inline constexpr char kCounterEstimate[] = "estimate";
inline constexpr char kCounterEstimatePerByte[] = "estimate_per_byte";

// The key of that family with its '*' replaced by `name`.
inline std::string RecordKey(std::string_view key, std::string_view name) {
  const std::size_t star = key.find('*');
  assert(star != std::string_view::npos && "a key of one name");
  std::string filled(key.substr(0, star));
  filled += name;
  filled += key.substr(star + 1);
  return filled;
}
