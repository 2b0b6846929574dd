"""The frame comes back where the user left it when it last closed: its size and
place, maximized or not, and the toolbar on the edge it was docked at or floating
where it floated, under a window manager (openbox), at scale 1 and 2. What comes
back is kept on the screens present; a place on no screen is not taken, and a
damaged section of the profile gives the defaults. The profile's other sections
stay byte for byte. On Wayland the size, the maximized state and the dock edge
come back, and the compositor places the window."""
import os
import re
import time
import unittest

import harness
import platform_sessions
from test_wm_toolbar import TITLE as BAR_TITLE, docked, drag, float_bar, grip, move_by_caption, tool_window_faults

TITLE = "Gyrolith"
PROFILE = "gyrolith.INI"
# The user's own sections around the program's: they must come back byte for byte.
BEFORE = (b"; kept by hand\r\n"
          b"[Window]\r\n"
          b"  Left = 10 \r\n"
          b"\r\n")
AFTER = (b"[Extra]\r\n"
         b"Key=\"quoted value\" ; not a comment\r\n")


def start(s, env=None):
    """Starts the program (again) and waits for its first frame; its window."""
    s.launch(env=env)
    w = s.wait_for_window(TITLE)
    s.wait_for_first_frame(w)
    return w


def close(test, s, w):
    s.close(w)
    test.assertEqual(s.wait_exit(15), 0, s.stderr)
    return s.stderr


def profile(s):
    with open(os.path.join(s.config_dir, PROFILE), "rb") as f:
        return f.read()


def placement(s):
    """The [Placement] section's entries as the program wrote them."""
    match = re.search(rb"^\[Placement\]\r?\n((?:[^\[\r\n][^\r\n]*\r?\n?)*)", profile(s), re.M)
    if not match:
        raise AssertionError(f"no [Placement] section in {profile(s)!r}")
    return dict(line.split("=", 1) for line in match.group(1).decode().split())


def dock_edge(s, w):
    """The edge the toolbar is docked at, read from where the view leaves room
    for it in the frame; None when it is docked nowhere."""
    x, y, width, height = s.view_region(w)
    _, _, frame_width, frame_height = s.window_geometry(w)
    gaps = {"Left": x, "Right": frame_width - x - width, "Bottom": frame_height - y - height}
    edges = [edge for edge, gap in gaps.items() if gap >= 20]
    # Below the menu bar (about 20 pixels) a toolbar along the top is as deep again.
    if y >= 40:
        edges.append("Top")
    return edges[0] if len(edges) == 1 else None if not edges else edges


def maximized(s, w):
    state = s.window_property(w, "_NET_WM_STATE") or ""
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


def toggle_maximized(s, w):
    """Double-clicks the title bar, as openbox maximizes and restores by default."""
    was = maximized(s, w)
    x, y, width, _ = s.window_geometry(w)
    top = s.window_cardinals(w, "_NET_FRAME_EXTENTS")[2]
    s.move_pointer(x + width // 2, y - top // 2)
    s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
    if not harness.wait_until(lambda: maximized(s, w) != was):
        raise AssertionError("the double-click on the title bar did not " + ("restore" if was else "maximize"))


def arrange(s, w, size, corner):
    """Gives the frame a size and a place, as the user does with the mouse."""
    s.xdotool("windowsize", "--sync", w, *size)
    s.xdotool("windowmove", "--sync", w, *corner)
    if not harness.wait_until(lambda: s.window_geometry(w) == (*corner, *size)):
        raise AssertionError(f"the frame is at {s.window_geometry(w)}, not {(*corner, *size)}")


def dock_left(s, w):
    """Drags the toolbar by its grip to the frame's left edge; waits until
    it has docked there."""
    x, y, _, height = s.window_geometry(w)
    drag(s, grip(s, w), (x + 8, y + height // 2))
    # Until the dock's animation ends the bar is a window of its own.
    if not harness.wait_until(lambda: dock_edge(s, w) == "Left" and not s.find_windows(BAR_TITLE)):
        raise AssertionError(f"the toolbar is docked at {dock_edge(s, w)}, not on the left")


class PlacementTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_size_place_and_dock_edge_come_back_at_each_scale(self):
        # The profile keeps logical pixels: at scale 2 the window has twice
        # as many device pixels as the profile says. (There the toolkit does
        # not move a toolbar dragged by its grip, so it stays on top.)
        for scale, edge in ((1, "Left"), (2, "Top")):
            with self.subTest(scale=scale), harness.Session(self.binary, window_manager=True,
                                                             env={"QT_SCALE_FACTOR": str(scale)}) as s:
                w = s.wait_for_window(TITLE)
                s.wait_for_first_frame(w)
                self.assertEqual(dock_edge(s, w), "Top", "an empty profile: the toolbar on top")
                arrange(s, w, (600, 400), (150, 120))
                if edge == "Left":
                    dock_left(s, w)
                close(self, s, w)
                entries = placement(s)
                self.assertEqual((entries["Width"], entries["Height"]), (str(600 // scale), str(400 // scale)))
                self.assertEqual(entries["ToolBarDock"], edge)

                w = start(s)
                self.assertEqual(s.window_geometry(w), (150, 120, 600, 400))
                self.assertEqual(dock_edge(s, w), edge)
                self.assertFalse(maximized(s, w))
                self.assertEqual(close(self, s, w), "")

    def test_a_size_kept_to_a_smaller_screen_is_saved_as_the_users_own(self):
        # At scale 3 the screen holds 426 by 341 logical pixels: the frame
        # opens smaller than the profile says, and the profile keeps the
        # user's size and place for the next run at scale 1.
        section = b"[Placement]\nX=40\nY=30\nWidth=900\nHeight=700\nMaximized=0\nToolBarDock=Top\n"
        with harness.Session(window_manager=True, env={"QT_SCALE_FACTOR": "3"}) as s:
            s.binary = self.binary
            with open(os.path.join(s.config_dir, PROFILE), "wb") as f:
                f.write(BEFORE + section)
            w = start(s)
            _, _, width, height = s.window_geometry(w)
            self.assertLess((width, height), (2700, 2100), "kept to the screen")
            self.assertEqual(close(self, s, w), "")
            self.assertEqual(profile(s), BEFORE + section)
            w = start(s, env={"QT_SCALE_FACTOR": "1"})
            self.assertEqual(s.window_geometry(w), (40, 30, 900, 700))
            self.assertEqual(close(self, s, w), "")
            self.assertEqual(profile(s), BEFORE + section)

    def test_a_frame_whose_screen_goes_away_moves_onto_the_one_left(self):
        xrandr = harness.required_tool("xrandr")
        # Two screens side by side on one X screen of 2560x1024; the right one goes.
        left, right = (0, 0, 1280, 1024), (1280, 0, 1280, 1024)
        for label, corner in (("wholly on it", (1500, 100)), ("mostly on it", (1100, 100))):
            opened = (1500, 100)  # where the start keeps the profile's corner: on the screen it overlaps most
            with self.subTest(label), harness.Session(window_manager=True, screen="2560x1024x24") as s:
                s.binary = self.binary
                s.run(xrandr, "--setmonitor", "L", "1280/340x1024/270+0+0", "screen")
                s.run(xrandr, "--setmonitor", "R", "1280/340x1024/270+1280+0", "none")
                with open(os.path.join(s.config_dir, PROFILE), "wb") as f:
                    f.write(b"[Placement]\nX=%d\nY=%d\nWidth=500\nHeight=400\nMaximized=0\nToolBarDock=Top\n" % opened)
                w = start(s)
                self.assertEqual(s.window_geometry(w), (*opened, 500, 400))
                if corner != opened:
                    arrange(s, w, (500, 400), corner)
                s.run(xrandr, "--delmonitor", "R")
                extents = s.window_cardinals(w, "_NET_FRAME_EXTENTS")

                def on_the_left():
                    x, y, width, height = s.window_geometry(w)
                    return (width, height) == (500, 400) and x - extents[0] >= left[0] and \
                        x + width + extents[1] <= left[0] + left[2]

                self.assertTrue(harness.wait_until(on_the_left), s.window_geometry(w))
                x, y, _, _ = s.window_geometry(w)
                self.assertEqual(y, corner[1], "moved across only")
                self.assertEqual(close(self, s, w), "")
                self.assertEqual(placement(s)["X"], str(x))

    def test_a_maximized_frame_comes_back_maximized_over_its_size_and_place(self):
        with harness.Session(self.binary, window_manager=True) as s:
            w = s.wait_for_window(TITLE)
            s.wait_for_first_frame(w)
            arrange(s, w, (600, 400), (150, 120))
            toggle_maximized(s, w)
            close(self, s, w)
            self.assertEqual(placement(s)["Maximized"], "1")
            self.assertEqual((placement(s)["Width"], placement(s)["Height"]), ("600", "400"))

            w = start(s)
            self.assertTrue(maximized(s, w))
            toggle_maximized(s, w)
            self.assertTrue(harness.wait_until(lambda: s.window_geometry(w) == (150, 120, 600, 400)),
                            f"restored to {s.window_geometry(w)}")
            close(self, s, w)

    def test_a_floating_toolbar_comes_back_where_it_floated(self):
        with harness.Session(self.binary, window_manager=True) as s:
            w = s.wait_for_window(TITLE)
            s.wait_for_first_frame(w)
            where = move_by_caption(s, float_bar(s, w), (900, 800))
            close(self, s, w)
            self.assertEqual(placement(s)["ToolBarDock"], "Floating")

            w = start(s)
            bar = s.wait_for_window(BAR_TITLE, timeout=5, transient=None)
            self.assertEqual(s.window_geometry(bar), where)
            self.assertEqual(tool_window_faults(s, bar), [])
            self.assertEqual(dock_edge(s, w), None, "not docked as well")
            # A bar floated at start is one like any other: it docks again.
            bx, by, _, bh = where
            s.move_pointer(bx + 4, by + bh // 2)
            s.xdotool("click", "--repeat", 2, "--delay", 80, 1)
            self.assertTrue(harness.wait_until(lambda: docked(s, w)), "docked again")
            self.assertEqual(close(self, s, w), "")

    def test_a_damaged_section_or_a_place_on_no_screen_is_not_taken(self):
        with harness.Session(self.binary, window_manager=True) as s:
            # The defaults, from an empty profile.
            w = s.wait_for_window(TITLE)
            s.wait_for_first_frame(w)
            default = s.window_geometry(w)
            close(self, s, w)
            os.remove(os.path.join(s.config_dir, PROFILE))

            def centre(geometry):
                x, y, width, height = geometry
                return x + width / 2, y + height / 2

            size = "Width=600\r\nHeight=400\r\n"
            cases = [
                # (name, the section's lines, what the frame and the toolbar come back as, on stderr)
                ("a size that is no number", "X=150\r\nY=120\r\nWidth=wide\r\nHeight=400\r\n", "default",
                 'Width is "wide"'),
                ("a size with a unit", "X=150\r\nY=120\r\nWidth=600px\r\nHeight=400\r\n", "default",
                 'Width is "600px"'),
                ("a size out of range", "X=150\r\nY=120\r\nWidth=99999999999\r\nHeight=400\r\n", "default",
                 'Width is "99999999999"'),
                ("half a corner", "X=150\r\n" + size, "default", "X without Y"),
                ("no size", "X=150\r\nY=120\r\nMaximized=0\r\n", "default", "Width is missing"),
                ("an edge there is none of", "X=150\r\nY=120\r\n" + size + "ToolBarDock=Middle\r\n", "default",
                 'ToolBarDock is "Middle"'),
                ("a place on no screen", "X=5000\r\nY=5000\r\n" + size, "the size, placed by the manager", None),
                ("partly off the screen", "X=1000\r\nY=900\r\n" + size, "the size, on the screen", None),
                ("a toolbar floating on no screen", "X=150\r\nY=120\r\n" + size
                 + "ToolBarDock=Floating\r\nToolBarX=9000\r\nToolBarY=9000\r\n", "the place, the toolbar on top",
                 None),
            ]
            for name, lines, expected, said in cases:
                with self.subTest(name):
                    section = b"[Placement]\r\n" + lines.encode() + b"\r\n"
                    with open(os.path.join(s.config_dir, PROFILE), "wb") as f:
                        f.write(BEFORE + section + AFTER)
                    w = start(s)
                    geometry = s.window_geometry(w)
                    frame = s.window_cardinals(w, "_NET_FRAME_EXTENTS")
                    edge = dock_edge(s, w)
                    bars = s.find_windows(BAR_TITLE)
                    stderr = close(self, s, w)
                    if expected == "default":
                        self.assertEqual(geometry, default)
                    elif expected == "the size, placed by the manager":
                        self.assertEqual(geometry[2:], (600, 400))
                        # openbox centres a window it places.
                        self.assertLessEqual(max(abs(a - b) for a, b in zip(centre(geometry), centre(default))), 1,
                                             f"{geometry} is not where openbox puts it")
                    elif expected == "the size, on the screen":
                        x, y, width, height = geometry
                        left, right, top, bottom = frame
                        self.assertEqual((width, height), (600, 400))
                        self.assertGreaterEqual(min(x - left, y - top), 0, f"{geometry} with {frame}")
                        self.assertLessEqual(x + width + right, 1280, f"{geometry} with {frame}")
                        self.assertLessEqual(y + height + bottom, 1024, f"{geometry} with {frame}")
                    else:
                        self.assertEqual(geometry, (150, 120, 600, 400))
                    self.assertEqual((edge, bars), ("Top", []))
                    if said:
                        lines_said = stderr.strip().splitlines()
                        self.assertEqual(len(lines_said), 1, stderr)
                        self.assertIn("[Placement]", lines_said[0])
                        self.assertIn(said, lines_said[0])
                    else:
                        self.assertEqual(stderr, "")
                    data = profile(s)
                    self.assertTrue(data.startswith(BEFORE + b"[Placement]\r\n"), data)
                    self.assertTrue(data.endswith(b"\r\n\r\n" + AFTER), data)
                    self.assertEqual(data.count(b"["), 3, data)


class WaylandPlacementTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_size_maximized_state_and_dock_edge_come_back_and_the_compositor_places(self):
        for maximize in (0, 1):
            with self.subTest(maximized=maximize), platform_sessions.WestonSession() as s:
                with open(os.path.join(s.config_dir, PROFILE), "wb") as f:
                    f.write(BEFORE + b"[Placement]\r\nX=150\r\nY=120\r\nWidth=600\r\nHeight=400\r\n"
                            + b"Maximized=%d\r\nToolBarDock=Left\r\n\r\n" % maximize + AFTER)
                s.launch(self.binary)
                frame = s.main_window()
                s.wait_for_first_frame(frame)
                width, height = frame["extents"][2:]
                if maximize:
                    self.assertGreater((width, height), (1000, 800), "maximized on the 1280x1024 output")
                else:
                    self.assertEqual((width, height), (600, 400))
                x, y, bar_width, bar_height = s.find("tool bar", under=frame)["extents"]
                self.assertEqual(x, 0, "docked on the left")
                self.assertGreater(bar_height, bar_width, "upright along the left edge")
                s.close()
                self.assertEqual(s.wait_exit(15), 0, s.stderr)
                self.assertEqual(s.stderr, "")
                # The size and state as they were; the corner, which the
                # compositor does not tell, as the profile had it.
                self.assertEqual(placement(s), {"X": "150", "Y": "120", "Width": "600", "Height": "400",
                                                "Maximized": str(maximize), "ToolBarDock": "Left"})


if __name__ == "__main__":
    unittest.main()
