"""Accelerators reach the program from the real keyboard while the focus is
in the OpenGL view, and the window carries its icon."""

import time
import unittest

import harness

TITLE = "Gyrolith"


def wait_for(predicate, timeout=10, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.1)


class KeysTest(unittest.TestCase):
    def test_ctrl_4_in_the_view_redraws_and_the_window_has_an_icon(self):
        binary = harness.binary_or_skip()
        with harness.Session(binary) as s:
            window = s.wait_for_window(TITLE)
            region = s.view_region(window)
            first = wait_for(lambda: (lambda shot: shot if harness.count_non_black(shot, region) else None)(
                s.screenshot(window=window)), what="the first frame")

            # The focus goes to the view's own X window, as a click would put it.
            children = s.child_windows(window)
            view = max(children, key=lambda w: s.window_geometry(w)[2] * s.window_geometry(w)[3])
            s.focus(view)
            s.key("ctrl+a")  # bound to nothing: no repaint, the same picture
            time.sleep(0.5)
            self.assertFalse(harness.differs(s.screenshot(window=window), first, region),
                             "a key bound to nothing changed the picture")
            s.key("ctrl+4")
            wait_for(lambda: harness.differs(s.screenshot(window=window), first, region),
                     what="the dodecahedron after Ctrl+4")

            icons = s.window_icons(window)
            self.assertTrue(icons, "_NET_WM_ICON is not set")
            # Every image of the icon file, so a task switcher or a scaled
            # title bar has one at its size and none needs enlarging.
            self.assertEqual(sorted((icon.width, icon.height) for icon in icons),
                             [(n, n) for n in (16, 32, 48, 64, 128, 256)])
            largest = icons[0]
            self.assertTrue(any(largest.alpha), "the icon is wholly transparent")
            self.assertTrue(0 in largest.alpha, "the pixels around the cube are transparent")
            s.close(window)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)


if __name__ == "__main__":
    unittest.main()
