"""Under a window manager (openbox), a modal window takes the keyboard when
it opens, whichever window was active before (the floating toolbar
included), and the view has it back when the modal window closes."""
import time
import unittest

import harness
from test_wm_toolbar import TITLE, float_bar


class ModalFocusTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def active_window(self, s):
        out = s.run("xprop", "-root", "_NET_ACTIVE_WINDOW")
        return int(out.split("#")[1].split(",")[0], 16) if "#" in out else None


    def bar_button(self, s, bar, index):
        """Screen position of the floating bar's button: after the grip,
        23 pixels a button."""
        bx, by, _, bh = s.window_geometry(bar)
        return bx + 20 + 23 * index, by + bh // 2

    def closes_on(self, s, title, key):
        s.key(key)  # to whatever has the keyboard, as a user's key press
        return harness.wait_until(lambda: not s.find_windows(title), timeout=3)

    def test_modal_windows_take_the_keyboard_after_a_click_on_the_floating_bar(self):
        with harness.Session(self.binary, window_manager=True) as s:
            w = s.wait_for_window("Gyrolith")
            s.wait_for_first_frame(w)
            bar = float_bar(s, w)
            bx, by, bw, bh = s.window_geometry(bar)
            cases = (
                ("Ctrl+P", "Settings", "Escape", lambda: s.key("ctrl+p")),
                ("the bar's Settings button", "Settings", "Return",
                 lambda: s.click(*self.bar_button(s, bar, 2))),
                ("the About menu item", "About Gyrolith", "Return",
                 lambda: (s.click(30, 8, window=w), time.sleep(0.4), s.key("Up", "Return"))),
            )
            for how, title, key, opener in cases:
                for attempt in range(3):
                    with self.subTest(how=how, attempt=attempt):
                        # A click on the floating bar's grip makes it the active window.
                        s.click(bx + 4, by + bh // 2)
                        time.sleep(0.3)
                        opener()
                        dialog = s.wait_for_window(title, timeout=10, transient=True)
                        self.assertTrue(harness.wait_until(lambda: self.active_window(s) == dialog, timeout=3),
                                        f"{title} is the active window")
                        self.assertTrue(self.closes_on(s, title, key), f"{key} reaches {title}")
                        # The view has the keyboard again: the frame's accelerators work.
                        self.assertTrue(harness.wait_until(lambda: self.active_window(s) == w, timeout=3))
                        s.key("ctrl+p")
                        again = s.wait_for_window("Settings", timeout=10, transient=True)
                        self.assertTrue(self.closes_on(s, "Settings", "Escape"))
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0)


if __name__ == "__main__":
    unittest.main()
