"""The spin from outside: Start on the toolbar animates the view, Stop freezes it."""
import time
import unittest

import harness


class SpinTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_start_animates_and_stop_freezes_the_view(self):
        with harness.Session(self.binary) as s:
            w = s.wait_for_window("Gyrolith")
            region = s.wait_for_first_frame(w)
            s.click(*s.toolbar_button(w, 0), window=w)
            time.sleep(0.2)
            a = s.screenshot(window=w)
            time.sleep(0.1)
            b = s.screenshot(window=w)
            self.assertTrue(harness.differs(a, b, region), "spinning after Start")

            s.click(*s.toolbar_button(w, 1), window=w)
            time.sleep(0.2)
            c = s.screenshot(window=w)
            time.sleep(0.2)
            d = s.screenshot(window=w)
            self.assertFalse(harness.differs(c, d, region), "still after Stop")
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)


if __name__ == "__main__":
    unittest.main()
