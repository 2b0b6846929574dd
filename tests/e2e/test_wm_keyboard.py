"""Keyboard conventions of the desktop: Alt pressed and released alone, and
F10, select the menu bar's first item; in Settings, the arrow keys move
through a radio group and wrap at its ends."""
import time
import unittest

import harness


class KeyboardTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_alt_alone_and_f10_select_the_first_menu(self):
        with harness.Session(self.binary, window_manager=True) as s:
            w = s.wait_for_window("Gyrolith")
            s.wait_for_first_frame(w)
            for keys in (["alt"], ["F10"]):
                with self.subTest(keys=keys):
                    before = s.top_level_ids()
                    s.key(*keys, window=w)
                    time.sleep(0.3)
                    # The first item is selected, not opened; Down opens it.
                    self.assertFalse([m for m in s.top_level_ids() - before if s._is_viewable(m)])
                    s.key("Down")
                    self.assertTrue(harness.wait_until(
                        lambda: [m for m in s.top_level_ids() - before if s._is_viewable(m)]),
                        "the Gyrolith menu opens")
                    # Its first entry, Tetrahedron, is what Return picks: no dialog, menu gone.
                    s.key("Escape", "Escape")
                    time.sleep(0.3)
                    self.assertFalse([m for m in s.top_level_ids() - before if s._is_viewable(m)])
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0)

    def test_arrow_keys_move_through_a_radio_group_and_wrap(self):
        # (mnemonic to start at, arrow, mnemonic of where it must end up)
        cases = (("x", "Down", "y"), ("x", "Up", "z"), ("z", "Down", "x"), ("y", "Up", "x"),
                 ("w", "Down", "c"), ("c", "Down", "w"), ("w", "Up", "c"))
        with harness.Session(self.binary, window_manager=True) as s:
            w = s.wait_for_window("Gyrolith")
            s.wait_for_first_frame(w)
            s.xdotool("mousemove", 0, 0)

            def open_settings():
                s.key("ctrl+p", window=w)
                dialog = s.wait_for_window("Settings", timeout=10, transient=True)
                time.sleep(0.2)
                return dialog

            def close_settings(dialog, key):
                s.key(key, window=dialog)
                self.assertTrue(harness.wait_until(lambda: not s.find_windows("Settings")))

            def settings_after(*keys):
                """The Settings dialog as it opens after keys and OK: the
                radio buttons the keys left ticked."""
                dialog = open_settings()
                for key in keys:
                    # A mnemonic's click comes a moment after the key.
                    s.key(key, window=dialog)
                    time.sleep(0.3)
                close_settings(dialog, "Return")
                dialog = open_settings()
                shot = s.screenshot(window=dialog)
                close_settings(dialog, "Escape")
                return shot

            for start, arrow, end in cases:
                with self.subTest(start=start, arrow=arrow):
                    moved = settings_after(f"alt+{start}", arrow)
                    direct = settings_after(f"alt+{end}")
                    self.assertFalse(harness.differs(moved, direct),
                                     f"{arrow} from {start} ticks {end}")
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0)


if __name__ == "__main__":
    unittest.main()
