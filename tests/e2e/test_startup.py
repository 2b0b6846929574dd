"""The built binary: start, close as a window manager does, and what it leaves behind,
on X11 and on Wayland."""
import os
import subprocess
import tempfile
import time
import unittest

import glcount
import harness
import platform_sessions


class StartupTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_starts_draws_and_closes_cleanly_writing_the_profile(self):
        for platform in platform_sessions.PLATFORMS:
            with self.subTest(platform=platform), platform_sessions.start(platform, self.binary) as s:
                w = s.main_window()
                s.wait_for_first_frame(w)
                s.close(w)
                status = s.wait_exit(15)
                profile = os.path.join(s.config_dir, "gyrolith.INI")
                self.assertEqual(status, 0, s.stderr)
                self.assertTrue(os.path.exists(profile))

    def test_the_first_frame_on_wayland_is_the_first_frame_on_x11_and_the_only_one(self):
        # The compositor's start-up fade and a program that starts after the
        # compositor has settled must change neither what shows nor how
        # often the view draws: one frame, presented once, as on X11. The
        # toolkit marks a window hidden when a frame callback is late and
        # exposes it again when the callback comes; its picture stayed.
        with platform_sessions.start("x11", self.binary) as s:
            w = s.main_window()
            s.wait_for_first_frame(w)
            x11 = s.view_image(w)
        lit = harness.count_non_black(x11, threshold=20)
        self.assertGreater(lit, x11.width * x11.height // 50, "the lit tetrahedron")
        # The last: every frame callback comes later than the toolkit waits.
        cases = (("started with the compositor", False, 0, {}), ("during the start-up fade", True, 0, {}),
                 ("started once the compositor has settled", False, 1.5, {}),
                 ("on a compositor slower than the toolkit waits", False, 0,
                  {"QT_WAYLAND_FRAME_CALLBACK_TIMEOUT": "1"}))
        for label, fade, delay, env in cases:
            with self.subTest(label), platform_sessions.start("wayland", startup_fade=fade) as s:
                log = glcount.FrameLog(s)
                time.sleep(delay)
                launched = time.monotonic()
                s.launch(self.binary, env={**log.env(), **env})
                w = s.main_window()
                s.wait_for_first_frame(w)
                # Each screenshot makes the compositor repaint, as a desktop
                # does for whatever moves on it; the frame callbacks come then.
                # At least one is taken after the first frame: a start slower
                # than 3 s (the sanitized build on two loaded cores) would
                # leave none to compare.
                wayland = s.view_image(w)
                while time.monotonic() - launched < 3:
                    time.sleep(0.2)
                    wayland = s.view_image(w)
                self.assertEqual(log.since(), (1, 1), "(swaps, frames drawn) in the first 3 s")
                self.assertEqual(wayland.size, x11.size, "the same frame size gives the same view")
                # The same driver draws both; allow its rounding, and a few
                # pixels along the edges.
                off = sum(1 for a, b in zip(x11.pixels(), wayland.pixels())
                          if max(map(abs, map(int.__sub__, a, b))) > 2)
                self.assertLess(off, lit // 100, f"{off} of {lit} lit pixels differ")

    def test_the_platform_is_wayland_where_a_compositor_answers_unless_the_user_names_one(self):
        with platform_sessions.start("x11") as x, platform_sessions.start("wayland") as wl:
            cases = (("wayland", {}), ("x11", {"QT_QPA_PLATFORM": "xcb"}),
                     # A list is tried in order: the first that answers.
                     ("x11", {"QT_QPA_PLATFORM": "wayland;xcb", "WAYLAND_DISPLAY": "nobody"}))
            for chosen, env in cases:
                with self.subTest(chosen=chosen, env=env):
                    wl.launch(self.binary, env={"DISPLAY": x.display, **env})
                    if chosen == "wayland":
                        wl.main_window()
                        self.assertIn("top-level window 'Gyrolith' of gyrolith", wl.scene_graph())
                        self.assertFalse(x.find_windows("Gyrolith"))
                    else:
                        x.main_window()
                        self.assertNotIn("'Gyrolith'", wl.scene_graph())
                    wl.process.kill()
                    wl.wait_exit(10)

    def test_the_only_client_of_a_server_that_ends_with_its_last_client(self):
        # An X server resets, or here ends, when its last client leaves. The
        # program's check that the display answers must not be that client:
        # the toolkit then found no server and aborted the start.
        with harness.Session(xvfb_args=["-terminate"]) as s:
            s.launch(self.binary)
            # Nothing else connects before the toolkit has: its event reader
            # thread is the sign that it has.
            deadline = time.monotonic() + 20
            while len(os.listdir(f"/proc/{s.process.pid}/task")) < 2 and s.process.poll() is None:
                if time.monotonic() > deadline:
                    self.fail("the program started no thread in 20 s")
                time.sleep(0.01)
            self.assertIsNone(s.process.poll(), s.output()[1])
            w = s.wait_for_window("Gyrolith")
            s.wait_for_first_frame(w)
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)

    def test_long_options_are_answered_as_gnu_programs_answer_them_with_no_display(self):
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"):
            env.pop(name, None)

        def run(*args):
            return subprocess.run([self.binary, *args], env=env, capture_output=True, text=True, timeout=10)

        out = run("--version")
        self.assertEqual((out.returncode, out.stderr), (0, ""))
        lines = out.stdout.splitlines()
        self.assertEqual(lines[0], "gyrolith 1.0.0.1", "name and version first")
        self.assertRegex(lines[1], r"^Copyright \(C\) \d{4}(-\d{4})? \S")
        self.assertRegex(lines[2], r"^License MIT\b")
        self.assertIn("NO WARRANTY", out.stdout)
        out = run("--help")
        self.assertEqual((out.returncode, out.stderr), (0, ""))
        self.assertRegex(out.stdout, r"^Usage: gyrolith ")
        for option in ("--help", "--version"):
            self.assertIn(option, out.stdout)

        refused = "gyrolith: unrecognized option '{}'\nTry 'gyrolith --help' for more information.\n"
        cases = (
            (["--bogus"], 2, "", refused.format("--bogus")),
            (["--bogus=1", "scene.gyr"], 2, "", refused.format("--bogus=1")),
            (["scene.gyr", "--bogus"], 2, "", refused.format("--bogus")),
            # The first long option decides, as getopt reads them in order.
            (["--bogus", "--version"], 2, "", refused.format("--bogus")),
            (["--version", "--bogus"], 0, "gyrolith 1.0.0.1\n", ""),
        )
        for args, status, stdout_start, stderr in cases:
            with self.subTest(args=args):
                out = run(*args)
                self.assertEqual((out.returncode, out.stderr), (status, stderr))
                self.assertTrue(out.stdout.startswith(stdout_start), out.stdout)
        # Not long options: a file after "--", and the framework's flags with
        # one dash, passed over; so the program goes on to look for a display.
        for args in (["--", "--bogus"], ["-bogus"], ["-geometry", "--"]):
            with self.subTest(args=args):
                out = run(*args)
                self.assertEqual(out.returncode, 1, out.stderr)
                self.assertIn("no display", out.stderr)

    def test_help_and_version_answer_to_one_dash_and_to_two(self):
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"):
            env.pop(name, None)

        def run(*args):
            out = subprocess.run([self.binary, *args], env=env, capture_output=True, text=True, timeout=10)
            return out.returncode, out.stdout, out.stderr

        help_text = run("--help")[1]
        self.assertRegex(help_text, r"(?m)^Usage: gyrolith ")
        self.assertRegex(help_text, r"(?m)^  -h, --help +display this help and exit$")
        self.assertRegex(help_text, r"(?m)^  -v, --version +output version information and exit$")
        version_text = run("--version")[1]
        self.assertRegex(version_text, r"^gyrolith 1\.0\.0\.1\nCopyright ")
        # (arguments, status, standard output); nothing on standard error.
        cases = (
            (["-h"], 0, help_text),
            (["--help"], 0, help_text),
            (["-v"], 0, version_text),
            (["--version"], 0, version_text),
            (["scene.gyr", "-h"], 0, help_text),
            (["-v", "--help"], 0, version_text),
            (["-h", "--bogus"], 0, help_text),
            # The toolkit's options keep their values: "-h" here is a style.
            (["-style", "-h", "-v"], 0, version_text),
        )
        for args, status, stdout in cases:
            with self.subTest(args=args):
                self.assertEqual(run(*args), (status, stdout, ""))
        # Not the short forms: other letters and cases are the framework's
        # flags, passed over, and after "--" a file; so the program goes on
        # to look for a display.
        for args in (["-H"], ["-V"], ["-hv"], ["--", "-h"]):
            with self.subTest(args=args):
                status, stdout, stderr = run(*args)
                self.assertEqual((status, stdout), (1, ""), stderr)
                self.assertIn("no display", stderr)

    def test_no_display_is_one_clear_line_and_status_1(self):
        runtime = self.enterContext(tempfile.TemporaryDirectory())
        cases = (
            ("neither set", {}, ("DISPLAY", "WAYLAND_DISPLAY")),
            ("neither answers", {"DISPLAY": ":999", "WAYLAND_DISPLAY": "nobody", "XDG_RUNTIME_DIR": runtime},
             ('":999"', '"nobody"')),
            ("the named platform does not answer", {"QT_QPA_PLATFORM": "wayland", "XDG_RUNTIME_DIR": runtime},
             ("wayland",)),
        )
        for label, extra, named in cases:
            with self.subTest(label):
                env = dict(os.environ)
                for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"):
                    env.pop(name, None)
                env.update(extra)
                out = subprocess.run([self.binary], env=env, capture_output=True, text=True, timeout=10)
                self.assertEqual(out.returncode, 1)
                self.assertEqual(len(out.stderr.strip().splitlines()), 1, out.stderr)
                self.assertIn("no display", out.stderr)
                for word in named:
                    self.assertIn(word, out.stderr)

    def test_forms_it_cannot_serve_exit_with_a_line_on_stderr(self):
        for args, status in ((["-p", "file"], 2), (["-dde"], 2), (["-Unregister"], 0)):
            with self.subTest(args=args), harness.Session(self.binary, args=args) as s:
                self.assertEqual(s.wait_exit(15), status)
                self.assertTrue(s.stderr.strip(), "says what it did")

    def test_every_message_box_carries_the_program_icon(self):
        with harness.Session(self.binary) as s:
            w = s.wait_for_window("Gyrolith")
            program_icon = s.window_icons(w)
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)
        self.assertEqual(sorted(icon.size for icon in program_icon), [(n, n) for n in (16, 32, 48, 64, 128, 256)])
        before = b"[Recent File List]\nFile1=/old.gyr\n"

        def refused_setting(s):
            w = s.wait_for_window("Gyrolith")
            s.key("ctrl+p", window=w)
            dialog = s.wait_for_window("Settings", timeout=10, transient=True)
            # From OK: Cancel, Wired, then the camera distance, "50". Not
            # selected: a selection would be what the box's text is read from.
            s.key("Tab", "Tab", "Tab", "End", "BackSpace", "BackSpace", window=dialog)
            s.type("19", window=dialog)
            s.key("Return", window=dialog)

        # (label, arguments, Xvfb arguments, what brings the box, its text,
        # then whether a frame is there to close, the exit status)
        cases = (
            ("the start failing on its file", ["/nonexistent/file"], [], None,
             'Cannot open "/nonexistent/file": No such file or directory.', False, 1),
            ("no pixel format as the frame is made", [], ["-extension", "GLX"], None,
             "ChoosePixelFormat failed", True, 0),
            ("a refused setting, over the frame", [], [], refused_setting,
             "Please enter a number between 20 and 53.", True, 0),
        )
        for label, args, xvfb_args, bring, text, framed, status in cases:
            with self.subTest(label), harness.Session(xvfb_args=xvfb_args) as s:
                with open(os.path.join(s.config_dir, "gyrolith.INI"), "wb") as f:
                    f.write(before)
                s.launch(self.binary, args=args)
                if bring:
                    bring(s)
                box = s.wait_for_window("Gyrolith", timeout=20, transient=True if framed else None)
                icons = s.window_icons(box)
                self.assertEqual(harness.message_box_text(s, box).strip(), text)
                s.key("Return", window=box)
                if framed:
                    if s.find_windows("Settings"):
                        s.key("Escape", window=s.wait_for_window("Settings", transient=True))
                    s.close(s.wait_for_window("Gyrolith"))
                self.assertEqual(s.wait_exit(15), status, s.stderr)
                self.assertEqual([(i.size, i.rgb, i.alpha) for i in icons],
                                 [(i.size, i.rgb, i.alpha) for i in program_icon], "the program's icon, every size")
                with open(os.path.join(s.config_dir, "gyrolith.INI"), "rb") as f:
                    data = f.read()
                # A frame that closed adds its placement.
                self.assertEqual(harness.without_placement(data) if framed else data, before)

    def test_a_missing_file_ends_the_start_with_a_message_and_no_frame(self):
        with harness.Session(self.binary, args=["/nonexistent/file"]) as s:
            box = s.wait_for_window("Gyrolith", transient=None)
            self.assertTrue(box)
            s.key("Return", window=box)
            self.assertNotEqual(s.wait_exit(15), 0)

    def test_the_toolkits_own_options_size_the_frame_and_open_no_file(self):
        # Before the toolkit's options were taken out of the program's
        # command line, "700x500+0+0" was a file to open: a message box and no frame.
        with harness.Session(self.binary, args=["-qwindowgeometry", "700x500+0+0"]) as s:
            w = s.wait_for_window("Gyrolith")
            s.wait_for_first_frame(w)
            self.assertEqual(s.window_geometry(w)[2:], (700, 500))
            self.assertEqual([b for b in s.find_windows("Gyrolith") if s.is_transient(b)], [], "no message box")
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)


if __name__ == "__main__":
    unittest.main()
