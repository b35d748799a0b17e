"""The results page of a real `bmcompare --sweep --quick`, opened in a real browser.

    page_browser_test.py TOOL CHROMIUM PROGRAM...

TOOL (tools/bmplot) writes the page of the run PROGRAM makes; headless Chromium opens it, driven
through its DevTools protocol over a pipe (--remote-debugging-pipe: messages of JSON ending in a
NUL byte on descriptors 3 and 4), so nothing but the standard library is needed. The page must
load with no console error, no exception and no request for anything but the file itself; the
rendered DOM must hold every figure, drawn with a size, each candidate with the number of marks
the run's file gives it (a marker per measured point, a cell per place it won); the rank table
one row per search; at a phone's width the page itself must not scroll sideways (the tables
scroll in their own boxes); at a desktop's and a phone's screen the overview (who wins where)
must lie whole on the first screen and no figure's text be drawn under a readable size; each
candidate's lines one colour in every figure and no two candidates' the same; and the
screenshot must not be blank.
"""

import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

SWEEP_NAME = re.compile(r"^(.+)/([^/]+)/m([0-9]+)/(found|absent|every)$")
# A desktop's screen and a phone's: what the reader sees before scrolling.
DESKTOP_SIZE = (1280, 800)
PHONE_SIZE = (390, 844)
# No figure's text smaller than this, in CSS pixels as drawn (7 points at 96 pixels an inch is
# 9.3): smaller reads only with a magnifier.
READABLE_PIXELS = 9


def fail(message):
    sys.stderr.write("FAIL: %s\n" % message)
    sys.exit(1)


class Browser:
    """Chromium driven over --remote-debugging-pipe: commands out on its fd 3, replies and
    events in on its fd 4."""

    def __init__(self, chromium, profile):
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()

        def descriptors():
            # Copies first: a pipe end may itself be descriptor 3 or 4. dup2 leaves the two
            # it makes open across exec.
            reading, writing = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        command = [chromium, "--headless", "--no-sandbox", "--disable-gpu",
                   "--remote-debugging-pipe", "--user-data-dir=" + profile, "--no-first-run",
                   "--no-default-browser-check", "--disable-extensions", "--disable-sync",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-default-apps", "--mute-audio", "about:blank"]
        self.process = subprocess.Popen(command, preexec_fn=descriptors, close_fds=False,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._buffer = b""
        self._next = 0
        self.events = []

    def _read_message(self):
        while b"\0" not in self._buffer:
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                fail("Chromium closed its pipe: %s" % self.process.stderr.read().decode()[-2000:])
            self._buffer += chunk
        message, _, self._buffer = self._buffer.partition(b"\0")
        return json.loads(message)

    def call(self, method, session=None, **params):
        self._next += 1
        request = {"id": self._next, "method": method, "params": params}
        if session is not None:
            request["sessionId"] = session
        os.write(self._to_browser, json.dumps(request).encode() + b"\0")
        while True:
            message = self._read_message()
            if message.get("id") == self._next:
                if "error" in message:
                    fail("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self.events.append(message)

    def wait_for(self, method):
        for index, event in enumerate(self.events):
            if event.get("method") == method:
                return self.events.pop(index)
        while True:
            message = self._read_message()
            if message.get("method") == method:
                return message
            self.events.append(message)

    def close(self):
        try:
            self.call("Browser.close")
        except SystemExit:
            pass
        os.close(self._to_browser)
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


# What the page's DOM holds, measured in the page: per figure, per element id, what is drawn.
_READ_BACK = r"""(() => {
  const figures = {};
  for (const figure of document.querySelectorAll("figure[data-figure]")) {
    const svg = figure.querySelector("svg");
    const box = svg ? svg.getBoundingClientRect() : {width: 0, height: 0};
    const marks = {};
    for (const element of svg ? svg.querySelectorAll("[id]") : []) {
      const id = element.id;
      if (id.startsWith("series:")) {
        const path = element.querySelector("path");
        marks[id] = {markers: element.querySelectorAll("use").length,
                     vertices: path ? (path.getAttribute("d").match(/[ML]/g) || []).length : 0,
                     colour: path ? getComputedStyle(path).stroke : ""};
      } else if (id.startsWith("winner:") || id.startsWith("bar:") || id.startsWith("class:")) {
        const r = element.getBoundingClientRect();
        marks[id] = {drawn: r.width > 0 && r.height > 0};
      }
    }
    // The smallest text drawn, in CSS pixels as the reader sees it.
    let smallest = Infinity;
    for (const text of svg ? svg.querySelectorAll("text") : []) {
      const size = parseFloat(getComputedStyle(text).fontSize);
      const scale = text.getScreenCTM() ? Math.hypot(text.getScreenCTM().a,
                                                     text.getScreenCTM().b) : 1;
      if (text.textContent.trim()) smallest = Math.min(smallest, size * scale);
    }
    figures[figure.dataset.figure] = {width: box.width, height: box.height, marks: marks,
                                      top: figure.getBoundingClientRect().top + window.scrollY,
                                      smallest: smallest};
  }
  const tables = {}, tops = {};
  for (const table of document.querySelectorAll("table[data-table]")) {
    tables[table.dataset.table] =
        Array.from(table.querySelectorAll("tr[data-candidate]"), row => row.dataset.candidate);
    tops[table.dataset.table] = table.getBoundingClientRect().top + window.scrollY;
  }
  return {figures: figures, tables: tables, tops: tops, innerHeight: window.innerHeight,
          scrollWidth: document.documentElement.scrollWidth,
          innerWidth: window.innerWidth};
})()"""


def expected_marks(document):
    """Per candidate, the points it has in the family figures, and the places it won."""
    context = document["context"]
    kinds = dict(item.split("=", 1) for item in context["bmcompare.kinds"].split(","))
    values = {}
    for record in document["benchmarks"]:
        if record.get("aggregate_name") == "median":
            values[record["run_name"]] = record["ticks_per_byte"]
        elif record.get("run_type") == "iteration" and record.get("repetitions", 1) == 1:
            values[record["run_name"]] = record["ticks_per_byte"]
    points, places = {}, {}
    for name, value in values.items():
        candidate, family, length, pattern_set = SWEEP_NAME.match(name).groups()
        points.setdefault((family, candidate), 0)
        points[(family, candidate)] += 1
        places.setdefault((family, int(length), pattern_set), []).append((value, candidate))
    won = {}
    for entries in places.values():
        searches = [(v, c) for v, c in entries if kinds.get(c) != "floor"]
        if searches:
            winner = min(searches)[1]
            won[winner] = won.get(winner, 0) + 1
    return kinds, points, won


def non_blank(png):
    """Whether a PNG holds more than one colour: its filtered scan lines decompressed hold a
    spread of byte values (a blank page's are all one)."""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        return False
    data, offset = b"", 8
    while offset < len(png):
        length = int.from_bytes(png[offset:offset + 4], "big")
        kind = png[offset + 4:offset + 8]
        if kind == b"IDAT":
            data += png[offset + 8:offset + 8 + length]
        offset += 12 + length
    raw = zlib.decompress(data)
    return len(set(raw)) > 32


def main(argv):
    if len(argv) < 3:
        fail("usage: page_browser_test.py TOOL CHROMIUM PROGRAM...")
    tool, chromium = argv[0], argv[1]
    program = [os.path.abspath(word) if os.path.exists(word) else word for word in argv[2:]]
    if shutil.which(chromium) is None:
        fail("no browser %s" % chromium)
    with tempfile.TemporaryDirectory() as work:
        command = program + ["--sweep", "--quick", "--summary-only",
                             "--benchmark_out=run.json", "--benchmark_out_format=json"]
        result = subprocess.run(command, cwd=work, capture_output=True, text=True)
        if result.returncode != 0:
            fail("%s: exit code %d: %s" % (" ".join(command), result.returncode,
                                           result.stderr[-2000:]))
        with open(os.path.join(work, "run.json"), encoding="utf-8") as stream:
            document = json.load(stream)
        page_dir = os.path.join(work, "page")
        result = subprocess.run([sys.executable, tool, os.path.join(work, "run.json"),
                                 "--html", page_dir], capture_output=True, text=True)
        if result.returncode != 0:
            fail("bmplot --html: exit code %d: %s" % (result.returncode, result.stderr))
        url = "file://" + os.path.join(page_dir, "index.html")

        browser = Browser(chromium, os.path.join(work, "profile"))
        try:
            target = browser.call("Target.createTarget", url="about:blank")["targetId"]
            session = browser.call("Target.attachToTarget", targetId=target,
                                   flatten=True)["sessionId"]
            for domain in ("Page", "Runtime", "Log", "Network"):
                browser.call(domain + ".enable", session)
            browser.call("Emulation.setDeviceMetricsOverride", session,
                         width=DESKTOP_SIZE[0], height=DESKTOP_SIZE[1], deviceScaleFactor=1,
                         mobile=False)
            browser.call("Page.navigate", session, url=url)
            browser.wait_for("Page.loadEventFired")
            seen = browser.call("Runtime.evaluate", session, expression=_READ_BACK,
                                returnByValue=True)["result"]["value"]
            shot = base64.b64decode(browser.call("Page.captureScreenshot", session,
                                                 format="png")["data"])
            # A window of a phone's width; in mobile emulation the browser would widen the
            # viewport to fit a page too wide and hide the fault.
            browser.call("Emulation.setDeviceMetricsOverride", session,
                         width=PHONE_SIZE[0], height=PHONE_SIZE[1], deviceScaleFactor=1,
                         mobile=False)
            phone = browser.call("Runtime.evaluate", session, expression=_READ_BACK,
                                 returnByValue=True)["result"]["value"]
        finally:
            browser.close()

        # Nothing said on the console, nothing thrown, nothing fetched but the file.
        errors, requests = [], []
        for event in browser.events:
            method, params = event.get("method"), event.get("params", {})
            if method == "Runtime.exceptionThrown":
                errors.append(params["exceptionDetails"].get("text"))
            elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error",
                                                                                "warning"):
                errors.append(str(params.get("args")))
            elif method == "Log.entryAdded" and params["entry"].get("level") in ("error",
                                                                                 "warning"):
                errors.append(params["entry"].get("text"))
            elif method == "Network.requestWillBeSent":
                requests.append(params["request"]["url"])
        if errors:
            fail("the page logged errors: %s" % errors)
        outside = [r for r in requests if r != url and not r.startswith("data:")]
        if outside or url not in requests:
            fail("the page requested %s (only %s expected)" % (requests, url))

        kinds, points, won = expected_marks(document)
        families = sorted({family for family, _ in points})
        wanted = ["overview", "overview-classes"] + ["sweep-" + f for f in families]
        if sorted(seen["figures"]) != sorted(wanted):
            fail("the page shows figures %s, expected %s" % (sorted(seen["figures"]), wanted))
        for stem, figure in seen["figures"].items():
            if figure["width"] < 100 or figure["height"] < 100:
                fail("figure %s is drawn %dx%d" % (stem, figure["width"], figure["height"]))
        # Each family figure: a point per measured cell of each candidate, a marker on each
        # point of a candidate drawn with markers (a routine's in each row it is drawn in).
        for family in families:
            marks = seen["figures"]["sweep-" + family]["marks"]
            drawn, rows_of = {}, {}
            figure_rows = {gid.split(":")[1].partition(".")[2] for gid in marks}
            for gid, mark in marks.items():
                _, panel, candidate = gid.split(":", 2)
                if kinds[candidate] != "floor" and mark["markers"] != mark["vertices"]:
                    fail("sweep-%s: %s has %d markers on %d points"
                         % (family, gid, mark["markers"], mark["vertices"]))
                drawn[candidate] = drawn.get(candidate, 0) + mark["vertices"]
                rows_of.setdefault(candidate, set()).add(panel.partition(".")[2])
            for (f, candidate), count in points.items():
                if f != family:
                    continue
                # A routine is drawn in every row of a split figure, any other in one.
                rows = len(figure_rows) if kinds[candidate] == "routine" else 1
                if len(rows_of.get(candidate, ())) != rows or drawn[candidate] != count * rows:
                    fail("sweep-%s: %s has %d points in rows %s of the page, the run %d"
                         % (family, candidate, drawn.get(candidate, 0),
                            sorted(rows_of.get(candidate, ())), count))
        cells = {}
        for gid, mark in seen["figures"]["overview"]["marks"].items():
            if not mark["drawn"]:
                fail("overview: %s is not drawn" % gid)
            candidate = gid.split(":", 4)[4]
            cells[candidate] = cells.get(candidate, 0) + 1
        if cells != won:
            fail("overview: cells per winner %s, the run gives %s" % (cells, won))
        searches = [c for c, k in kinds.items() if k != "floor" and
                    any(c == candidate for _, candidate in points)]
        if sorted(seen["tables"].get("rank", [])) != sorted(searches):
            fail("the rank table's rows %s, expected one per search %s"
                 % (seen["tables"].get("rank"), searches))
        if phone["scrollWidth"] > phone["innerWidth"] + 1:
            fail("at %d pixels wide the page scrolls sideways to %d"
                 % (phone["innerWidth"], phone["scrollWidth"]))
        # The answer on the first screen: who wins where, whole, before any scrolling.
        for width, view in (("desktop", seen), ("phone", phone)):
            overview = view["figures"]["overview"]
            if overview["top"] + overview["height"] > view["innerHeight"]:
                fail("at the %s's width the overview runs from %d to %d pixels, past the first"
                     " screen's %d" % (width, overview["top"], overview["top"] +
                                       overview["height"], view["innerHeight"]))
            for stem, figure in view["figures"].items():
                if figure["smallest"] < READABLE_PIXELS:
                    fail("at the %s's width %s draws text %.1f pixels high, under %d"
                         % (width, stem, figure["smallest"], READABLE_PIXELS))
        # Each candidate one colour in every figure, and no two the same.
        colours = {}
        for stem, figure in seen["figures"].items():
            for gid, mark in figure["marks"].items():
                if gid.startswith("series:"):
                    colours.setdefault(gid.split(":", 2)[2], set()).add(mark["colour"])
        for candidate, seen_colours in colours.items():
            if len(seen_colours) != 1:
                fail("%s is drawn in %s" % (candidate, sorted(seen_colours)))
        owners = {}
        for candidate, (colour,) in colours.items():
            owners.setdefault(colour, []).append(candidate)
        shared = [names for names in owners.values() if len(names) > 1]
        if shared:
            fail("candidates sharing a colour: %s" % shared)
        if not non_blank(shot):
            fail("the screenshot is blank")
    print("page in Chromium: %d figures drawn, %d overview cells, %d rank rows, %d candidates"
          " in colours of their own, the overview on the first screen, no text under %d pixels,"
          " no error, no"
          " request outside the file, %d pixels wide without sideways scroll"
          % (len(seen["figures"]), sum(cells.values()), len(seen["tables"]["rank"]),
             len(colours), READABLE_PIXELS,
             phone["innerWidth"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
