"""tools/fetch-corpora on small package trees made here, without the network (--from).

    fetch_corpora_test.py TOOL

Each rule on a cut-down tree of its package's layout gives exactly the bytes written out below;
two trees with the same files made in opposite orders give the same bytes (the rules read in
name order, not in the folder's order); a fetch writes those bytes, and a second fetch into
another cache writes the same; a corrupt or missing cache entry is caught by --verify with exit
code 1, the corpus named and the command that fetches it given; a package whose extraction is
not the recorded one is refused and nothing is written under the corpus's name.
"""

import hashlib
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = None

FORTUNES = "usr/share/games/fortunes"
GENBANK = "usr/share/kaptive/reference_database"

# Each package's files, written in this order (or the reverse), path to bytes; a None is a
# symbolic link, as the packages' .u8 files are.
PACKAGES = {
    "fortunes": {
        FORTUNES + "/zippy": b"Yow!\n%\n",
        FORTUNES + "/art": b"Art is long.\n%\n",
        FORTUNES + "/art.dat": b"\x00\x00\x00\x02binary index",
        FORTUNES + "/art.u8": None,
    },
    "fortunes-zh": {
        FORTUNES + "/tang300": "床前明月光\n%\n".encode(),
        FORTUNES + "/chinese": "\x1b[33m要有礼貌\x1b[m\n%\n".encode(),
        FORTUNES + "/chinese.dat": b"\x00\x01index",
    },
    "kaptive-data": {
        GENBANK + "/b.gbk": (b'LOCUS       B\n     CDS             1..6\n'
                             b'                     /translation="MK"\n'
                             b'ORIGIN      \n        1 ttttnn\n//\n'),
        GENBANK + "/a.gbk": (b'LOCUS       A\n     CDS             1..12\n'
                             b'                     /translation="MKIL\n'
                             b'                     VTGG"\n'
                             b'ORIGIN      \n        1 acgtac gtAC\n       11 gg\n//\n'
                             b'LOCUS       A2\nORIGIN\n        1 cc\n//\n'),
        GENBANK + "/a.logic": b"not GenBank: acgt\n",
    },
    "libxcrypt-source": {
        "usr/src/libxcrypt/test/t.c": b"int t;\n",
        "usr/src/libxcrypt/lib/z.h": b"#define Z\n",
        "usr/src/libxcrypt/lib/a.c": b"int a;\n",
        "usr/src/libxcrypt/test/k.inc": b"{1},\n",
        "usr/src/libxcrypt/README.md": b"# not code\n",
    },
    "juce-modules-source": {
        "usr/lib/x86_64-linux-gnu/juce/juceaide": b"\x7fELF\x02\x01\x01\x00\xff\x00",
    },
}

EXPECTED = {
    "prose": b"Art is long.\n%\nYow!\n%\n",
    "chinese": "要有礼貌\n%\n床前明月光\n%\n".encode(),
    "dna": b"ACGTACGTACGGCCTTTT",
    "protein": b"MKILVTGG\nMK\n",
    "source": b"int a;\n#define Z\n{1},\nint t;\n",
    "binary": b"\x7fELF\x02\x01\x01\x00\xff\x00",
}
PACKAGE_OF = {"prose": "fortunes", "chinese": "fortunes-zh", "dna": "kaptive-data",
              "protein": "kaptive-data", "source": "libxcrypt-source",
              "binary": "juce-modules-source"}


def make_trees(root, reverse):
    for package, files in PACKAGES.items():
        items = list(files.items())
        for path, data in reversed(items) if reverse else items:
            full = os.path.join(root, package, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            if data is None:
                os.symlink(os.path.basename(path)[:-3], full)
            else:
                with open(full, "wb") as stream:
                    stream.write(data)


def manifest_line(name, data):
    return "\t".join([name, PACKAGE_OF[name], "1.0-1", "all", str(len(data)),
                      hashlib.sha256(data).hexdigest(), "the test's " + name]) + "\n"


class FetchCorporaTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        self.trees = os.path.join(self.root, "trees")
        make_trees(self.trees, reverse=False)
        self.manifest = self.write_manifest(EXPECTED)

    def tearDown(self):
        self.folder.cleanup()

    def write_manifest(self, corpora, name="manifest.tsv"):
        path = os.path.join(self.root, name)
        with open(path, "w", encoding="utf-8") as stream:
            stream.write("# name\tpackage\tversion\tarchitecture\tbytes\tsha256\twhat\n")
            for corpus, data in corpora.items():
                stream.write(manifest_line(corpus, data))
        return path

    def run_tool(self, *arguments, trees=None):
        return subprocess.run([sys.executable, TOOL, "--manifest", self.manifest,
                               "--from", trees or self.trees] + list(arguments),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False,
                              encoding="utf-8")

    def cached(self, cache, name):
        with open(os.path.join(cache, name), "rb") as stream:
            return stream.read()

    def test_each_rule_gives_its_bytes_in_name_order_whatever_the_folder_order(self):
        reversed_trees = os.path.join(self.root, "reversed")
        make_trees(reversed_trees, reverse=True)
        for trees in (self.trees, reversed_trees):
            recorded = self.run_tool("--record", trees=trees)
            self.assertEqual(recorded.returncode, 0, recorded.stderr)
            self.assertEqual(recorded.stdout, "".join(manifest_line(name, data)
                                                      for name, data in EXPECTED.items()))

    def test_a_fetch_writes_the_recorded_bytes_and_a_second_fetch_the_same(self):
        caches = [os.path.join(self.root, "cache1"), os.path.join(self.root, "cache2")]
        for cache in caches:
            fetched = self.run_tool("--cache", cache)
            self.assertEqual(fetched.returncode, 0, fetched.stderr)
        for name, data in EXPECTED.items():
            self.assertEqual(self.cached(caches[0], name), data, name)
            self.assertEqual(self.cached(caches[1], name), data, name)
        verified = self.run_tool("--cache", caches[0], "--verify")
        self.assertEqual(verified.returncode, 0, verified.stderr)

    def test_a_corrupt_or_missing_entry_is_caught_and_fetched_again(self):
        cache = os.path.join(self.root, "cache")
        self.assertEqual(self.run_tool("--cache", cache).returncode, 0)
        # One byte changed, length kept: only the hash can tell.
        with open(os.path.join(cache, "dna"), "r+b") as stream:
            stream.seek(3)
            stream.write(b"A")
        os.unlink(os.path.join(cache, "source"))
        verified = self.run_tool("--cache", cache, "--verify")
        self.assertEqual(verified.returncode, 1)
        self.assertIn("dna: SHA-256", verified.stderr)
        self.assertIn("tools/fetch-corpora --only dna", verified.stderr)
        self.assertIn("source: missing", verified.stderr)
        self.assertNotIn("prose", verified.stderr)
        repaired = self.run_tool("--cache", cache)
        self.assertEqual(repaired.returncode, 0, repaired.stderr)
        self.assertEqual(self.cached(cache, "dna"), EXPECTED["dna"])
        self.assertEqual(self.cached(cache, "source"), EXPECTED["source"])

    def test_an_extraction_unlike_the_record_writes_nothing(self):
        changed = dict(EXPECTED, prose=EXPECTED["prose"] + b"more")
        self.manifest = self.write_manifest(changed, "changed.tsv")
        cache = os.path.join(self.root, "cache")
        fetched = self.run_tool("--cache", cache)
        self.assertEqual(fetched.returncode, 1)
        self.assertIn("prose: fortunes 1.0-1 gave", fetched.stderr)
        self.assertFalse(os.path.exists(os.path.join(cache, "prose")))
        self.assertEqual(self.cached(cache, "dna"), EXPECTED["dna"])

    def test_the_real_manifest_has_a_rule_for_every_corpus(self):
        verified = subprocess.run([sys.executable, TOOL, "--record", "--from", self.trees],
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False,
                                  encoding="utf-8")
        self.assertEqual(verified.returncode, 0, verified.stderr)
        self.assertEqual(sorted(line.split("\t")[0] for line in verified.stdout.splitlines()),
                         sorted(EXPECTED))


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
