"""The toolkit's own command-line options from outside: they do what the
toolkit documents, with one dash or two, and are never read again as a file
or a flag of the program's; a value that does not work (no such display, no
such platform plugin, a platform that cannot start) ends with the program's
one line and status 1, never an abort; and what is not the toolkit's stays
the program's (a "/" starts a file name, "--" ends the options)."""
import os
import re
import unittest

import harness
import platform_sessions

TITLE = "Gyrolith"
PROFILE = "gyrolith.INI"
BEFORE = b"[Recent File List]\nFile1=/old.gyr\n"


def write_profile(s):
    with open(os.path.join(s.config_dir, PROFILE), "wb") as f:
        f.write(BEFORE)


def profile_bytes(s):
    path = os.path.join(s.config_dir, PROFILE)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def recorded(*paths):
    return b"[Recent File List]\n" + b"".join(
        b"File%d=%s\n" % (i + 1, p.encode()) for i, p in enumerate([*paths, "/old.gyr"]))


class ToolkitOptionsTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def document(self, s):
        path = os.path.join(s.workdir, "scene.gyr")
        with open(path, "wb"):
            pass
        return path

    def test_a_value_that_does_not_work_is_one_line_and_status_1(self):
        kms = "{\"device\": \"/nonexistent/card0\"}"
        platforms_here = r"; the platforms here are ((?:[a-z0-9_-]+, )*[a-z0-9_-]+)"
        # (label, arguments, environment, the whole of stderr as a pattern, exit status)
        cases = (
            ("no such display", ["-display", ":199"], {},
             re.escape('gyrolith: no display: cannot open display ":199" (-display :199)\n'), 1),
            ("no such display, two dashes", ["--display", ":199"], {},
             re.escape('gyrolith: no display: cannot open display ":199" (-display :199)\n'), 1),
            # The toolkit takes no "=" after -display: that is a long option of nobody's.
            ("the toolkit's option in a form it does not take", ["--display=:199"], {},
             re.escape("gyrolith: unrecognized option '--display=:199'\n"
                       "Try 'gyrolith --help' for more information.\n"), 2),
            ("no such platform plugin", ["-platform", "nonsense"], {},
             re.escape('gyrolith: no display: no platform plugin "nonsense" (-platform nonsense)')
             + platforms_here + "\n", 1),
            ("no such platform plugin in QT_QPA_PLATFORM", [], {"QT_QPA_PLATFORM": "bogus"},
             re.escape('gyrolith: no display: no platform plugin "bogus" (QT_QPA_PLATFORM=bogus)')
             + platforms_here + "\n", 1),
            ("-platform is obeyed over QT_QPA_PLATFORM", ["--platform", "wayland"], {"QT_QPA_PLATFORM": "xcb"},
             re.escape('gyrolith: no display: cannot connect to Wayland display "wayland-0" (-platform wayland)\n'),
             1),
            ("a platform with no screen", ["-platform", "linuxfb:fb=/nonexistent"], {},
             re.escape('gyrolith: no display: the platform "linuxfb:fb=/nonexistent" has no screen\n'), 1),
            ("a platform that cannot start", ["-platform", "eglfs"],
             {"QT_QPA_EGLFS_INTEGRATION": "eglfs_kms", "QT_QPA_EGLFS_KMS_CONFIG": "kms.json"},
             re.escape('gyrolith: no display: the platform "eglfs" did not start: Could not open DRM device\n'), 1),
            ("a visual the display does not have", ["-visual", "99999"], {},
             re.escape('gyrolith: no display: the X display "{display}" has no visual 99999 (-visual 99999)\n'), 1),
            ("a display that never answers", [], {"DISPLAY": "{silent}"},
             re.escape('gyrolith: no display: the X display "{silent}" did not answer within 5 seconds; '
                       'WAYLAND_DISPLAY is not set\n'), 1),
            ("a display that never answers, named", ["-display", "{silent}"], {},
             re.escape('gyrolith: no display: the X display "{silent}" did not answer within 5 seconds '
                       '(-display {silent})\n'), 1),
            ("a compositor that never answers", ["-platform", "wayland"], {"WAYLAND_DISPLAY": "{silent wayland}"},
             re.escape('gyrolith: no display: the Wayland display "{silent wayland}" did not answer within 5 '
                       'seconds (-platform wayland)\n'), 1),
        )
        for label, args, env, stderr, status in cases:
            with self.subTest(label), harness.Session() as s, harness.SilentXDisplay() as silent, \
                    harness.SilentWaylandDisplay(s.runtime_dir) as silent_wayland:
                names = {"{display}": s.display, "{silent}": silent.name, "{silent wayland}": silent_wayland.name}
                for name, value in names.items():
                    args = [a.replace(name, value) for a in args]
                    env = {k: v.replace(name, value) for k, v in env.items()}
                    stderr = stderr.replace(re.escape(name), re.escape(value))
                write_profile(s)
                with open(os.path.join(s.workdir, "kms.json"), "w") as f:
                    f.write(kms)
                env = {k: os.path.join(s.workdir, v) if v == "kms.json" else v for k, v in env.items()}
                s.launch(self.binary, args=[*args, self.document(s)], env={"QT_QPA_PLATFORM": "", **env})
                self.assertEqual(s.wait_exit(15), status, s.stderr)
                self.assertRegex(s.stderr, "^" + stderr + r"\Z")
                if "platforms here" in stderr:
                    listed = re.search(platforms_here, s.stderr).group(1).split(", ")
                    self.assertEqual(listed, sorted(listed))
                    self.assertTrue({"xcb", "offscreen"} <= set(listed), listed)
                self.assertEqual(profile_bytes(s), BEFORE, "the profile is left as it was")

    def test_an_option_without_its_value_is_one_line_and_status_2(self):
        for option in ("-display", "-platform", "--style", "-qwindowgeometry"):
            with self.subTest(option), harness.Session() as s:
                write_profile(s)
                s.launch(self.binary, args=[self.document(s), option])
                self.assertEqual(s.wait_exit(15), 2, s.stderr)
                self.assertEqual(s.stderr, f"gyrolith: option '{option}' requires a value\n")
                self.assertEqual(profile_bytes(s), BEFORE)

    def test_a_size_or_scale_the_screen_cannot_take_is_kept_to_it(self):
        screen = (0, 0, 1280, 1024)  # the session's screen, with no X window manager
        ignored = "gyrolith: QT_SCALE_FACTOR={} is ignored: a scale factor is a number from 0.0625 to 16\n"
        # (label, arguments, environment, the frame on the screen, stderr)
        cases = (
            ("a size larger than the screen", ["-geometry", "99999x99999+-5+-5"], {}, screen, ""),
            ("the largest size there is", ["-qwindowgeometry", "2147483647x2147483647"], {}, screen, ""),
            ("from the far corner", ["--geometry", "99999x99999-0-0"], {}, screen, ""),
            # As with the profile's corner: not taken, and placed by the X window manager (none here).
            ("a corner on no screen", ["-geometry", "300x200+5000+40"], {}, (0, 0, 300, 200), ""),
            ("no scale", [], {"QT_SCALE_FACTOR": "0"}, None, ignored.format("0")),
            ("a scale that is no number", [], {"QT_SCALE_FACTOR": "nan"}, None, ignored.format("nan")),
            ("an infinite scale", [], {"QT_SCALE_FACTOR": "inf"}, None, ignored.format("inf")),
            ("a scale past any screen", [], {"QT_SCALE_FACTOR": "1e308"}, None, ignored.format("1e308")),
            ("a negative scale", [], {"QT_SCALE_FACTOR": "-2"}, None, ignored.format("-2")),
            ("a screen's scale past any screen", [], {"QT_SCREEN_SCALE_FACTORS": "1;inf"}, None,
             ignored.replace("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS").format("1;inf")),
        )
        for label, args, env, geometry, stderr in cases:
            with self.subTest(label), harness.Session() as s:
                write_profile(s)
                doc = self.document(s)
                s.launch(self.binary, args=[*args, doc], env=env)
                w = s.wait_for_window(TITLE)
                s.wait_for_first_frame(w)
                # Not scaled: the frame opens at its default size, 5/8 of the screen.
                self.assertEqual(s.window_geometry(w)[2:], geometry[2:] if geometry else (800, 640))
                if geometry:
                    self.assertEqual(s.window_geometry(w), geometry)
                s.close(w)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)
                self.assertEqual(s.stderr, stderr)
                after = profile_bytes(s)
                self.assertEqual(harness.without_placement(after), recorded(doc))
                if geometry:
                    self.assertIn(b"Width=%d\nHeight=%d\n" % geometry[2:], after)

    def test_the_toolkits_options_work_and_are_not_the_programs(self):
        # (label, arguments before the document, environment, the frame's
        # title, its geometry on the screen or None)
        cases = (
            ("a style", ["-style", "Fusion"], {}, TITLE, None),
            ("a style, two dashes and =", ["--style=Fusion"], {}, TITLE, None),
            ("the main window's geometry", ["-qwindowgeometry", "400x300+40+50"], {}, TITLE, (40, 50, 400, 300)),
            ("the X11 name for it", ["--geometry", "420x310+30+20"], {}, TITLE, (30, 20, 420, 310)),
            ("the display, over DISPLAY", ["-display", None], {"DISPLAY": ":199"}, TITLE, None),
            ("the platform, over QT_QPA_PLATFORM", ["-platform", "xcb"], {"QT_QPA_PLATFORM": "wayland"}, TITLE,
             None),
            # The first window's title, which the toolkit sets as it shows it.
            ("switches and values of several", ["-reverse", "-name", "other", "--qwindowtitle", "title.gyr"], {},
             "title.gyr", None),
        )
        for label, args, env, title, geometry in cases:
            with self.subTest(label), harness.Session() as s:
                write_profile(s)
                doc = self.document(s)
                args = [s.display if a is None else a for a in args]
                s.launch(self.binary, args=[*args, doc], env=env)
                w = s.wait_for_window(title)
                s.wait_for_first_frame(w)
                boxes = [b for b in s.find_windows(TITLE) + s.find_windows(title) if s.is_transient(b)]
                if geometry:
                    self.assertEqual(s.window_geometry(w), geometry)
                s.close(w)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)
                self.assertEqual(boxes, [], "no message: nothing of the toolkit's was taken for a file")
                self.assertEqual(s.stderr, "")
                self.assertEqual(harness.without_placement(profile_bytes(s)), recorded(doc))

    def test_what_is_not_the_toolkits_stays_the_programs(self):
        # (label, arguments, the start failure box's text)
        cases = (
            # A flag of the toolkit's after "--" is a file name.
            ("after --", ["--", "-style"], 'Cannot open "-style": No such file or directory.'),
            # A "/" starts a path here, not a flag: this is no request to print.
            ("a slash", ["/p"], 'Cannot open "/p": No such file or directory.'),
        )
        for label, args, text in cases:
            with self.subTest(label), harness.Session() as s:
                write_profile(s)
                s.launch(self.binary, args=args)
                box = s.wait_for_window(TITLE, transient=None)
                self.assertEqual(harness.message_box_text(s, box).strip(), text)
                s.key("Return", window=box)
                self.assertEqual(s.wait_exit(15), 1, s.stderr)
                self.assertEqual(s.stderr, "")
                self.assertEqual(profile_bytes(s), BEFORE)

    def test_an_x11_option_on_wayland_is_still_the_toolkits(self):
        with platform_sessions.start("wayland") as s:
            write_profile(s)
            doc = self.document(s)
            s.launch(self.binary, args=["-geometry", "400x300+40+50", doc])
            w = s.main_window()
            s.wait_for_first_frame(w)
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)
            self.assertEqual(harness.without_placement(profile_bytes(s)), recorded(doc))


if __name__ == "__main__":
    unittest.main()
