"""Self-test of the e2e harness against xtestwin, a plain Xlib client, so a
broken harness shows up as itself and not as a fault in the program."""

import contextlib
import io
import json
import os
import pwd
import shutil
import subprocess
import tempfile
import time
import unittest

import harness

TITLE = "Harness Test"
RED, GREEN, BLACK = (255, 0, 0), (0, 255, 0), (0, 0, 0)
# xtestwin's fixed layout: 200x150 top-level, child 60x40 at (20, 20).
CHILD = (20, 20, 60, 40)


def wait_for_output(session, text, timeout=5):
    deadline = time.monotonic() + timeout
    while text not in session.output()[0]:
        if time.monotonic() > deadline:
            raise AssertionError(f"{text!r} not in output: {session.output()[0]!r}")
        time.sleep(0.05)


class WindowLifecycleTest(unittest.TestCase):
    def test_find_capture_drive_and_close(self):
        with harness.Session(harness.tool_path("xtestwin"), [TITLE, "ff0000", "00ff00"],
                             screen="640x480x24") as s:
            window = s.wait_for_window(TITLE)
            # The child carries the same title; only the top-level is ours.
            self.assertEqual(len(s.find_windows(TITLE, toplevel=False)), 2)
            self.assertEqual(s.find_windows(TITLE), [window])
            self.assertEqual(s.window_geometry(window), (0, 0, 200, 150))
            self.assertEqual(s.view_region(window), CHILD)
            self.assertFalse(s.is_transient(window))
            self.assertIn('"xtestwin"', s.window_property(window, "WM_CLASS"))
            self.assertIsNone(s.window_property(window, "WM_TRANSIENT_FOR"))

            shot = s.screenshot(window=window)
            self.assertEqual(shot.size, (200, 150))
            self.assertEqual(shot.pixel(5, 5), RED)
            self.assertEqual(shot.pixel(30, 30), GREEN)
            self.assertEqual(harness.count_colour(shot, GREEN), 60 * 40)
            self.assertEqual(harness.count_colour(shot, RED), 200 * 150 - 60 * 40)
            self.assertTrue(harness.is_uniform(shot, CHILD))
            self.assertFalse(harness.is_uniform(shot))

            screen = s.screenshot()
            self.assertEqual(screen.size, (640, 480))
            self.assertEqual(screen.pixel(300, 300), BLACK)
            self.assertEqual(harness.count_non_black(screen), 200 * 150)
            self.assertTrue(harness.is_black(screen, (200, 0, 440, 480)))
            self.assertFalse(harness.is_black(screen, (199, 0, 440, 480)))
            self.assertFalse(harness.differs(screen.crop((0, 0, 200, 150)), shot))

            with tempfile.TemporaryDirectory() as tmp:
                png = os.path.join(tmp, "shot.png")
                s.screenshot(png, window=window)
                self.assertFalse(harness.differs(harness.Image.load(png), shot))

            (icon,) = s.window_icons(window)
            self.assertEqual(icon.size, (2, 2))
            self.assertEqual([icon.pixel(0, 0), icon.pixel(1, 0), icon.pixel(0, 1)],
                             [RED, GREEN, (0, 0, 255)])
            self.assertEqual(icon.alpha, bytes([255, 255, 255, 128]))

            s.key("a", "Escape", window=window)
            wait_for_output(s, "key a\nkey Escape\n")
            s.click(150, 100, window=window, button=3)
            wait_for_output(s, "button 3 150 100\n")

            s.close(window)
            self.assertEqual(s.wait_exit(5), 0)
            self.assertIn("close\n", s.stdout)

    def test_close_needs_wm_delete_window(self):
        with harness.Session(harness.tool_path("xtestwin"), [TITLE]) as s:
            window = s.wait_for_window(TITLE)
            (child,) = s.child_windows(window)
            with self.assertRaisesRegex(harness.HarnessError, "WM_DELETE_WINDOW"):
                s.close(child)
            self.assertIsNone(s.process.poll())

    def test_program_that_dies_is_reported_not_waited_for(self):
        with harness.Session("/bin/sh", ["-c", "echo broken >&2; exit 3"]) as s:
            start = time.monotonic()
            with self.assertRaisesRegex(harness.HarnessError, "(?s)exited \\(3\\).*broken"):
                s.wait_for_window(TITLE, timeout=20)
            self.assertLess(time.monotonic() - start, 10)

    def test_program_that_hangs_is_reported_with_its_children_and_stacks(self):
        harness.required_tool("gdb")
        with harness.Session("/bin/sh", ["-c", "echo stuck >&2; sleep 60 & wait"]) as s:
            with self.assertRaises(harness.HarnessError) as raised:
                s.wait_for_window(TITLE, timeout=2)
        report = str(raised.exception)
        self.assertIn("sleep 60", report)
        self.assertIn("stderr so far:\nstuck", report)
        self.assertRegex(report, r"stacks of \d+:\n(Thread .*\n)?#0 ")

    def test_sessions_are_isolated(self):
        with harness.Session() as a, harness.Session() as b:
            self.assertNotEqual(a.display, b.display)
            self.assertNotEqual(a.config_dir, b.config_dir)
            self.assertEqual(a.env["XDG_CONFIG_HOME"], a.config_dir)
            xvfb = a.xvfb
        self.assertIsNotNone(xvfb.poll())
        self.assertFalse(os.path.exists(a.config_dir))


class WindowManagerTest(unittest.TestCase):
    def test_openbox_decorates_and_goes_with_the_session(self):
        with harness.Session(harness.tool_path("xtestwin"), [TITLE, "ff0000", "00ff00"],
                             screen="640x480x24", window_manager=True) as s:
            self.assertEqual(harness.window_manager_name(s.env), "Openbox")
            window = s.wait_for_window(TITLE)
            self.assertEqual(s.find_windows(TITLE), [window], "the reparented client is the top-level")
            # A title bar above, borders around: the window is managed.
            left, right, top, bottom = s.window_cardinals(window, "_NET_FRAME_EXTENTS")
            self.assertGreater(top, 10)
            wm = s.wm
            s.close(window)
            self.assertEqual(s.wait_exit(10), 0)
        self.assertIsNotNone(wm.poll(), "openbox stops with the session")


class UnprivilegedTest(unittest.TestCase):
    def test_a_program_in_a_folder_the_user_cannot_enter_runs_as_that_user(self):
        # Root's home is 0700: a clone there is out of the unprivileged
        # user's reach, binary and suppressions alike.
        if os.geteuid() != 0:
            self.skipTest("runs programs as another user only as root")
        clone = self.enterContext(tempfile.TemporaryDirectory())
        os.chmod(clone, 0o700)
        program = os.path.join(clone, "build", "xtestwin")
        os.makedirs(os.path.dirname(program))
        shutil.copy2(harness.tool_path("xtestwin"), program)
        said = io.StringIO()
        with harness.Session() as s, contextlib.redirect_stderr(said):
            s.launch_unprivileged(program, [TITLE, "ff0000", "00ff00"])
            s.wait_for_window(TITLE)
            with open(f"/proc/{s.process.pid}/status") as f:
                uid = next(line.split()[1] for line in f if line.startswith("Uid:"))
            self.assertEqual(int(uid), pwd.getpwnam(harness.UNPRIVILEGED_USER).pw_uid)
            self.assertFalse(os.readlink(f"/proc/{s.process.pid}/exe").startswith(clone),
                             "runs a copy the user can reach")
        lines = said.getvalue().splitlines()
        self.assertEqual(len(lines), 1, said.getvalue())
        self.assertIn(program, lines[0])
        self.assertIn(harness.UNPRIVILEGED_USER, lines[0])


# Stands for a program's accessibility tree: a frame with two children,
# the second of which goes away under the first `vanishing` reads of it.
FAKE_TREE = """
import json, sys
import atspi_driver
from gi.repository import GLib

class Box:
    def __init__(self, **kw): self.__dict__.update(kw)

class Node:
    reads = 0
    def __init__(self, name, children=(), vanishing=0):
        self.name, self.children, self.vanishing = name, list(children), vanishing
    def get_name(self):
        if self.vanishing:
            Node.reads += 1
            if Node.reads <= self.vanishing:
                raise GLib.Error("No such object path '/org/a11y/atspi/accessible/7'", "atspi_error", 0)
        return self.name
    def get_role_name(self): return "filler"
    def get_description(self): return ""
    def get_relation_set(self): return []
    def get_extents(self, coords): return Box(x=0, y=0, width=1, height=1)
    def get_state_set(self): return Box(contains=lambda state: False)
    def get_action_iface(self): return None
    def get_text_iface(self): return None
    def get_child_count(self): return len(self.children)
    def get_child_at_index(self, i): return self.children[i]

vanishing = int(sys.argv[1])
app = Node("gyrolith", [Node("Gyrolith", [Node("view"), Node("Settings", vanishing=vanishing)])])
print(json.dumps([n["name"] for n in atspi_driver.tree(lambda: app)]))
"""


class AccessibilityTreeTest(unittest.TestCase):
    def read(self, vanishing):
        return subprocess.run(["/usr/bin/python3", "-c", FAKE_TREE, str(vanishing)], cwd=harness.HERE,
                              capture_output=True, text=True, timeout=30)

    def test_a_walk_that_meets_a_vanished_object_reads_the_tree_again_a_few_times(self):
        for vanishing, names in ((0, ["gyrolith", "Gyrolith", "view", "Settings"]),
                                 (2, ["gyrolith", "Gyrolith", "view", "Settings"])):
            with self.subTest(vanishing=vanishing):
                out = self.read(vanishing)
                self.assertEqual(out.returncode, 0, out.stderr)
                self.assertEqual(json.loads(out.stdout), names)
        out = self.read(1000)
        self.assertNotEqual(out.returncode, 0)
        self.assertIn("[0,1]", out.stderr, "names the object")
        self.assertIn("No such object path", out.stderr)


class ProfileTest(unittest.TestCase):
    def test_the_frames_section_at_the_end_is_taken_off_and_nothing_else(self):
        section = b"[Placement]\nX=-5\nY=0\nWidth=600\nHeight=400\nMaximized=0\nToolBarDock=Left\n"
        cases = [
            # (name, the profile, what is left of it; None: no section of the program's at its end)
            ("after a last line", b"[A]\nk=v\n\n" + section, b"[A]\nk=v\n"),
            ("alone", section, b""),
            ("in CRLF", b"[A]\r\nk=v\r\n\r\n" + section.replace(b"\n", b"\r\n"), b"[A]\r\nk=v\r\n"),
            ("after blank lines: one goes with it", b"[A]\nk=v\n\n\n" + section, b"[A]\nk=v\n\n"),
            ("not at the end", b"[A]\nk=v\n\n" + section + b"[B]\n", None),
            ("an entry not the program's", b"[A]\n\n" + section + b"Left=10\n", None),
            ("none", b"[A]\nk=v\n", None),
        ]
        for name, data, left in cases:
            with self.subTest(name):
                if left is None:
                    with self.assertRaises(harness.HarnessError):
                        harness.without_placement(data)
                else:
                    self.assertEqual(harness.without_placement(data), left)


class ImageTest(unittest.TestCase):
    def test_ppm_parsing_and_comparison(self):
        ppm = b"P6\n# comment\n2 1\n255\n" + bytes([0, 0, 0, 10, 200, 30])
        image = harness.parse_ppm(ppm)
        self.assertEqual((image.size, image.pixel(1, 0)), ((2, 1), (10, 200, 30)))
        brighter = harness.Image(2, 1, bytes([0, 0, 0, 12, 200, 30]))
        self.assertTrue(harness.differs(image, brighter))
        self.assertFalse(harness.differs(image, brighter, tolerance=2))
        self.assertFalse(harness.differs(image, brighter, region=(0, 0, 1, 1)))
        self.assertEqual(harness.count_non_black(image), 1)
        self.assertEqual(harness.count_non_black(image, threshold=200), 0)
        wide = harness.parse_ppm(b"P6 1 1 65535\n" + bytes([255, 255, 0, 0, 128, 0]))
        self.assertEqual(wide.pixel(0, 0), (255, 0, 127))


if __name__ == "__main__":
    unittest.main()
