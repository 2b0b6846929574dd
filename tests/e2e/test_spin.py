"""The spin from outside, on X11 and on Wayland: Start on the toolbar animates
the view, Stop freezes it."""
import time
import unittest

import harness
import platform_sessions


class SpinTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_start_animates_and_stop_freezes_the_view(self):
        for platform in platform_sessions.PLATFORMS:
            with self.subTest(platform=platform), platform_sessions.start(platform, self.binary) as s:
                w = s.main_window()
                s.wait_for_first_frame(w)
                s.press_toolbar(w, "Start")
                time.sleep(0.2)
                a = s.view_image(w)
                time.sleep(0.1)
                b = s.view_image(w)
                self.assertTrue(harness.differs(a, b), "spinning after Start")

                s.press_toolbar(w, "Stop")
                time.sleep(0.2)
                c = s.view_image(w)
                time.sleep(0.2)
                d = s.view_image(w)
                self.assertFalse(harness.differs(c, d), "still after Stop")
                s.close(w)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)


if __name__ == "__main__":
    unittest.main()
