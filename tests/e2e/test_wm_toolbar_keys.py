"""The toolbar from the keyboard, on X11 under a window manager and on
Wayland with a real seat: Tab from the view reaches the bar's last-used
button, the arrows move between the buttons and wrap, Space and Return
press, Esc and Tab go back to the view, as does a click on it, and the
accelerators still work while a button has the focus."""
import time
import unittest

import harness
import platform_sessions
from test_wm_keyboard import click_view


class ToolBarKeysTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_every_button_is_reached_and_pressed_from_the_keyboard(self):
        for platform in platform_sessions.PLATFORMS:
            with self.subTest(platform=platform), platform_sessions.start_with_input(platform, self.binary) as s:
                w = s.main_window()
                s.wait_for_first_frame(w)
                region = s.client_view_region(w)
                view = lambda: s.client_image(w).crop(region)

                def spinning():
                    first = view()
                    time.sleep(0.3)
                    return harness.differs(first, view())

                def keys_then(keys, spins, what):
                    s.key(*keys)
                    self.assertTrue(harness.wait_until(lambda: spinning() == spins), what)

                def keys_leave(keys, spins, what):
                    s.key(*keys)
                    time.sleep(0.5)
                    self.assertEqual(spinning(), spins, what)

                click_view(s, w)
                time.sleep(0.3)
                self.assertFalse(spinning(), "the solid is still at the start")
                keys_then(["Tab", "Return"], True, "Tab from the view reaches Start, Return presses it")
                keys_then(["Right", "space"], False, "Right moves on to Stop, Space presses it")

                before = view()
                s.key("ctrl+4")
                self.assertTrue(harness.wait_until(lambda: harness.differs(view(), before)),
                                "Ctrl+4 picks the dodecahedron while a button has the focus")

                s.key("Right", "Return")
                self.assertTrue(harness.wait_until(lambda: s.dialog_open("Settings")),
                                "Right moves on to Settings, Return opens it")
                s.key("Escape")
                self.assertTrue(harness.wait_until(lambda: not s.toplevel_shown("Settings")), "Esc closes Settings")
                time.sleep(0.3)
                keys_then(["Tab", "Right", "space"], True,
                          "Tab comes back to Settings, Right wraps round to Start")
                keys_leave(["Right", "Escape", "space"], True, "Esc leaves Stop for the view")
                keys_then(["Tab", "space"], False, "Tab comes back to Stop")
                keys_leave(["Left", "Tab", "Return"], False, "Tab leaves Start for the view")
                keys_then(["shift+Tab", "Return"], True, "Shift+Tab from the view reaches Start")
                s.key("Right")
                click_view(s, w)
                keys_leave(["space"], True, "a click on the view takes the focus from Stop")
                s.close(w)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)


if __name__ == "__main__":
    unittest.main()
