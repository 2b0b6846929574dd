"""The built binary: start, close as a window manager does, and what it leaves behind."""
import os
import subprocess
import unittest

import harness


class StartupTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_starts_draws_and_closes_cleanly_writing_the_profile(self):
        with harness.Session(self.binary) as s:
            w = s.wait_for_window("Gyrolith")
            s.wait_for_first_frame(w)
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)
            self.assertTrue(os.path.exists(os.path.join(s.config_dir, "gyrolith.INI")))

    def test_version_and_help_need_no_display(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        out = subprocess.run([self.binary, "--version"], env=env, capture_output=True, text=True, timeout=10)
        self.assertEqual((out.returncode, out.stdout), (0, "Gyrolith 1.0.0.1\n"))
        out = subprocess.run([self.binary, "--help"], env=env, capture_output=True, text=True, timeout=10)
        self.assertEqual(out.returncode, 0)
        self.assertIn("Usage:", out.stdout)

    def test_no_display_is_one_clear_line_and_status_1(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        out = subprocess.run([self.binary], env=env, capture_output=True, text=True, timeout=10)
        self.assertEqual(out.returncode, 1)
        self.assertEqual(len(out.stderr.strip().splitlines()), 1, out.stderr)
        self.assertIn("display", out.stderr)

    def test_forms_it_cannot_serve_exit_with_a_line_on_stderr(self):
        for args, status in ((["-p", "file"], 2), (["-dde"], 2), (["-Unregister"], 0)):
            with self.subTest(args=args), harness.Session(self.binary, args=args) as s:
                self.assertEqual(s.wait_exit(15), status)
                self.assertTrue(s.stderr.strip(), "says what it did")

    def test_a_missing_file_ends_the_start_with_a_message_and_no_frame(self):
        with harness.Session(self.binary, args=["/nonexistent/file"]) as s:
            box = s.wait_for_window("Gyrolith", transient=None)
            self.assertTrue(box)
            s.key("Return", window=box)
            self.assertNotEqual(s.wait_exit(15), 0)


if __name__ == "__main__":
    unittest.main()
