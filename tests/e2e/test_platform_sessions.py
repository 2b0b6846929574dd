"""Self-test of the Wayland sessions: a private Weston in a runtime directory of
its own, reached with only WAYLAND_DISPLAY, gone with everything it made; and
the one nested in a private X server, its output a window there with the
pointer inside it."""

import os
import re
import stat
import unittest

import harness
import platform_sessions


class WestonSessionTest(unittest.TestCase):
    def test_a_private_compositor_and_buses_that_leave_nothing_behind(self):
        with platform_sessions.WestonSession() as s:
            runtime, workdir = s.runtime_dir, s.workdir
            self.assertEqual(stat.S_IMODE(os.stat(runtime).st_mode), 0o700)
            self.assertTrue(stat.S_ISSOCK(os.stat(os.path.join(runtime, s.SOCKET)).st_mode))
            env = s.env
            self.assertNotIn("DISPLAY", env)
            self.assertNotIn("QT_QPA_PLATFORM", env)
            self.assertEqual((env["WAYLAND_DISPLAY"], env["XDG_RUNTIME_DIR"]), (s.SOCKET, runtime))
            shot = s.screenshot()
            self.assertEqual(shot.size, s.size)
            self.assertIn("Output 0 (headless)", s.scene_graph())
            # The session bus answers and serves the accessibility bus.
            address = s.run("dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                            "org.a11y.Bus.GetAddress")
            self.assertIn("unix:", address)
            self.assertEqual(s.tree(), [], "no program, no accessible application")
            processes = [s.weston, s.bus, s.a11y]
        self.assertTrue(all(p.poll() is not None for p in processes))
        self.assertFalse(os.path.exists(workdir))


class NestedWestonSessionTest(unittest.TestCase):
    def test_weston_on_a_private_x_server_that_goes_with_the_session(self):
        with platform_sessions.NestedWestonSession() as s:
            workdir = s.workdir
            env = s.env
            self.assertNotIn("DISPLAY", env, "clients see only the compositor")
            self.assertEqual(env["WAYLAND_DISPLAY"], s.SOCKET)
            # The output is one window of the X server, at its top left, where
            # the pointer went in and stays.
            info = harness._run(["xwininfo", "-id", str(s.output_window)], env=s.x_env).stdout.decode()
            field = lambda label: int(re.search(rf"{label}:\s*(-?\d+)", info).group(1))
            self.assertEqual((field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                              field("Height")), (0, 0) + s.size)
            here = dict(item.split("=", 1) for item in s.xdotool("getmouselocation", "--shell").split())
            self.assertEqual(int(here["WINDOW"]), s.output_window)
            self.assertIn("Output 0 (screen0)", s.scene_graph())
            processes = [s.weston, s.bus, s.a11y, s.xvfb]
        self.assertTrue(all(p.poll() is not None for p in processes))
        self.assertFalse(os.path.exists(workdir))


if __name__ == "__main__":
    unittest.main()
