"""Termination signals end the program as closing its frame does: the
profile is written and the exit status is 0, also while spinning or with a
modal dialog open, and a second signal during shutdown changes nothing."""
import os
import signal
import time
import unittest

import harness

PROFILE = "gyrolith.INI"


class SignalTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def start_spinning_on_a_file(self, s):
        path = os.path.join(s.workdir, "shown.gyr")
        with open(path, "wb"):
            pass
        s.launch(self.binary, args=[path])
        w = s.wait_for_window("Gyrolith")
        s.wait_for_first_frame(w)
        s.click(*s.toolbar_button(w, 0), window=w)
        return w, path

    def recent_files(self, s):
        with open(os.path.join(s.config_dir, PROFILE), encoding="utf-8") as f:
            return [line.strip() for line in f if line.startswith("File")]

    def test_each_signal_while_spinning_closes_and_keeps_the_recent_file(self):
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=number.name), harness.Session(window_manager=True) as s:
                w, path = self.start_spinning_on_a_file(s)
                time.sleep(0.5)
                s.process.send_signal(number)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)
                self.assertEqual(self.recent_files(s)[:1], [f"File1={path}"])

    def test_an_open_dialog_ends_as_cancel_and_a_second_signal_is_harmless(self):
        with harness.Session(window_manager=True) as s:
            w, path = self.start_spinning_on_a_file(s)
            s.key("ctrl+p", window=w)
            dialog = s.wait_for_window("Settings", timeout=10, transient=True)
            s.process.send_signal(signal.SIGTERM)
            time.sleep(0.01)
            s.process.send_signal(signal.SIGTERM)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)
            self.assertEqual(self.recent_files(s), [f"File1={path}"])
            leftovers = sorted(set(os.listdir(s.config_dir)) - {PROFILE})
            self.assertEqual(leftovers, [], "no half-written profile is left")

    def test_a_signal_in_a_message_box_ends_it_too(self):
        with harness.Session(window_manager=True) as s:
            w, path = self.start_spinning_on_a_file(s)
            s.key("ctrl+p", window=w)
            dialog = s.wait_for_window("Settings", timeout=10, transient=True)
            # A refused value brings a message box over the dialog.
            s.key("Tab", "Tab", "Tab", "ctrl+a", "BackSpace", window=dialog)
            s.type("19", window=dialog)
            s.key("Return", window=dialog)
            s.wait_for_window("Gyrolith", timeout=10, transient=True)
            s.process.send_signal(signal.SIGTERM)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)
            self.assertEqual(self.recent_files(s), [f"File1={path}"])


if __name__ == "__main__":
    unittest.main()
