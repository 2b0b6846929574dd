"""Keyboard conventions of the desktop: Alt pressed and released alone, and
F10, select the menu bar's first item and show it selected, wherever the
keyboard is in the frame (the view, a toolbar button) and from the floating
toolbar, on X11 under a window manager and on Wayland with a real seat; in
Settings, the arrow keys move through a radio group and wrap at its ends."""
import time
import unittest

import harness
import platform_sessions
from test_wm_toolbar import drag

FRAME = "Gyrolith"


def menu_titles(s, w):
    """Where the frame's menu bar draws its titles: the left half of the
    client area, down to the first row under the titles' text. An open menu
    starts below that. Read while no menu is open."""
    shot = s.client_image(w)
    inked = [any(shot.pixel(x, y) != shot.pixel(shot.width - 1, y) for x in range(shot.width // 2))
             for y in range(shot.height)]
    top = inked.index(True)
    bottom = inked.index(False, top)
    return 0, 0, shot.width // 2, bottom + 1


def menu_band(s, w, titles):
    return s.client_image(w).crop(titles)


def click_view(s, w):
    x, y, width, height = s.client_view_region(w)
    s.click_client(FRAME, x + width // 2, y + height // 2)


def float_toolbar(s, w):
    """Drags the docked toolbar out by its grip; returns where its Stop
    button lies in the floating bar's client area."""
    ox, oy = s.client_origin(FRAME)
    _, top, _, height = s.toolbar_buttons(w)[0]
    for attempt in range(3):
        # On a loaded machine a drag may start before the bar takes the press.
        drag(s, (ox + 4, oy + top + height // 2), (ox + 300, oy + 300))
        if harness.wait_until(lambda: s.toplevel_shown("Toolbar"), timeout=5):
            break
    else:
        raise AssertionError("the toolbar did not float")
    # Inside the floating bar's own frame, whose border would stand out
    # from every row.
    shot = s.toplevel_image("Toolbar")
    inner = shot.crop((2, 2, shot.width - 4, shot.height - 4))
    buttons = harness.toolbar_buttons_in(inner, inner.height)
    if len(buttons) != 3:
        raise AssertionError(f"the floating toolbar shows {len(buttons)} buttons: {buttons}")
    x, y, width, height = buttons[1]
    return 2 + x + width // 2, 2 + y + height // 2


class KeyboardTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def assert_first_menu_selected(self, s, w, titles, before, how):
        """The menu bar shows its first item selected, as it shows it while
        its menu is open, and has not opened it; Down opens it, Esc twice
        leaves the menu bar as it was."""
        selected = None

        def changed():
            nonlocal selected
            selected = menu_band(s, w, titles)
            return harness.differs(selected, before)
        self.assertTrue(harness.wait_until(changed), f"{how}: the menu bar shows no item selected")
        self.assertFalse(s.menu_open(), f"{how}: the first menu is selected, not opened")
        s.key("Down")
        self.assertTrue(harness.wait_until(s.menu_open), f"{how}: Down opens the selected menu")
        self.assertTrue(harness.wait_until(lambda: not harness.differs(menu_band(s, w, titles), selected)),
                        f"{how}: the item shows selected as it does with its menu open")
        s.key("Escape", "Escape")
        self.assertTrue(harness.wait_until(lambda: not s.menu_open()), f"{how}: Esc closes the menu")
        self.assertTrue(harness.wait_until(lambda: not harness.differs(menu_band(s, w, titles), before)),
                        f"{how}: Esc again leaves the menu bar")

    def test_alt_and_f10_show_the_first_menu_selected_from_the_view_and_a_toolbar_button(self):
        for platform in platform_sessions.PLATFORMS:
            with self.subTest(platform=platform), platform_sessions.start_with_input(platform, self.binary) as s:
                w = s.main_window()
                s.wait_for_first_frame(w)
                click_view(s, w)
                time.sleep(0.3)
                titles = menu_titles(s, w)
                before = menu_band(s, w, titles)
                for how, keys in (("Alt in the view", ["alt"]), ("F10 in the view", ["F10"]),
                                  ("F10 on a toolbar button", ["Tab", "F10"])):
                    with self.subTest(how=how):
                        s.key(*keys)
                        self.assert_first_menu_selected(s, w, titles, before, how)
                s.close(w)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)

    def test_f10_in_the_floating_toolbar_selects_the_frames_first_menu(self):
        for platform in platform_sessions.PLATFORMS:
            with self.subTest(platform=platform), platform_sessions.start_with_input(platform, self.binary) as s:
                w = s.main_window()
                s.wait_for_first_frame(w)
                stop = float_toolbar(s, w)
                titles = menu_titles(s, w)
                before = menu_band(s, w, titles)
                # A click on Stop (the view is still) makes the bar the active window.
                s.click_client("Toolbar", *stop)
                time.sleep(0.5)
                s.key("F10")
                self.assert_first_menu_selected(s, w, titles, before, "F10 in the floating toolbar")
                s.close(w)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)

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
