"""On Wayland (Weston nested in Xvfb, with a seat's real input), the
windows whose frame has no minimize or maximize (Settings, About, message
boxes, the floating toolbar) are drawn without the toolkit's decorations,
which would offer both, and carry a caption of their own: the title and a
close box. The frame keeps the toolkit's decorations, which offer what its
style has. The floating toolbar's caption fits its title and box however
often the bar is closed, shown, docked and floated, and no drag of it warns
on stderr."""
import re
import time
import unittest

import harness
import platform_sessions
from test_wm_keyboard import float_toolbar
from test_wm_toolbar import TITLE as BAR, drag

FRAME = "Gyrolith"
GRAB_WARNING = "grabbing the mouse"


def decorated(s, title):
    """Whether the compositor's view of the top-level (the one on top of
    that title) has margins around its opaque region: the decorations the
    toolkit draws outside the window. A window drawn without them is fully
    opaque, or not opaque once shown again."""
    found = s.toplevel_views(title)
    if not found:
        raise AssertionError(f"no top-level {title!r} on screen")
    if "[fully opaque]" in found[0] or "[not opaque]" in found[0]:
        return False
    if not re.search(r"\[opaque: ", found[0]):
        raise AssertionError(f"top-level {title!r}: no opacity in the scene graph:\n{found[0]}")
    return True


def open_settings(s):
    s.key("ctrl+p")


def open_about(s):
    s.key("alt+g")
    time.sleep(0.3)
    s.key("Up", "Return")


def open_message_box(s):
    open_settings(s)
    if not harness.wait_until(lambda: s.toplevel_views("Settings")):
        raise AssertionError("Settings did not open")
    time.sleep(0.5)
    s.key("Tab", "Tab", "Tab", "ctrl+a", "BackSpace", "1", "9", "Return")


def caption_faults(s, title, right_to_left=False):
    """What keeps the window's top band from being a caption of its own with
    the title and, at its right end (left, right to left), a close box apart
    from it."""
    # Away from the close box, which lights up under the pointer.
    x, y, width, height = s.client_rect(FRAME)
    s.move_pointer(x + width // 2, y + height // 2)
    time.sleep(0.3)
    shot = s.toplevel_image(title)
    ground = shot.pixel(1, 1)
    # The caption's rows, and the line under them.
    height = next((y for y in range(shot.height) if shot.pixel(1, y) != ground), 0) + 1
    if not 12 <= height <= 60:
        return [f"no caption band at the top ({height} rows)"]
    ink = [any(shot.pixel(x, y) != ground for y in range(1, height - 2)) for x in range(shot.width)]
    if right_to_left:
        ink.reverse()
    box = ink[shot.width - height:]
    text = ink[:shot.width - height]
    faults = []
    if not any(box):
        faults.append("no close box at the caption's " + ("left" if right_to_left else "right") + " end")
    if not any(text):
        faults.append("no title")
    elif text[-3:] != [False] * 3:
        faults.append("the title runs into the close box")
    return faults


def close_by_box(s, title, right_to_left=False):
    x, y, width, _ = s.client_rect(title)
    s.click(x + 8 if right_to_left else x + width - 8, y + 8)


def show_bar_from_context_menu(s):
    x, y, width, _ = s.client_rect(FRAME)
    s.click(x + width - 60, y + 8, button=3)
    if not harness.wait_until(s.menu_open):
        raise AssertionError("no context menu on the menu bar")
    s.key("Down", "Return")


class WaylandCaptionTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_modal_windows_have_a_caption_of_their_own_and_the_frame_its_decorations(self):
        # Left to right, and right to left as -reverse (or Arabic) asks.
        for args in ((), ("-reverse",)):
            with self.subTest(args=args):
                self.check_modal_captions(args, right_to_left=bool(args))

    def check_modal_captions(self, args, right_to_left):
        with platform_sessions.NestedWestonSession(self.binary, args=args) as s:
            w = s.main_window()
            s.wait_for_first_frame(w)
            self.assertTrue(decorated(s, FRAME), "the frame keeps the toolkit's decorations")
            # (window, how it opens, its title); the message box is titled as the frame.
            for name, opener, title in (("Settings", open_settings, "Settings"),
                                        ("About", open_about, "About Gyrolith"),
                                        ("message box", open_message_box, FRAME)):
                with self.subTest(window=name):
                    before = len(s.toplevel_views(title))
                    opener(s)
                    self.assertTrue(harness.wait_until(lambda: len(s.toplevel_views(title)) > before), f"{name} opens")
                    time.sleep(0.5)
                    self.assertFalse(decorated(s, title), f"{name} is drawn without the toolkit's decorations")
                    self.assertEqual(caption_faults(s, title, right_to_left), [])
                    close_by_box(s, title, right_to_left)
                    self.assertTrue(harness.wait_until(lambda: len(s.toplevel_views(title)) == before),
                                    f"the close box closes {name}")
                    if s.toplevel_views("Settings"):
                        s.key("Escape")
                        self.assertTrue(harness.wait_until(lambda: not s.toplevel_views("Settings")))
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)

    def test_the_floating_toolbar_has_a_caption_that_fits_and_no_drag_warns(self):
        with platform_sessions.NestedWestonSession(self.binary) as s:
            w = s.main_window()
            s.wait_for_first_frame(w)
            for round in range(2):
                with self.subTest(round=round, how="floated by its grip"):
                    float_toolbar(s, w)
                    self.assertFalse(decorated(s, BAR), "the bar is drawn without the toolkit's decorations")
                    self.assertEqual(caption_faults(s, BAR), [])
                with self.subTest(round=round, how="moved by its caption"):
                    before = s.client_rect(BAR)
                    drag(s, (before[0] + 20, before[1] + 8), (before[0] + 220, before[1] + 108))
                    self.assertTrue(harness.wait_until(lambda: s.client_rect(BAR)[:2] != before[:2]),
                                    "the compositor moves the bar by its caption")
                with self.subTest(round=round, how="closed by its box and shown again"):
                    close_by_box(s, BAR)
                    self.assertTrue(harness.wait_until(lambda: not s.toplevel_shown(BAR)), "the close box hides it")
                    show_bar_from_context_menu(s)
                    self.assertTrue(harness.wait_until(lambda: s.toplevel_shown(BAR)), "the menu shows it again")
                    time.sleep(0.5)
                    self.assertFalse(decorated(s, BAR))
                    self.assertEqual(caption_faults(s, BAR), [])
                with self.subTest(round=round, how="docked by a double click"):
                    x, y, width, height = s.client_rect(BAR)
                    s.move_pointer(x + 4, y + height - 8)
                    s.xdotool("click", "--repeat", "2", "--delay", "80", "1")
                    self.assertTrue(harness.wait_until(lambda: not s.toplevel_shown(BAR)), "the bar docks again")
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)
            self.assertNotIn(GRAB_WARNING, s.stderr)


if __name__ == "__main__":
    unittest.main()
