"""Frames presented under a window manager (openbox), counted by the
preloaded glcount: updates are painted once however many invalidations and
exposes came before, and every buffer swap follows a frame drawn."""
import time
import unittest

import glcount
import harness


class PaintTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def start(self, s):
        log = glcount.FrameLog(s)
        s.launch(self.binary, env=log.env())
        w = s.wait_for_window("Gyrolith")
        s.wait_for_first_frame(w)
        log.settle()
        return w, log

    def open_settings(self, s, w):
        s.key("ctrl+p", window=w)
        dialog = s.wait_for_window("Settings", timeout=10, transient=True)
        time.sleep(0.3)
        return dialog

    def test_settings_ok_draws_one_frame_and_cancel_at_most_one(self):
        cases = (
            ("OK", lambda s, d: s.key("Return", window=d), 1, 1),
            ("Cancel", lambda s, d: s.click(*self.cancel_button(s, d), window=d), 0, 1),
            ("Esc", lambda s, d: s.key("Escape", window=d), 0, 1),
            ("close box", lambda s, d: s.close(d), 0, 1),
        )
        with harness.Session(window_manager=True) as s:
            w, log = self.start(s)
            with self.subTest("start-up"):
                swaps, drawn = log.since()
                self.assertEqual(swaps, drawn, "start-up presents no undrawn buffer")
            for name, finish, least, most in cases:
                with self.subTest(closed_by=name):
                    dialog = self.open_settings(s, w)
                    log.settle()
                    mark = log.mark()
                    finish(s, dialog)
                    self.assertTrue(harness.wait_until(lambda: not s.find_windows("Settings")))
                    log.settle()
                    swaps, drawn = log.since(mark)
                    self.assertEqual((swaps, least <= drawn <= most), (drawn, True),
                                     f"{name}: {swaps} swaps, {drawn} frames drawn")
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0)

    def cancel_button(self, s, dialog):
        # Cancel sits at the dialog's bottom right (template 166,159 50x14 of 223x180).
        _, _, width, height = s.window_geometry(dialog)
        return width * (166 + 25) // 223, height * (159 + 7) // 180

    def test_resizing_presents_only_frames_drawn(self):
        with harness.Session(window_manager=True) as s:
            w, log = self.start(s)
            mark = log.mark()
            sizes = ((700, 500), (900, 700), (640, 480), (1000, 760), (800, 640))
            for width, height in sizes:
                s.xdotool("windowsize", w, width, height)
                time.sleep(0.2)
            log.settle()
            swaps, drawn = log.since(mark)
            self.assertGreaterEqual(drawn, len(sizes), "each new size is drawn")
            self.assertEqual(swaps, drawn, "no swap presents a buffer nothing was drawn into")
            # The frame drawn last is on screen at the new size, not lost in old buffers.
            shot = s.screenshot(window=w)
            self.assertGreater(harness.count_non_black(shot, s.view_region(w)), 1000)
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0)


if __name__ == "__main__":
    unittest.main()
