"""The built binary under valgrind memcheck: start, spin, close.

Any invalid access or definite leak outside the system libraries listed in
tools/valgrind.supp makes valgrind end the program with status 99."""
import os
import time
import unittest

import harness

# Under valgrind llvmpipe runs many times slower: a window takes about ten
# seconds to appear, the first frame a few more.
SLOW = 120


class MemcheckTest(unittest.TestCase):
    def setUp(self):
        # Registered for the plain build only: the sanitized binary does not
        # run under valgrind.
        self.binary = harness.binary_or_skip()
        self.valgrind = harness.required_tool("valgrind")

    def test_start_spin_and_close_are_clean(self):
        with harness.Session() as s:
            log = os.path.join(s.workdir, "memcheck.log")
            s.launch(self.valgrind, [
                "--error-exitcode=99", "--leak-check=full", "--errors-for-leak-kinds=definite",
                "--suppressions=" + os.path.join(harness.source_dir(), "tools", "valgrind.supp"),
                # Mesa's GLX library is unloaded before the leak check; keep
                # its names so the suppressions can tell its blocks from ours.
                "--keep-debuginfo=yes", "--child-silent-after-fork=yes", "--num-callers=30",
                "--log-file=" + log, self.binary])
            w = s.wait_for_window("Gyrolith", timeout=SLOW)
            region = s.view_region(w)
            deadline = time.monotonic() + SLOW
            while not harness.count_non_black(s.screenshot(window=w), region):
                self.assertLess(time.monotonic(), deadline, "no first frame")
                time.sleep(0.2)
            s.click(*s.toolbar_button(w, 0), window=w)
            time.sleep(2)
            s.close(w)
            status = s.wait_exit(SLOW)
            with open(log, errors="replace") as f:
                report = f.read()
            self.assertEqual(status, 0, report[-20000:])
            self.assertRegex(report, r"definitely lost: 0 bytes|no leaks are possible")


if __name__ == "__main__":
    unittest.main()
