"""bmresults: what tools/bmplot and tools/bmdiff read from a bmcompare JSON file, and how
tools/bmdiff compares two of them. No drawing here, so bmdiff runs without matplotlib.

Everything about the candidates (their order, their kind, each routine's class search) comes
from the run's own context (bmcompare.candidates, bmcompare.kinds, bmcompare.classes; older
files: bmcompare.routines and bmcompare.chains), never from a list written here, so a candidate
added to bmcompare is read, drawn and compared without a change to these tools.
"""

import json
import os
import math
import os
import re
import statistics

# The absent set comes first: it is the one that scans the whole text, the throughput figure;
# the every-occurrence set ("every") last, as bmcompare's summary orders them.
SET_ORDER = ("absent", "found", "every")


def bytes_per_occurrence(counters):
    """An every-occurrence cell's bytes of text per occurrence of its patterns, from its
    occurrences and text_bytes counters; None for a cell of another set."""
    occurrences = (counters or {}).get("occurrences")
    text_bytes = (counters or {}).get("text_bytes")
    if not occurrences or not text_bytes:
        return None
    return text_bytes / occurrences
# The kinds bmcompare.kinds names. A file too old to say is read with the kinds it can say
# (routine from bmcompare.routines, floor from bmcompare.chains); the rest are "other".
KINDS = ("routine", "leader", "loaded", "textbook", "library", "floor")
OTHER_KIND = "other"
# The searches whose time a user could pick; a floor answers -1 by design and wins nothing.
SEARCH_KINDS = ("routine", "leader", "loaded", "textbook", "library", OTHER_KIND)

_SWEEP_NAME = re.compile(
    r"^(?P<candidate>.+)/(?P<family>[^/]+)/m(?P<m>[0-9]+)/(?P<set>found|absent|every)$")
# Google Benchmark appends these to a name when a benchmark sets them itself rather than
# taking them from the command line; they say how it was run, not what it measured.
_RUN_SETTING = re.compile(
    r"/(?:min_time:[^/]*|min_warmup_time:[^/]*|repeats:[0-9]+|iterations:[0-9]+|threads:[0-9]+"
    r"|real_time|manual_time|process_time)$")


class InputError(Exception):
    """The input cannot be read; the message is the one line the tool prints."""


class Results:
    """One bmcompare run.

    mode: "sweep" or "scenarios"; figure: the counter that is its figure (ticks_per_byte of a
    sweep cell, ticks of a scenario). context: the file's context object. cells: per benchmark
    key, (candidate, family, m, set) of a sweep or (candidate, scenario) of a default run, in the
    file's order, the counters drawn. repetitions: per key, the figure of each repetition.
    rounds: per key, the ticks of each repetition by its repetition_index (a sweep's paired
    rounds: the same index is the same round for every candidate of the cell).
    failed: per benchmark name whose check failed, its message. kinds: per candidate its kind;
    classes: per routine its class's textbook search.
    """

    def __init__(self, mode, context, cells, repetitions, failed, order, kinds, classes):
        self.mode = mode
        self.counted = is_counted(context)
        self.figure = figure_counter(mode, self.counted)
        self.context = context
        self.cells = cells
        self.repetitions = repetitions
        self.failed = failed
        self._order = order
        self.kinds = kinds
        self.classes = classes
        self.rounds = {}
        # A sweep's summary as bmcompare computed it (Summary), where its file was found.
        self.summary = None

    def candidates(self):
        """Every candidate in the file: in the run's summary order, then in the file's order."""
        return list(self._order)

    def kind(self, candidate):
        return self.kinds.get(candidate, OTHER_KIND)

    @property
    def routines(self):
        return [c for c in self._order if self.kind(c) == "routine"]

    @property
    def floors(self):
        return [c for c in self._order if self.kind(c) == "floor"]

    def is_search(self, candidate):
        return self.kind(candidate) in SEARCH_KINDS

    def place(self, key):
        """Where a benchmark measured, without its candidate: (family, m, set) or (scenario,)."""
        return key[1:]

    def places(self):
        """Every place of the file: a default run's scenarios in its summary's order
        (bmcompare_scenarios), else in the file's order, which Google Benchmark's interleaving
        shuffles."""
        present = {}
        for key in self.cells:
            present.setdefault(self.place(key))
        listed = []
        if self.mode == "scenarios":
            listed = [(s,) for s in context_list(self.context, "bmcompare_scenarios") or []]
        return [p for p in listed if p in present] + [p for p in present if p not in listed]

    def families(self):
        seen = {}
        for key in self.cells:
            seen.setdefault(key[1])
        return list(seen)

    def value(self, candidate, place):
        cell = self.cells.get((candidate,) + tuple(place))
        return None if cell is None else cell[self.figure]


def is_counted(context):
    """Whether bmcompare counted the run (--counts) rather than timed it."""
    return context.get("bmcompare.measure") == "counts"


def figure_counter(mode, counted):
    """The counter that is a benchmark's figure: a sweep cell's per byte, a scenario's per call;
    the counted estimate of a counted run, the ticks of a timed one."""
    if counted:
        return "estimate_per_byte" if mode == "sweep" else "estimate"
    return "ticks_per_byte" if mode == "sweep" else "ticks"


class Words:
    """What a run's figures are, in the words its figures, tables and page use: ticks of a
    timed run, the counted estimate of a counted one (counts, not time, by the cost model its
    context names). of_rounds: what a figure is taken over, before "its ticks" ("" for one
    count); spread: the noise shown beside a figure ("" where a count has none)."""

    def __init__(self, results):
        context = results.context
        self.counted = is_counted(context)
        if self.counted:
            self.unit = "counted estimate"
            self.per_byte = "counted estimate per byte"
            self.per_call = "counted estimate per call"
            self.best = "search of the least counted estimate"
            self.over_best = "over the least of any search's"
            backend = context.get("bmcompare.count_backend", "unknown backend")
            version = context.get("bmcompare.count_backend_version")
            model = context.get("bmcompare.cost_model", "a cost model the run does not name")
            self.note = ("Counts, not time: counted by %s%s; the estimate is %s"
                         % (backend, " (%s)" % version if version else "", model))
            # One count a benchmark: no rounds to take a median or a spread of.
            self.of_rounds = ""
            self.spread = ""
        else:
            self.unit = "ticks"
            self.per_byte = "ticks per byte"
            self.per_call = "ticks per call"
            self.best = "fastest search"
            self.over_best = "over the fastest search's"
            self.note = None
            # A benchmark's figure is the median of its paired rounds, its noise their cv.
            self.of_rounds = "the median over the rounds of "
            self.spread = "the cv of their rounds"


def place_name(place):
    """A place as it reads in a benchmark name: FAMILY/mM/SET or SCENARIO."""
    if len(place) == 3:
        return "%s/m%d/%s" % place
    return place[0]


def _base_name(entry):
    # Aggregates are named RUN_median, RUN_mean...; run_name is RUN for both kinds.
    name = entry.get("run_name", entry.get("name"))
    if not isinstance(name, str):
        raise InputError("a benchmark entry has no name")
    while True:
        stripped = _RUN_SETTING.sub("", name)
        if stripped == name:
            return name
        name = stripped


def _failed(entry):
    return bool(entry.get("error_occurred")) or entry.get("skipped") not in (None, False, "")


def _numeric_counters(entry):
    return {key: value for key, value in entry.items()
            if isinstance(value, (int, float)) and not isinstance(value, bool)}


def choose_counters(benchmarks):
    """Per benchmark name, in the file's order, the counters to draw, its runs and the failures.

    The median aggregate where the file has one; else the single iteration run; else, for a
    benchmark repeated without aggregates in the file, the median of each counter over its runs.
    Other aggregates (mean, stddev, cv...) are never drawn: cv is a ratio, not ticks. One
    failed run fails the benchmark: its answer was wrong, whatever its other runs gave.
    """
    # order is a dict for its keys alone: the names in the file's order, each found at once.
    medians, runs, order, failed = {}, {}, {}, {}
    # Whether the benchmarks were reported out of their registration order, as Google
    # Benchmark's --benchmark_enable_random_interleaving reports them (each when its last
    # repetition is done); without it each benchmark's repetitions ran back to back.
    interleaved, last_index = False, None
    for entry in benchmarks:
        if not isinstance(entry, dict):
            raise InputError("a benchmark entry is not an object")
        name = _base_name(entry)
        order.setdefault(name)
        if _failed(entry):
            failed[name] = str(entry.get("error_message", "failed"))
            continue
        run_type = entry.get("run_type", "iteration")
        if run_type == "aggregate":
            if entry.get("aggregate_name") == "median":
                medians[name] = _numeric_counters(entry)
        elif run_type == "iteration":
            index = (entry.get("family_index"), entry.get("per_family_instance_index"))
            if None not in index:
                interleaved = interleaved or (last_index is not None and index < last_index)
                last_index = index
            runs.setdefault(name, []).append(_numeric_counters(entry))
    chosen = {}
    for name in order:
        if name in failed:
            continue
        if name in medians:
            chosen[name] = medians[name]
        elif name in runs and len(runs[name]) == 1:
            chosen[name] = runs[name][0]
        elif name in runs:
            keys = set.intersection(*(set(run) for run in runs[name]))
            chosen[name] = {key: statistics.median(run[key] for run in runs[name]) for key in keys}
    return chosen, runs, failed, interleaved


def context_list(context, key):
    value = context.get(key)
    if not isinstance(value, str) or not value.strip():
        return None
    return [item.strip() for item in value.split(",") if item.strip()]


def file_stem(text):
    """A name made safe as a file's name: what the figures of a family or scenario are called."""
    return re.sub(r"[^A-Za-z0-9._-]", "_", text)


def context_pairs(context, key):
    """A context value of name=value pairs, comma-separated, as a dict; None when absent."""
    items = context_list(context, key)
    if items is None:
        return None
    pairs = {}
    for item in items:
        name, equals, value = item.partition("=")
        if not equals or not name or not value:
            raise InputError("the context's %s holds '%s', not NAME=VALUE" % (key, item))
        pairs[name] = value
    return pairs


def _kinds(context, present):
    kinds = context_pairs(context, "bmcompare.kinds")
    if kinds is None:
        kinds = {}
        for candidate in context_list(context, "bmcompare.routines") or []:
            kinds[candidate] = "routine"
        for candidate in context_list(context, "bmcompare.chains") or []:
            kinds[candidate] = "floor"
    for candidate, kind in kinds.items():
        if kind not in KINDS:
            raise InputError("the context's bmcompare.kinds gives %s the kind '%s', none of %s"
                             % (candidate, kind, ", ".join(KINDS)))
    return {c: kinds.get(c, OTHER_KIND) for c in present}


def parse_results(document):
    """Results from a parsed JSON document, or InputError when bmcompare did not write it."""
    if not isinstance(document, dict) or not isinstance(document.get("benchmarks"), list):
        raise InputError("not a Google Benchmark JSON file (no benchmarks list)")
    context = document.get("context")
    if not isinstance(context, dict):
        context = {}
    counters, runs, failed, interleaved = choose_counters(document["benchmarks"])
    if not counters and not failed:
        raise InputError("the file holds no benchmarks")

    names = list(counters) + [name for name in failed if name not in counters]
    mode = context.get("bmcompare.mode")
    if mode not in ("sweep", "scenarios"):
        if all(_SWEEP_NAME.match(name) for name in names):
            mode = "sweep"
        elif all("/" in name for name in names):
            mode = "scenarios"
        else:
            bad = next(name for name in names if "/" not in name)
            raise InputError("not a bmcompare JSON file: benchmark '%s' is not CANDIDATE/SCENARIO"
                             " nor CANDIDATE/FAMILY/mM/SET" % bad)

    cells, repetitions, failures, rounds = {}, {}, {}, {}
    for name in names:
        if mode == "sweep":
            match = _SWEEP_NAME.match(name)
            if not match:
                raise InputError("not a bmcompare sweep: benchmark '%s' is not"
                                 " CANDIDATE/FAMILY/mM/SET" % name)
            key = (match["candidate"], match["family"], int(match["m"]), match["set"])
        else:
            candidate, _, scenario = name.rpartition("/")
            if not candidate or not scenario:
                raise InputError("not a bmcompare JSON file: benchmark '%s' is not"
                                 " CANDIDATE/SCENARIO" % name)
            key = (candidate, scenario)
        needed = figure_counter(mode, is_counted(context))
        if name in failed:
            failures[name] = failed[name]
            continue
        value = counters[name].get(needed)
        if not isinstance(value, (int, float)) or not math.isfinite(value):
            raise InputError("benchmark '%s' has no %s counter: not bmcompare's file"
                             % (name, needed))
        cells[key] = counters[name]
        repetitions[key] = [run[needed] for run in runs.get(name, [])
                            if isinstance(run.get(needed), (int, float))]
        rounds[key] = {int(run.get("repetition_index", index)): run["ticks"]
                       for index, run in enumerate(runs.get(name, []))
                       if isinstance(run.get("ticks"), (int, float))}
    if not cells:
        raise InputError("every benchmark in the file failed its check; nothing to draw")

    in_file = []
    for key in cells:
        if key[0] not in in_file:
            in_file.append(key[0])
    listed = context_list(context, "bmcompare.candidates") or []
    order = [c for c in listed if c in in_file] + [c for c in in_file if c not in listed]
    kinds = _kinds(context, order)
    classes = context_pairs(context, "bmcompare.classes") or {}
    classes = {r: c for r, c in classes.items() if r in order and c in order}
    results = Results(mode, context, cells, repetitions, failures, order, kinds, classes)
    results.rounds = rounds
    # A sweep measured in paired rounds (sweep.rounds) reports each round as a repetition, the
    # candidates of a cell shuffled within every round: spread over the cell's measurement.
    results.interleaved = interleaved or "sweep.rounds" in context
    return results


def load_results(path, summary=None):
    """The run in the file; a sweep's summary (Results.summary) read from `summary` when given,
    else from the file its context names, else None."""
    results = _load_run(path)
    results.summary = None
    if summary is not None:
        results.summary = read_summary(summary)
    elif results.mode == "sweep":
        results.summary = find_summary(results, path)
    return results


def _read_json(path, what=""):
    """The parsed file; InputError naming it (as `what` the path) when it cannot be read."""
    try:
        with open(path, "rb") as stream:
            raw = stream.read()
    except OSError as error:
        raise InputError("cannot read %s%s: %s" % (what, path, error.strerror or error))
    try:
        return json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as error:
        raise InputError("%s is not a JSON file: %s" % (path, error))


def _load_run(path):
    document = _read_json(path)
    try:
        return parse_results(document)
    except InputError as error:
        raise InputError("%s: %s" % (path, error))


# ---------------------------------------------------------------------------------------------
# The sweep's summary, as bmcompare computed it

# What a summary file's "format" must say (bench/report/summary_file.h).
SUMMARY_FORMAT = "bmcompare sweep summary 1"


class Summary:
    """A sweep's summary file (bmcompare --summary-out; by default RUN.summary.json beside
    RUN.json): every figure's text, each cell's fastest search, each class ratio with its bounds,
    mark and text, the rank rows, the crossover rows and the noise tally, as the terminal's
    summary shows them. Nothing here decides a mark: the tools lay out what the file says.

    marks: the mark characters by meaning (fastest, slower, undecided, noise); thresholds: what
    they are made of; roles: per candidate its roles (search, floor, vector_search, routine,
    class_search); cells: per place (family, m, set) the file's cell; rank: its rows, fastest
    first; ranked_cells; crossover: its rows, or None when the run had no routine or no vector
    search; noise: the tally of the class ratios' marks."""

    def __init__(self, document, path):
        if not isinstance(document, dict) or document.get("format") != SUMMARY_FORMAT:
            raise InputError("%s is not a bmcompare sweep summary (its format is not '%s')"
                             % (path, SUMMARY_FORMAT))
        try:
            self.path = path
            self.marks = dict(document["marks"])
            self.thresholds = dict(document["thresholds"])
            self.roles = {c["name"]: c for c in document["candidates"]}
            self.candidates = [c["name"] for c in document["candidates"]]
            self.cells = {(c["family"], int(c["m"]), c["set"]): c for c in document["cells"]}
            self.tables = list(document["tables"])
            self.rank = list(document["rank"]["rows"])
            self.ranked_cells = int(document["rank"]["cells"])
            crossover = document["crossover"]
            self.crossover = None if crossover is None else list(crossover["rows"])
            self.noise = dict(document["noise"])
        except (KeyError, TypeError, ValueError) as error:
            raise InputError("%s: a bmcompare sweep summary without %s" % (path, error))

    def class_pairs(self):
        """Each routine with a class search: [(routine, class search)], in the run's order."""
        return [(name, role["class_search"]) for name, role in self.roles.items()
                if role.get("routine") and role.get("class_search")]

    def class_ratio(self, candidate, place):
        """The candidate's class ratio in the place as the summary gives it (text, mark,
        median, low, high...), or None where the summary shows no ratio."""
        cell = self.cells.get(tuple(place))
        ratio = None if cell is None else cell["class_ratios"].get(candidate)
        return ratio if ratio is not None and "median" in ratio else None

    def fastest(self, place):
        """The fastest search of the place, or None where no search ran there."""
        cell = self.cells.get(tuple(place))
        return None if cell is None else cell["fastest"]


def read_summary(path):
    return Summary(_read_json(path, "the summary file "), path)


def find_summary(results, run_path):
    """The summary file a sweep's context names (sweep.summary_file), as it stands or beside the
    run's file; None when the context names none or it is not there."""
    named = results.context.get("sweep.summary_file")
    if not isinstance(named, str) or not named:
        return None
    for path in (named, os.path.join(os.path.dirname(run_path), os.path.basename(named))):
        if os.path.isfile(path):
            return read_summary(path)
    return None


def round_noise(counters):
    """A benchmark's spread over its rounds as the run recorded it: (cv, least, greatest) of
    its rounds' ticks per byte, or None in a file that does not record it."""
    keys = ("ticks_per_byte_cv", "ticks_per_byte_round_min", "ticks_per_byte_round_max")
    if counters is None or not all(isinstance(counters.get(k), (int, float)) for k in keys):
        return None
    return tuple(counters[k] for k in keys)


# ---------------------------------------------------------------------------------------------
# Two runs compared

# What makes two runs comparable: they must have measured the same texts with the same patterns.
# A sweep: the families and what defines each, the seed, the text size, the patterns per length
# and the lengths; a default run: the scenarios' text and patterns. Keys only one file has count.
_SAME_RUN_KEYS = ("bmcompare.mode", "sweep.families", "sweep.seed", "sweep.text_size",
                  "sweep.patterns", "sweep.lengths")
_SAME_RUN_PREFIXES = ("sweep.family.", "bmcompare_")


class Mismatch(Exception):
    """The two runs did not measure the same thing; the message says what differs, `differing`
    lists it (differences()), `where` names the runs that differ."""

    def __init__(self, differing, where="the runs"):
        super().__init__("; ".join(differing))
        self.differing = differing
        self.where = where

    def names(self):
        """What differs, by name alone: the context keys (a value can be a paragraph); or the
        mode with both its values, where the mode differs and with it everything else."""
        modes = [item for item in self.differing if item.startswith("mode ")]
        return modes or [item.split(" ", 1)[0] for item in self.differing]


# The widest a tool's refusal line gets: a terminal's width.
REFUSAL_COLUMNS = 80


def refusal_line(tool, message, items=(), tail=""):
    """The one line a tool writes for bad input, at most REFUSAL_COLUMNS wide: "TOOL: MESSAGE",
    then as many of `items` as fit, comma-separated, with how many were left out, then
    `tail`, for which the items leave room. Line breaks in the message become spaces; in a line
    still too long a file's folders are "...", and then its end."""
    line = "%s: %s" % (tool, " ".join(str(message).split()))
    if items:
        shown = []
        for count, item in enumerate(items):
            more = len(items) - count - 1
            trial = ", ".join(shown + [item]) + (" and %d more" % more if more else "")
            if len(line) + 1 + len(trial) + len(tail) > REFUSAL_COLUMNS:
                break
            shown.append(item)
        left = len(items) - len(shown)
        listed = ", ".join(shown) + (" and %d more" % left if shown and left else
                                     "%d of them" % left if left else "")
        line += " " + listed
    if tail and len(line) + len(tail) <= REFUSAL_COLUMNS:
        line += tail
    if len(line) > REFUSAL_COLUMNS:
        # A file's folders go first: its name says which file.
        line = re.sub(r"(?<![^\s'\"])(?:/|\.{1,2}/)[^\s'\"]*/(?=[^\s/'\"])", ".../", line)
    if len(line) > REFUSAL_COLUMNS:
        line = line[:REFUSAL_COLUMNS - 3] + "..."
    return line + "\n"


def differences(old, new):
    """The context keys that say what was measured and differ between the runs, as text."""
    keys = set(_SAME_RUN_KEYS)
    for context in (old.context, new.context):
        keys.update(k for k in context if k.startswith(_SAME_RUN_PREFIXES))
    found = []
    for key in sorted(keys):
        a, b = old.context.get(key), new.context.get(key)
        if a != b:
            found.append("%s %s vs %s" % (key, "(none)" if a is None else a,
                                          "(none)" if b is None else b))
    if old.mode != new.mode:
        found.insert(0, "mode %s vs %s" % (old.mode, new.mode))
    return found


def noise(values):
    """A benchmark's noise in one run: the spread of its repetitions, their largest over their
    smallest, minus 1. None for a benchmark run once: one run says nothing about its spread."""
    if len(values) < 2 or min(values) <= 0:
        return None
    return max(values) / min(values) - 1


def beyond_noise(net, noise_old, noise_new):
    """Whether a net ratio is a real change: beyond the spread of both runs together.

    A change within the spread of either run's repetitions is one a repeat of that run could
    show as well: on a shared machine a benchmark's repetitions fall in a fast and a slow mode,
    up to twice apart, and its median may fall in either. So the net ratio must move the median
    further than both spreads together: outside (1 + noise OLD) * (1 + noise NEW), or below its
    inverse. A benchmark with no noise figure (run once) is never marked."""
    if noise_old is None or noise_new is None or net is None or net <= 0:
        return False
    return abs(math.log(net)) > math.log1p(noise_old) + math.log1p(noise_new)


def load_rounds(paths):
    """Several runs of one program on one side of a comparison, as one: each benchmark's
    repetitions pooled over the rounds, its figure their median. A separate process draws its
    own addresses and its own neighbours on the machine, so its rounds show noise that the
    repetitions inside one process cannot."""
    return merge_rounds(paths, [load_results(path) for path in paths])


def _same_rounds(paths, rounds):
    """Raises Mismatch when the rounds of one side measured different things."""
    for path, other in zip(paths[1:], rounds[1:]):
        differing = differences(rounds[0], other)
        if differing:
            raise Mismatch(differing, "the rounds %s and %s" % (os.path.basename(paths[0]),
                                                                os.path.basename(path)))


def merge_rounds(paths, rounds):
    """The rounds read from `paths` as one run (load_rounds)."""
    _same_rounds(paths, rounds)
    first = rounds[0]
    if len(rounds) == 1:
        return first
    merged = Results(first.mode, first.context, {}, {}, dict(first.failed), [], dict(first.kinds),
                     first.classes)
    for other in rounds:
        merged.failed.update(other.failed)
        for candidate in other.candidates():
            if candidate not in merged._order:
                merged._order.append(candidate)
                merged.kinds.setdefault(candidate, other.kind(candidate))
        for key, counters in other.cells.items():
            merged.repetitions.setdefault(key, []).extend(
                other.repetitions.get(key) or [counters[first.figure]])
            merged.cells.setdefault(key, dict(counters))
    failed_keys = set()
    for name in merged.failed:
        failed_keys.update(k for k in merged.cells if "/".join(
            [k[0], place_name(k[1:])]) == name)
    for key in list(merged.cells):
        if key in failed_keys:
            del merged.cells[key]
            continue
        merged.cells[key][first.figure] = statistics.median(merged.repetitions[key])
    merged.interleaved = all(r.interleaved for r in rounds)
    merged.summary = first.summary
    return merged


# How far past the typical move of a cell's other candidates a change must go: the median
# distance of their log net ratios from their median is about two thirds of a standard
# deviation of a normal scatter, so three times it is two standard deviations.
SCATTER_FACTOR = 3


def beyond_scatter(net, others):
    """Whether a net ratio stands out from the cell's other candidates' (their logs given):
    further from their median than SCATTER_FACTOR times their median distance from it. Load
    that changes between two runs moves the candidates of a cell each its own way, more than
    any one run's repetitions show; a change to one candidate stands out from the others.
    Cells of fewer than three candidates are judged on the repetitions alone."""
    if len(others) < 2:
        return True
    centre = statistics.median(others)
    spread = statistics.median(abs(x - centre) for x in others)
    return abs(math.log(net) - centre) > SCATTER_FACTOR * spread


def compare(old, new, reference=None, common=False):
    """The comparison of two runs as a dict (what bmdiff prints and --format=json writes).

    Raises Mismatch when the runs measured different things, unless common is set, and
    InputError when the reference candidate is not in both."""
    differing = differences(old, new)
    if differing and not common:
        raise Mismatch(differing)
    if reference is not None:
        for results in (old, new):
            if reference not in results.candidates():
                raise InputError("--reference %s: no such candidate in the run" % reference)
    old_places = old.places()
    new_places = set(new.places())
    order = [c for c in new.candidates() if c in old.candidates()]
    cells, only_old, only_new = [], [], []
    net_by_candidate = {c: [] for c in order}
    changes = 0
    for place in old_places:
        if place not in new_places:
            only_old.append(place_name(place))
            continue
        ratios = {}
        for candidate in order:
            a, b = old.value(candidate, place), new.value(candidate, place)
            if a is not None and b is not None and a > 0 and b > 0:
                ratios[candidate] = b / a
        for candidate in old.candidates():
            if old.value(candidate, place) is not None and new.value(candidate, place) is None:
                only_old.append("%s/%s" % (candidate, place_name(place)))
        for candidate in new.candidates():
            if new.value(candidate, place) is not None and old.value(candidate, place) is None:
                only_new.append("%s/%s" % (candidate, place_name(place)))
        if not ratios:
            continue
        if reference is not None:
            if reference not in ratios:
                only_old.append("%s/%s (the reference)" % (reference, place_name(place)))
                continue
            drift = ratios[reference]
        else:
            drift = statistics.median(ratios.values())
        rows = []
        for candidate, ratio in ratios.items():
            key = (candidate,) + tuple(place)
            net = ratio / drift
            noise_old = noise(old.repetitions.get(key, []))
            noise_new = noise(new.repetitions.get(key, []))
            others = [math.log(r / drift) for c, r in ratios.items() if c != candidate]
            # Against a chosen reference every other candidate may have moved alike: there
            # the repetitions alone judge.
            real = beyond_noise(net, noise_old, noise_new) and (
                reference is not None or beyond_scatter(net, others))
            change = ("slower" if net > 1 else "faster") if real else None
            changes += bool(real)
            net_by_candidate[candidate].append(net)
            rows.append({"candidate": candidate, "old": old.value(candidate, place),
                         "new": new.value(candidate, place), "ratio": ratio, "net": net,
                         "noise_old": noise_old, "noise_new": noise_new, "change": change})
        cells.append({"cell": place_name(place), "drift": drift, "candidates": rows})
    for place in new.places():
        if place not in set(old_places):
            only_new.append(place_name(place))
    geomean = {c: math.exp(statistics.fmean(math.log(x) for x in v))
               for c, v in net_by_candidate.items() if v}
    drifts = [cell["drift"] for cell in cells]
    return {"counted": False, "figure": new.figure, "mode": new.mode,
            "interleaved": {"old": old.interleaved, "new": new.interleaved},
            "reference": reference, "differences": differing,
            "drift": statistics.median(drifts) if drifts else None,
            "drift_range": [min(drifts), max(drifts)] if drifts else None,
            "cells": cells, "only_old": only_old, "only_new": only_new,
            "geomean": geomean, "changes": changes}


# ---------------------------------------------------------------------------------------------
# Two counted runs compared

# The counter a counted comparison judges (per call, a benchmark's mean over its patterns), and
# the one it shows beside it without judging: the estimate's misses move where a table lies on
# the heap and by a miss or two of the counter's own code (docs/counts.md).
COUNTED_FIGURE = "instructions"
COUNTED_SHOWN = "estimate"

# How far a count of instructions per call may move between two runs of one program and still
# be the same count, by backend. callgrind counts a simulated processor: the same program on
# the same input counts the same instructions in every run, loaded machine or not (every
# benchmark of two quick sweeps equal, docs/counts.md), so any change is a change. The
# processor's own counters are near-exact: an interrupt's return can add an instruction or two
# to a span, and bmcompare keeps the fewest of several spans; a few a call are left to them
# (not measured: the development machine exposes no hardware counter). A backend not named
# here is taken as exact.
COUNT_MARGINS = {"callgrind": 0, "perf_event_open": 4}


def count_backend(results):
    """The backend a counted run names, and its version: "callgrind callgrind-3.19.0"."""
    return "%s %s" % (results.context.get("bmcompare.count_backend"),
                      results.context.get("bmcompare.count_backend_version"))


def count_rule(results):
    """The rule by which two counted runs differ, as the tools say it, and its margin."""
    margin = COUNT_MARGINS.get(results.context.get("bmcompare.count_backend"), 0)
    judged = ("compared exactly: any change is marked" if margin == 0 else
              "near-exact: a change of more than %g instructions a call is marked" % margin)
    return ("instructions per call, counted by %s, %s; counts do not drift with the machine,"
            " so no drift is taken out and no noise is needed (the drift rule of timed runs"
            " does not apply); the estimate is shown, not judged" % (count_backend(results),
                                                                    judged)), margin


def compare_counts(old_rounds, new_rounds, common=False):
    """The comparison of two counted runs, each side one run or several (rounds), as a dict
    (what bmdiff prints and --format=json writes, and what bmplot's page shows): per cell, each
    candidate's instructions per call on both sides and whether they differ by the backend's
    rule: changed when the two sides differ by more than the backend's margin (under callgrind,
    at all). A count that moves between the runs of one side by more than the margin does not
    repeat (a call that allocates, whose allocator's path follows the heap's history): it is
    unsteady, listed and not judged, since no change of it can be told from its own moves.

    Raises Mismatch when the runs measured different things (unless common is set) or were
    counted by different backends, InputError when one of them was timed."""
    old, new = old_rounds[0], new_rounds[0]
    if not all(r.counted for r in old_rounds + new_rounds):
        raise InputError("one run is counted (--counts), the other timed")
    differing = differences(old, new)
    if differing and not common:
        raise Mismatch(differing)
    backends = sorted({count_backend(r) for r in old_rounds + new_rounds})
    if len(backends) > 1:
        raise Mismatch(["bmcompare.count_backend %s" % " vs ".join(backends)])
    rule, margin = count_rule(new)

    def counts(rounds, key):
        found = [r.cells[key] for r in rounds if key in r.cells]
        values = [c[COUNTED_FIGURE] for c in found if c.get(COUNTED_FIGURE) is not None]
        return values, (found[0].get(COUNTED_SHOWN) if found else None)

    new_places = set(new.places())
    order = new.candidates() + [c for c in old.candidates() if c not in new.candidates()]
    cells, only_old, only_new = [], [], []
    changes = compared = 0
    for place in old.places():
        if place not in new_places:
            only_old.append(place_name(place))
            continue
        rows = []
        for candidate in order:
            key = (candidate,) + tuple(place)
            (a, old_estimate), (b, new_estimate) = counts(old_rounds, key), counts(new_rounds, key)
            if not a or not b:
                if a or b:
                    (only_old if a else only_new).append("%s/%s" % (candidate, place_name(place)))
                continue
            unsteady = max(a) - min(a) > margin or max(b) - min(b) > margin
            changed = not unsteady and abs(b[0] - a[0]) > margin
            changes += changed
            compared += 1
            rows.append({"candidate": candidate, "old": a[0], "new": b[0],
                         "old_range": [min(a), max(a)], "new_range": [min(b), max(b)],
                         "change": b[0] / a[0] - 1 if a[0] else None, "changed": changed,
                         "unsteady": unsteady, "old_estimate": old_estimate,
                         "new_estimate": new_estimate})
        cells.append({"cell": place_name(place), "candidates": rows})
    only_new += [place_name(p) for p in new.places() if p not in set(old.places())]
    return {"counted": True, "figure": COUNTED_FIGURE, "mode": new.mode,
            "backend": count_backend(new), "rule": rule, "margin": margin,
            "differences": differing, "cells": cells, "only_old": only_old,
            "only_new": only_new, "compared": compared, "changes": changes,
            "unsteady": sum(r["unsteady"] for c in cells for r in c["candidates"])}


def compare_files(old_paths, new_paths, reference=None, common=False):
    """The runs in the files compared, each side one file or several (rounds), by the rule
    their measure needs (compare_runs)."""
    old_rounds = [load_results(path) for path in old_paths]
    new_rounds = [load_results(path) for path in new_paths]
    if any(r.counted for r in old_rounds + new_rounds):
        _same_rounds(old_paths, old_rounds)
        _same_rounds(new_paths, new_rounds)
        return _compare_counted(old_rounds, new_rounds, reference, common)
    return compare(merge_rounds(old_paths, old_rounds), merge_rounds(new_paths, new_rounds),
                   reference, common)


def compare_runs(old, new, reference=None, common=False):
    """Two runs compared by the rule their measure needs: counted runs exactly (compare_counts),
    timed ones net of the machine's drift and beyond their noise (compare)."""
    if old.counted or new.counted:
        return _compare_counted([old], [new], reference, common)
    return compare(old, new, reference, common)


def _compare_counted(old_rounds, new_rounds, reference, common):
    if reference is not None:
        raise InputError("--reference %s: counted runs take out no drift" % reference)
    return compare_counts(old_rounds, new_rounds, common)


def count_text(value_range):
    """A side's instructions per call as the tools show them: to the hundredth (a mean over
    the patterns that moved by one instruction), a range where the side's rounds differ."""
    low, high = value_range
    return "%.2f" % low if low == high else "%.2f to %.2f" % (low, high)
