"""The C++ sources are as clang-format writes them with the tree's own
.clang-format: a change that drifts from the house style fails here, naming
the file and the line."""
import os
import shutil
import subprocess
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def cpp_sources():
    listed = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "*.cpp", "*.h"], capture_output=True)
    if listed.returncode == 0:
        return [name for name in listed.stdout.decode().split("\0") if name]
    found = []
    for top in ("app", "scene", "view", "platform", "tests", "bench", "fuzz"):
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            found += [os.path.relpath(os.path.join(folder, f), ROOT) for f in files if f.endswith((".cpp", ".h"))]
    return sorted(found)


class FormatTest(unittest.TestCase):
    def test_the_sources_keep_the_house_style(self):
        tool = shutil.which("clang-format")
        self.assertIsNotNone(tool, "clang-format is not installed (tools/install-deps installs it)")
        sources = cpp_sources()
        self.assertTrue(sources, "no C++ sources found")
        out = subprocess.run([tool, "--dry-run", "--Werror", "--style=file", *sources], cwd=ROOT,
                             capture_output=True, text=True, timeout=300)
        drift = sorted({line.split(":")[0] for line in out.stderr.splitlines() if ": error:" in line})
        self.assertEqual((out.returncode, drift), (0, []),
                         "not as clang-format writes them (run `clang-format -i` on them):\n" + out.stderr[:4000])

    def test_a_file_that_drifts_is_named(self):
        # The check itself, on a copy of one source with its style broken.
        tool = shutil.which("clang-format")
        self.assertIsNotNone(tool, "clang-format is not installed (tools/install-deps installs it)")
        with open(os.path.join(ROOT, "platform", "windowing", "ObjectTable.h")) as f:
            text = f.read()
        drifted = text.replace("    Handle Add(", "  Handle   Add(", 1)
        self.assertNotEqual(drifted, text)
        out = subprocess.run([tool, "--dry-run", "--Werror", "--style=file", "--assume-filename=ObjectTable.h"],
                             cwd=ROOT, input=drifted, capture_output=True, text=True, timeout=60)
        self.assertNotEqual(out.returncode, 0)
        self.assertIn("ObjectTable.h", out.stderr)


if __name__ == "__main__":
    unittest.main()
