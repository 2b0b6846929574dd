"""Alt+F4 and Alt+Space on Wayland, where the compositor (Weston's desktop
shell) takes neither: Alt+F4 closes the window with the keyboard through
its own close (the frame writes its profile and the program ends, a
dialog ends as with Cancel), and Alt+Space opens the window's system menu,
its items enabled as the window's style and state allow."""
import os
import time
import unittest

import harness
import platform_sessions

FRAME = "Gyrolith"
PROFILE = "gyrolith.INI"


def open_settings(s):
    s.key("ctrl+p")
    s.wait_for_dialog("Settings")
    if not harness.wait_until(lambda: s.toplevel_shown("Settings")):
        raise AssertionError("Settings is not on screen")


def open_system_menu(s):
    s.key("alt+space")
    if not harness.wait_until(s.menu_open):
        raise AssertionError("Alt+Space opened no menu")


def item_enabled(s, mnemonic):
    """Whether the open system menu's item with the mnemonic takes it: a
    disabled item leaves the menu open. The menu is closed afterwards."""
    s.key(mnemonic)
    time.sleep(0.5)
    if s.menu_open():
        s.key("Escape")
        if not harness.wait_until(lambda: not s.menu_open()):
            raise AssertionError("Esc does not close the system menu")
        return False
    return True


class SystemKeysTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_alt_f4_closes_the_frame_through_its_close_and_the_profile_is_written(self):
        with platform_sessions.NestedWestonSession(self.binary) as s:
            w = s.main_window()
            s.wait_for_first_frame(w)
            s.key("alt+F4")
            self.assertEqual(s.wait_exit(15), 0, s.stderr)
            self.assertTrue(os.path.exists(os.path.join(s.config_dir, PROFILE)), "the profile is written")

    def test_alt_f4_cancels_settings_and_the_frame_goes_on(self):
        with platform_sessions.NestedWestonSession(self.binary) as s:
            w = s.main_window()
            s.wait_for_first_frame(w)
            open_settings(s)
            s.key("alt+F4")
            self.assertTrue(harness.wait_until(lambda: not s.dialog_open("Settings")), "Alt+F4 closes Settings")
            self.assertTrue(s.toplevel_shown(FRAME), "the frame goes on")
            # The frame has the keyboard again: its accelerator opens Settings.
            open_settings(s)
            s.key("Escape")
            self.assertTrue(harness.wait_until(lambda: not s.dialog_open("Settings")))
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)

    def test_alt_space_opens_the_system_menu_as_the_style_allows(self):
        with platform_sessions.NestedWestonSession(self.binary) as s:
            w = s.main_window()
            s.wait_for_first_frame(w)
            normal = s.client_rect(FRAME)
            for item, mnemonic in (("Restore", "r"), ("Move", "m"), ("Size", "s")):
                with self.subTest(window=FRAME, item=item):
                    open_system_menu(s)
                    self.assertFalse(item_enabled(s, mnemonic), f"{item} is disabled")
            open_system_menu(s)
            self.assertTrue(item_enabled(s, "x"), "Maximize is enabled")
            self.assertTrue(harness.wait_until(lambda: s.client_rect(FRAME)[2] > normal[2]), "maximized")
            open_system_menu(s)
            self.assertFalse(item_enabled(s, "x"), "Maximize is disabled once maximized")
            open_system_menu(s)
            self.assertTrue(item_enabled(s, "r"), "Restore is enabled while maximized")
            self.assertTrue(harness.wait_until(lambda: s.client_rect(FRAME)[2:] == normal[2:]), "restored")

            open_settings(s)
            for item, mnemonic in (("Minimize", "n"), ("Maximize", "x"), ("Move", "m")):
                with self.subTest(window="Settings", item=item):
                    open_system_menu(s)
                    self.assertFalse(item_enabled(s, mnemonic), f"{item} is disabled")
                    self.assertTrue(s.dialog_open("Settings"))
            open_system_menu(s)
            self.assertTrue(item_enabled(s, "c"), "Close is enabled")
            self.assertTrue(harness.wait_until(lambda: not s.dialog_open("Settings")), "Close closes Settings")
            self.assertTrue(s.toplevel_shown(FRAME))

            # The frame's Close is its close: the program ends.
            open_system_menu(s)
            s.key("c")
            self.assertEqual(s.wait_exit(15), 0, s.stderr)
            self.assertTrue(os.path.exists(os.path.join(s.config_dir, PROFILE)), "the profile is written")


if __name__ == "__main__":
    unittest.main()
