"""A minute of spinning while the window is resized and the Settings dialog
and the About box open and close: the peak memory stops growing once every
path has run, and the program still closes cleanly.

About 70 seconds, so it runs only when GYROLITH_SOAK=1 or CI=true."""
import os
import sys
import time
import unittest

import harness

SOAK_SECONDS = 60
BASELINE_SECONDS = 10   # every path below has run at least twice by then
MAX_GROWTH_KIB = 1024
# Sizes a cycle walks through: the largest first, so its buffers are in the
# baseline, then smaller and odd ones.
SIZES = ((1000, 760), (640, 480), (801, 603), (420, 330))
# glibc's sliding mmap threshold rises after a large buffer is freed, so the
# frame buffers of later sizes land on the heap and the peak then wanders by
# megabytes with the order of frees, though nothing is kept. A fixed
# threshold keeps each such buffer in its own mapping: only memory that is
# really held moves the peak.
ALLOCATOR_ENV = {"GLIBC_TUNABLES": "glibc.malloc.mmap_threshold=131072"}


def wanted():
    return os.environ.get("GYROLITH_SOAK") == "1" or os.environ.get("CI") == "true"


def proc_status(pid):
    """The /proc/<pid>/status fields in kB that we read, as ints."""
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmHWM", "VmRSS"):
                fields[key] = int(value.split()[0])
    return fields


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        # Fields after the parenthesised name; utime and stime are 14th and 15th.
        rest = f.read().rsplit(")", 1)[1].split()
    return (int(rest[11]) + int(rest[12])) / os.sysconf("SC_CLK_TCK")


@unittest.skipUnless(wanted(), "a 70 s soak: set GYROLITH_SOAK=1 (CI=true runs it too)")
class SoakTest(unittest.TestCase):
    def setUp(self):
        # Registered for the plain build only: the address sanitizer holds
        # freed memory back on purpose, so peak RSS says nothing there.
        self.binary = harness.binary_or_skip()

    def wait_gone(self, s, title, timeout=10):
        deadline = time.monotonic() + timeout
        while s.find_windows(title):
            self.assertLess(time.monotonic(), deadline, f"'{title}' did not close")
            time.sleep(0.05)

    def open_and_close(self, s, view, title, *keys):
        s.key(*keys, window=view)
        dialog = s.wait_for_window(title, transient=True, timeout=10)
        s.key("Escape", window=dialog)
        self.wait_gone(s, title)

    def resize(self, s, window, size):
        s.xdotool("windowsize", "--sync", window, *size)

    def test_a_minute_of_spin_resizes_and_dialogs(self):
        with harness.Session(self.binary, env=ALLOCATOR_ENV) as s:
            w = s.wait_for_window("Gyrolith")
            view = max(s.child_windows(w), key=lambda c: s.window_geometry(c)[2] * s.window_geometry(c)[3])
            s.wait_for_first_frame(w)
            s.click(*s.toolbar_button(w, 0), window=w)
            pid = s.process.pid
            start, cpu_start = time.monotonic(), cpu_seconds(pid)
            baseline, cycles = None, 0
            while time.monotonic() - start < SOAK_SECONDS:
                for i, size in enumerate(SIZES):
                    self.resize(s, w, size)
                    if i % 2 == 0:
                        self.open_and_close(s, view, "Settings", "ctrl+p")
                    else:
                        # Alt+G opens the Gyrolith menu; About is its last item.
                        self.open_and_close(s, view, "About Gyrolith", "alt+g", "Up", "Return")
                    self.assertIsNone(s.process.poll(), "the program is still running")
                cycles += 1
                if baseline is None and time.monotonic() - start >= BASELINE_SECONDS:
                    baseline = proc_status(pid), time.monotonic() - start
            final, elapsed = proc_status(pid), time.monotonic() - start
            cpu = cpu_seconds(pid) - cpu_start

            # Still spinning after it all.
            a = s.screenshot(window=w)
            time.sleep(0.1)
            b = s.screenshot(window=w)
            self.assertTrue(harness.differs(a, b, s.view_region(w)), "still spinning at the end")

            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)

        (first, at), growth = baseline, final["VmHWM"] - baseline[0]["VmHWM"]
        print(f"\nsoak: {cycles} cycles of {len(SIZES)} resizes, {2 * cycles} Settings and "
              f"{2 * cycles} About boxes in {elapsed:.1f} s; CPU {cpu:.1f} s\n"
              f"soak: VmHWM {first['VmHWM']} kB at {at:.1f} s, {final['VmHWM']} kB at {elapsed:.1f} s "
              f"(growth {growth} kB); VmRSS {first['VmRSS']} kB -> {final['VmRSS']} kB",
              file=sys.stderr)
        self.assertLess(growth, MAX_GROWTH_KIB, "peak RSS grew after the warm-up")


if __name__ == "__main__":
    unittest.main()
