"""The run's record written once: bench/record/record_keys.h against its readers.

    record_test.py SOURCE_DIR

- docs/record.md's tables list exactly the keys and counters of record_keys.h, each once;
- no file of bench/ writes a context key or a counter as a literal, past the constants;
- every key tools/ read (a quoted "bmcompare.", "bmcompare_", "sweep." or "machine." string) is
  one bmcompare writes, or the start of one, so a misspelt key fails here rather than reading
  nothing.
"""

import os
import re
import sys
import unittest

SOURCE = None

_CONSTANT = re.compile(r'^inline constexpr char (k(?:Context|Counter)\w+)\[\] = "([^"]+)";$', re.M)
_ROW = re.compile(r"^\| `([^`]+)` \|", re.M)
_LITERAL_WRITE = re.compile(r'(?:AddCustomContext|counters)\s*[(\[]\s*"')
_TOOL_KEY = re.compile(r'"((?:bmcompare[._]|sweep\.|machine\.)[A-Za-z0-9_.]*)"')


def read(*path):
    with open(os.path.join(SOURCE, *path), encoding="utf-8") as stream:
        return stream.read()


def keys_of_header():
    return dict(_CONSTANT.findall(read("bench", "record", "record_keys.h")))


def pattern(key):
    """A key with '*' as a regular expression of the keys it stands for."""
    return re.compile("^" + ".+".join(re.escape(part) for part in key.split("*")) + "$")


class Record(unittest.TestCase):
    def test_the_docs_table_is_the_header(self):
        rows = _ROW.findall(read("docs", "record.md"))
        values = list(keys_of_header().values())
        self.assertEqual(len(rows), len(set(rows)), "a key listed twice in docs/record.md")
        self.assertEqual(len(values), len(set(values)), "a key written twice in record_keys.h")
        self.assertEqual(sorted(rows), sorted(values))

    def test_no_literal_key_in_bench(self):
        found = []
        for folder, _, files in os.walk(os.path.join(SOURCE, "bench")):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8") as stream:
                        for number, line in enumerate(stream, 1):
                            if _LITERAL_WRITE.search(line):
                                found.append("%s:%d" % (os.path.relpath(path, SOURCE), number))
        self.assertEqual(found, [], "keys written as literals, not from record_keys.h")

    def test_tools_read_only_written_keys(self):
        written = [pattern(key) for key in keys_of_header().values()]
        # A key the tools read whole, or a prefix they match keys by ("sweep.family.").
        prefixes = [key.split("*")[0] for key in keys_of_header().values()]
        unknown = []
        for name in sorted(os.listdir(os.path.join(SOURCE, "tools"))):
            path = os.path.join(SOURCE, "tools", name)
            if not os.path.isfile(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as stream:
                text = stream.read()
            if not text.startswith("#!/usr/bin/python3") and not name.endswith(".py"):
                continue
            for key in _TOOL_KEY.findall(text):
                if not any(p.match(key) for p in written) and \
                        not any(prefix.startswith(key) for prefix in prefixes):
                    unknown.append("%s: %s" % (name, key))
        self.assertEqual(unknown, [], "keys read by tools/ that bmcompare never writes")


if __name__ == "__main__":
    SOURCE = sys.argv.pop(1)
    unittest.main(verbosity=2)
