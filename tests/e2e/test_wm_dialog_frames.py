"""Modal windows under a window manager (openbox) have the frame of a modal
dialog: caption, system menu and close box, no minimize or maximize, in the
hints the manager reads; minimizing one through the manager is refused; and
they open centred over their owner, frame over frame, at any scale."""
import time
import unittest

import harness

MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 1, 8, 16, 32
MWM_DECOR_ALL, MWM_DECOR_TITLE, MWM_DECOR_MENU = 1, 8, 16
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 32, 64


def open_settings(s, w):
    s.key("ctrl+p", window=w)
    return s.wait_for_window("Settings", timeout=10, transient=True)


def open_about(s, w):
    s.key("alt+g", window=w)
    time.sleep(0.3)
    s.key("Up", "Return")
    return s.wait_for_window("About Gyrolith", timeout=10, transient=True)


def open_message_box(s, w):
    dialog = open_settings(s, w)
    s.key("Tab", "Tab", "Tab", "ctrl+a", "BackSpace", window=dialog)
    s.type("19", window=dialog)
    s.key("Return", window=dialog)
    return s.wait_for_window("Gyrolith", timeout=10, transient=True)


def outer_frame(s, window):
    """The window on screen with the decorations the manager gives it:
    (x, y, width, height)."""
    x, y, width, height = s.window_geometry(window)
    left, right, top, bottom = s.window_cardinals(window, "_NET_FRAME_EXTENTS")[:4]
    return x - left, y - top, width + left + right, height + top + bottom


class DialogFrameTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_modal_windows_open_centred_over_their_owner_frame_over_frame(self):
        for scale in ("1", "2"):
            for name, opener in (("Settings", open_settings), ("About", open_about),
                                 ("message box", open_message_box)):
                with self.subTest(window=name, scale=scale), \
                        harness.Session(self.binary, env={"QT_SCALE_FACTOR": scale}, window_manager=True) as s:
                    w = s.wait_for_window("Gyrolith")
                    s.wait_for_first_frame(w)
                    dialog = opener(s, w)
                    self.assertTrue(harness.wait_until(lambda: s.window_cardinals(dialog, "_NET_FRAME_EXTENTS"),
                                                       timeout=5), "the manager framed the dialog")
                    time.sleep(0.3)
                    ox, oy, ow, oh = outer_frame(s, w)
                    dx, dy, dw, dh = outer_frame(s, dialog)
                    off = ((dx + dw / 2) - (ox + ow / 2), (dy + dh / 2) - (oy + oh / 2))
                    self.assertLessEqual(max(map(abs, off)), 1,
                                         f"{name} is {off} off the centre of its owner ({(dx, dy, dw, dh)} over "
                                         f"{(ox, oy, ow, oh)})")

    def window_state(self, s, window):
        out = s.run("xprop", "-id", str(window), "WM_STATE", check=False)
        return "Iconic" if "Iconic" in out else "Normal" if "Normal" in out else None

    def test_modal_windows_offer_close_and_refuse_minimize(self):
        for name, opener in (("Settings", open_settings), ("About", open_about),
                             ("message box", open_message_box)):
            with self.subTest(window=name), harness.Session(self.binary, window_manager=True) as s:
                w = s.wait_for_window("Gyrolith")
                s.wait_for_first_frame(w)
                dialog = opener(s, w)
                time.sleep(0.3)
                flags, functions, decorations = s.window_cardinals(dialog, "_MOTIF_WM_HINTS")[:3]
                if flags & 1:
                    self.assertFalse(functions & MWM_FUNC_ALL)
                    self.assertTrue(functions & MWM_FUNC_CLOSE)
                    self.assertFalse(functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE))
                self.assertTrue(flags & 2, "decorations are given")
                self.assertFalse(decorations & MWM_DECOR_ALL)
                self.assertEqual(decorations & (MWM_DECOR_TITLE | MWM_DECOR_MENU),
                                 MWM_DECOR_TITLE | MWM_DECOR_MENU)
                self.assertFalse(decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE))
                actions = s.window_property(dialog, "_NET_WM_ALLOWED_ACTIONS") or ""
                self.assertIn("_NET_WM_ACTION_CLOSE", actions)
                self.assertNotIn("_NET_WM_ACTION_MAXIMIZE", actions)

                # The manager's Iconify (its client menu sends the same request).
                s.xdotool("windowminimize", dialog)
                deadline = time.monotonic() + 3
                state = None
                while time.monotonic() < deadline:
                    time.sleep(0.2)
                    state = self.window_state(s, dialog)
                    if state == "Normal":
                        break
                self.assertEqual(state, "Normal", f"{name} stays on screen")
                time.sleep(0.3)
                self.assertEqual(self.window_state(s, dialog), "Normal")

                # The close box closes it as Esc does.
                s.close(dialog)
                for _ in range(50):
                    if not s._is_viewable(dialog):
                        break
                    time.sleep(0.1)
                self.assertFalse(s._is_viewable(dialog), f"{name} closed by its close box")
                for box in [b for b in s.find_windows("Gyrolith") if s.is_transient(b)] + s.find_windows("Settings"):
                    s.close(box)
                    time.sleep(0.3)
                s.close(w)
                self.assertEqual(s.wait_exit(15), 0)


if __name__ == "__main__":
    unittest.main()
