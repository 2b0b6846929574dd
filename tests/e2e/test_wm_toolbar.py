"""The toolbar floated out of its frame under a window manager (openbox): a
small window with the caption "Toolbar" and a close box and nothing else;
closing it hides the bar, the menu bar's context menu names it and brings
it back, the same kind of window where it was, and dragging it onto the
frame's top or double-clicking it docks it again."""
import time
import unittest

import harness

TITLE = "Toolbar"


def grip(s, w):
    """Where to take the docked bar: its grip, left of the first button."""
    x, y, _, _ = s.window_geometry(w)
    bx, by = s.toolbar_button(w, 0)
    return x + 4, y + by


def drag(s, start, end, steps=20):
    s.move_pointer(*start)
    time.sleep(0.2)
    s.xdotool("mousedown", 1)
    time.sleep(0.2)
    for i in range(1, steps + 1):
        s.xdotool("mousemove", start[0] + (end[0] - start[0]) * i // steps,
                  start[1] + (end[1] - start[1]) * i // steps)
        time.sleep(0.03)
    time.sleep(0.2)
    s.xdotool("mouseup", 1)


def docked(s, w):
    """The bar is in the frame: no floating window, and the view starts
    below a toolbar row."""
    return not s.find_windows(TITLE) and s.view_region(w)[1] > 30


def float_bar(s, w):
    """Drags the docked bar out by its grip; returns the floating window.
    On a loaded machine a drag may start before the bar takes the press,
    so while the bar is still in the frame it is tried again, as a user
    would. A bar that left the frame must show as a window of its own."""
    for attempt in range(3):
        x, y, _, _ = s.window_geometry(w)
        drag(s, grip(s, w), (x + 300, y + 300))
        if harness.wait_until(lambda: s.find_windows(TITLE), timeout=5):
            break
        if not docked(s, w):
            raise AssertionError("the bar left the frame but shows nowhere: "
                                 f"windows named {TITLE!r}: {s.find_windows(TITLE, toplevel=False)}, "
                                 f"none of them on screen")
    return s.wait_for_window(TITLE, timeout=5, transient=None)


def tool_window_faults(s, bar):
    """What keeps the floating bar from being a tool window with a caption
    and a close box and nothing else, as openbox has taken it."""
    faults = []
    if s.window_cardinals(bar, "_NET_FRAME_EXTENTS")[2] <= 10:
        faults.append("no title bar")
    actions = s.window_property(bar, "_NET_WM_ALLOWED_ACTIONS") or ""
    if "_NET_WM_ACTION_CLOSE" not in actions:
        faults.append("no close")
    faults += [f"{what} allowed" for what in ("MINIMIZE", "MAXIMIZE") if what in actions]
    return faults


def move_by_caption(s, bar, spot):
    """Drags the floating bar by its caption so that the caption's middle
    ends at spot; returns the bar's geometry once it has moved."""
    bx, by, bw, _ = s.window_geometry(bar)
    top = s.window_cardinals(bar, "_NET_FRAME_EXTENTS")[2]
    before = s.window_geometry(bar)
    drag(s, (bx + bw // 2, by - top // 2), spot)
    if not harness.wait_until(lambda: s.window_geometry(bar) != before):
        raise AssertionError(f"the bar did not move from {before}")
    return s.window_geometry(bar)


def show_from_context_menu(s, w):
    """Opens the menu bar's context menu, checks that its one entry is
    labelled and picks it."""
    before = s.top_level_ids()
    x, y, width, _ = s.window_geometry(w)
    s.click(width - 60, 8, window=w, button=3)
    if not harness.wait_until(lambda: s.top_level_ids() - before):
        raise AssertionError("no context menu")
    time.sleep(0.3)
    menu = [m for m in s.top_level_ids() - before if s._is_viewable(m)][0]
    shot = s.screenshot(window=menu)
    # Past the check mark's column, the entry's text draws dark pixels.
    text = (30, 0, shot.width - 30, shot.height)
    dark = sum(1 for p in shot.pixels(text) if max(p) < 100)
    if dark <= 20:
        raise AssertionError("the context menu's entry is not labelled")
    s.key("Down", "Return")


class FloatingToolBarTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def float_bar(self, s, w):
        return float_bar(s, w)

    def test_floating_bar_has_caption_and_close_box_and_comes_back_from_the_menu(self):
        with harness.Session(self.binary, window_manager=True) as s:
            w = s.wait_for_window("Gyrolith")
            s.wait_for_first_frame(w)
            bar = self.float_bar(s, w)
            self.assertEqual(tool_window_faults(s, bar), [])

            s.close(bar)
            self.assertTrue(harness.wait_until(lambda: not s.find_windows(TITLE)), "the close box hides the bar")
            self.assertTrue(s.find_windows("Gyrolith"), "the program goes on")

            show_from_context_menu(s, w)
            self.assertTrue(harness.wait_until(lambda: s.find_windows(TITLE)), "the entry shows the bar again")
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0)

    def test_a_bar_closed_and_shown_again_is_the_same_tool_window_where_it_was(self):
        # Twice, with a dock and a float between: each float is a new window
        # to the manager, and each must come back as the first did.
        with harness.Session(self.binary, window_manager=True) as s:
            w = s.wait_for_window("Gyrolith")
            s.wait_for_first_frame(w)
            for round, spot in enumerate(((900, 800), (250, 700))):
                with self.subTest(round=round):
                    bar = self.float_bar(s, w)
                    where = move_by_caption(s, bar, spot)
                    s.close(bar)
                    self.assertTrue(harness.wait_until(lambda: not s.find_windows(TITLE)))
                    show_from_context_menu(s, w)
                    bar = s.wait_for_window(TITLE, timeout=5, transient=None)
                    self.assertEqual(tool_window_faults(s, bar), [])
                    self.assertEqual(s.window_geometry(bar), where, "where it was")
                    bx, by, _, bh = where
                    s.move_pointer(bx + 4, by + bh // 2)
                    s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
                    self.assertTrue(harness.wait_until(lambda: docked(s, w)), "docked again")
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0)
            self.assertEqual(s.stderr, "", "no warning from the toolkit")

    def test_floating_bar_docks_again_by_drag_or_double_click(self):
        with harness.Session(self.binary, window_manager=True) as s:
            w = s.wait_for_window("Gyrolith")
            s.wait_for_first_frame(w)
            for round, how in enumerate(("drag the caption", "double-click") * 3):
                with self.subTest(how=how, round=round // 2):
                    bar = self.float_bar(s, w)
                    bx, by, bw, bh = s.window_geometry(bar)
                    top = s.window_cardinals(bar, "_NET_FRAME_EXTENTS")[2]
                    x, y, width, _ = s.window_geometry(w)
                    if how == "drag the caption":
                        caption = (bx + bw // 2, by - top // 2)
                        drag(s, caption, (x + width // 2, y + 30))
                    else:
                        s.move_pointer(bx + 4, by + bh // 2)
                        s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
                    self.assertTrue(harness.wait_until(lambda: docked(s, w)), f"{how} docks the bar")
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0)


if __name__ == "__main__":
    unittest.main()
