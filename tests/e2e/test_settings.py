"""The Settings dialog from outside: the toolbar's third button and Ctrl+P, and
its values applied on X11 and on Wayland."""
import time
import unittest

import harness
import platform_sessions


class SettingsTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def first_frame(self, s):
        w = s.wait_for_window("Gyrolith")
        return w, s.wait_for_first_frame(w)

    def test_third_button_opens_settings_and_a_refused_value_brings_a_message(self):
        with harness.Session(self.binary) as s:
            w, region = self.first_frame(s)
            s.click(*s.toolbar_button(w, 2), window=w)
            dialog = s.wait_for_window("Settings", timeout=10, transient=None)
            # Tab order from OK: OK, Cancel, Wired, then the camera distance.
            s.key("Tab", "Tab", "Tab", window=dialog)
            s.key("ctrl+a", "BackSpace", window=dialog)
            s.type("19", window=dialog)
            s.key("Return", window=dialog)
            box = s.wait_for_window("Gyrolith", timeout=10, transient=True)
            s.key("Escape", window=box)
            time.sleep(0.3)
            self.assertTrue(s.find_windows("Settings"), "the dialog stays open after the message")
            s.key("Escape", window=dialog)
            for _ in range(50):
                if not s.find_windows("Settings"):
                    break
                time.sleep(0.1)
            self.assertFalse(s.find_windows("Settings"))
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, "the program went on and closed cleanly")

    def test_ctrl_p_opens_settings(self):
        with harness.Session(self.binary) as s:
            w, _ = self.first_frame(s)
            s.key("ctrl+p", window=w)
            dialog = s.wait_for_window("Settings", timeout=10, transient=None)
            s.key("Escape", window=dialog)
            time.sleep(0.3)
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0)

    def test_the_toolbar_opens_settings_and_its_values_apply(self):
        for platform in platform_sessions.PLATFORMS:
            with self.subTest(platform=platform), platform_sessions.start(platform, self.binary) as s:
                w = s.main_window()
                s.wait_for_first_frame(w)
                solid = harness.count_non_black(s.view_image(w), threshold=20)
                s.press_toolbar(w, "Settings")
                dialog = s.wait_for_dialog("Settings")
                s.toggle_wired_and_accept(dialog)
                for _ in range(50):
                    if not s.dialog_open("Settings"):
                        break
                    time.sleep(0.1)
                self.assertFalse(s.dialog_open("Settings"), "OK closes the dialog")
                time.sleep(0.2)
                wired = harness.count_non_black(s.view_image(w), threshold=20)
                self.assertGreater(wired, 0, "the solid is still drawn")
                self.assertLess(wired, solid // 4, "drawn in wire frame: edges only")
                s.close(w)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)


if __name__ == "__main__":
    unittest.main()
