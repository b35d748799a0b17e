"""tools/mutation-sample: which lines it draws, which changes it makes of a line, and that a seed
draws the same sample again.

    mutation_sample_test.py TOOL SOURCE_DIR

The changes of a table of lines, each with every line the changes can make of it; the draws of
SOURCE_DIR's HEAD: the same for the same seed, others for another, each from a .cpp or .h file
outside tests/, fuzz/ and the Windows backend, its old text that line of the file. Nothing is
built or run.
"""

import importlib.machinery
import subprocess
import sys
import types
import unittest


def load(path):
    loader = importlib.machinery.SourceFileLoader("mutation_sample", path)
    module = types.ModuleType(loader.name)
    module.__file__ = path
    loader.exec_module(module)
    return module


class Changes(unittest.TestCase):
    def test_each_line_gets_every_change_that_applies_to_its_code(self):
        cases = [
            ("  if (a < b && !done) return x + 1;",
             {"  if (a <= b && !done) return x + 1;", "  if (a < b || !done) return x + 1;",
              "  if (a < b && !done) return x - 1;", "  if (a < b && !done) return x + 2;",
              "  if (a < b && done) return x + 1;", ""}),
            ("  const bool on = true;  // a < b is only in the comment",
             {"  const bool on = false;  // a < b is only in the comment", ""}),
            ('  Print("a < b", 0x10);', {""}),
            ("  count >= limit ? 3 : 0", {"  count > limit ? 3 : 0", "  count >= limit ? 4 : 0",
                                          "  count >= limit ? 3 : 1"}),
            ("  x = y != z;", {"  x = y == z;", ""}),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(set(SAMPLER.changes_of(line)), expected)

    def test_code_lines_leave_out_comments_preprocessor_lines_and_lone_braces(self):
        text = "\n".join(["#include <x>", "// a comment", "/* a", "   block */", "namespace {",
                          "int f() {", "  return 1;", "}", "", "}  // namespace"])
        self.assertEqual(SAMPLER.code_lines(text), [5, 6])


def in_git(source):
    return subprocess.run(["git", "-C", source, "rev-parse", "--verify", "HEAD"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


@unittest.skipUnless(in_git(sys.argv[2]) if len(sys.argv) > 2 else False,
                     "the source is no git checkout")
class Draws(unittest.TestCase):
    def draws(self, seed, count=200):
        order = SAMPLER.draws(SOURCE, "HEAD", seed)
        return [next(order) for _ in range(count)]

    def test_a_seed_draws_the_same_sample_and_another_seed_another(self):
        first = self.draws(3401)
        self.assertEqual(first, self.draws(3401))
        self.assertNotEqual(first, self.draws(3402))

    def test_every_draw_is_a_line_of_compiled_code_as_the_commit_holds_it(self):
        for name, line, old, new in self.draws(3401):
            with self.subTest(name=name, line=line):
                self.assertTrue(name.endswith((".cpp", ".h")))
                self.assertNotRegex(name, r"^(tests|fuzz)/|win32|windows_api")
                shown = subprocess.run(["git", "-C", SOURCE, "show", "HEAD:" + name],
                                       check=True, stdout=subprocess.PIPE).stdout
                self.assertEqual(shown.decode("utf-8").split("\n")[line - 1], old)
                self.assertIn(new, SAMPLER.changes_of(old))


if __name__ == "__main__":
    SAMPLER = load(sys.argv[1])
    SOURCE = sys.argv[2]
    unittest.main(argv=sys.argv[:1])
