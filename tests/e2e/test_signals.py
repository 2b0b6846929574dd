"""Termination signals end the program as closing its frame does: the
profile is written and the exit status is 0, also as its first frames are
presented and while spinning (on X11 and on Wayland, where no surface goes
while the compositor has a frame of it to answer), with a modal dialog open,
before the first window, in a tool bar drag, and a second signal during
shutdown changes nothing. A closed stderr is no reason to end before the
profile is written."""
import os
import re
import signal
import subprocess
import time
import unittest

import harness
import platform_sessions

PROFILE = "gyrolith.INI"
BEFORE = b"[Recent File List]\nFile1=/old.gyr\n"
# Per platform: an X window manager places and activates the frame, as a
# desktop's does.
SESSION = {"x11": {"window_manager": True}, "wayland": {}}

# The client's side of the Wayland protocol, as WAYLAND_DEBUG=client logs it.
PROTOCOL_LINE = re.compile(r"\[\s*\d+\.\d+\]")
FRAME_ASKED = re.compile(r"-> wl_surface@(\d+)\.frame\(new id wl_callback@(\d+)\)")


def frames_unanswered_as_surfaces_went(log):
    """(surface, callback) for each frame a surface asked the compositor to
    answer, in the client's protocol log, that was unanswered when the
    surface was destroyed. Ids are reused once destroyed: read in order."""
    asked, unanswered = {}, []
    for line in log.splitlines():
        if match := FRAME_ASKED.search(line):
            asked[match.group(2)] = match.group(1)
        elif match := re.search(r"\] (?:discarded )?wl_callback@(\d+)\.done\(", line):
            asked.pop(match.group(1), None)
        elif match := re.search(r"-> wl_surface@(\d+)\.destroy\(\)", line):
            for callback, surface in list(asked.items()):
                if surface == match.group(1):
                    unanswered.append((surface, callback))
                    del asked[callback]
    return unanswered


def write_profile(s):
    with open(os.path.join(s.config_dir, PROFILE), "wb") as f:
        f.write(BEFORE)


def profile_bytes(s):
    with open(os.path.join(s.config_dir, PROFILE), "rb") as f:
        return f.read()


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

    def test_each_signal_at_each_moment_of_drawing_closes_and_keeps_the_recent_file(self):
        def as_its_first_frames_are_presented(s):
            if s.platform == "x11":
                s.main_window()
                return
            # Both the frame and the view have asked the compositor for
            # the answer to a frame, and it may come as the signal does.
            def presenting():
                return len({surface for surface, _ in FRAME_ASKED.findall(s.output()[1])}) >= 2
            harness.wait_until(presenting, timeout=20)

        def while_spinning(s):
            w = s.main_window()
            s.wait_for_first_frame(w)
            s.press_toolbar(w, "Start")
            time.sleep(0.3)

        # (label, how the program is brought there, the signal, the platform,
        # runs). Where a frame is in flight on Wayland the fault was a race
        # with Qt's thread that takes the compositor's answers: a few runs.
        cases = (
            ("while spinning", while_spinning, signal.SIGTERM, "x11", 1),
            ("while spinning", while_spinning, signal.SIGINT, "x11", 1),
            ("while spinning", while_spinning, signal.SIGHUP, "x11", 1),
            ("as its first frames are presented", as_its_first_frames_are_presented, signal.SIGTERM, "x11", 2),
            ("as its first frames are presented", as_its_first_frames_are_presented, signal.SIGTERM, "wayland", 4),
            ("while spinning", while_spinning, signal.SIGTERM, "wayland", 3),
        )
        for label, bring, number, platform, runs in cases:
            for run in range(runs):
                with self.subTest(label, signal=number.name, platform=platform, run=run), \
                        platform_sessions.start(platform, **SESSION[platform]) as s:
                    path = os.path.join(s.workdir, "shown.gyr")
                    with open(path, "wb"):
                        pass
                    s.launch(self.binary, args=[path], env={"WAYLAND_DEBUG": "client"} if platform == "wayland" else {})
                    bring(s)
                    s.process.send_signal(number)
                    status = s.wait_exit(15)
                    said = "\n".join(line for line in s.stderr.splitlines() if not PROTOCOL_LINE.match(line))
                    self.assertEqual(status, 0, said)
                    self.assertEqual(self.recent_files(s)[:1], [f"File1={path}"])
                    self.assertEqual(frames_unanswered_as_surfaces_went(s.stderr), [],
                                     "no surface goes while the compositor has a frame of it to answer")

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


    def test_a_signal_before_the_first_window_ends_with_status_0_and_the_profile_kept(self):
        def asking_a_silent_display(s, silent):
            s.launch(self.binary, args=["/missing.gyr"], env={"DISPLAY": silent.name})
            harness.wait_until(lambda: silent.connections() > 0, timeout=10)
            time.sleep(0.3)

        def in_the_box_of_a_file_that_cannot_be_opened(s, silent):
            s.launch(self.binary, args=["/missing.gyr"])
            s.wait_for_window("Gyrolith", transient=None)

        # (label, how the program is brought there, the signal)
        cases = (
            ("asking a silent display", asking_a_silent_display, signal.SIGTERM),
            ("asking a silent display", asking_a_silent_display, signal.SIGINT),
            ("asking a silent display", asking_a_silent_display, signal.SIGHUP),
            ("in the start's message box", in_the_box_of_a_file_that_cannot_be_opened, signal.SIGTERM),
        )
        for label, bring, number in cases:
            with self.subTest(label, signal=number.name), harness.Session() as s, harness.SilentXDisplay() as silent:
                write_profile(s)
                bring(s, silent)
                s.process.send_signal(number)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)
                self.assertEqual(s.stderr, "")
                self.assertEqual(profile_bytes(s), BEFORE, "nothing of the session to add")

    def test_a_signal_in_a_tool_bar_drag_leaves_nothing_behind(self):
        with harness.Session(window_manager=True) as s:
            w, path = self.start_spinning_on_a_file(s)
            x, y, _, _ = s.window_geometry(w)
            bx, by = s.toolbar_button(w, 0)
            s.move_pointer(x + 4, y + by)
            time.sleep(0.2)
            s.xdotool("mousedown", 1)
            for step in range(1, 11):
                s.xdotool("mousemove", x + 4 + 20 * step, y + by + 20 * step)
                time.sleep(0.03)
            s.process.send_signal(signal.SIGTERM)
            status = s.wait_exit(15)
            s.xdotool("mouseup", 1)
            # The sanitized build's leak check reads what the drag left.
            self.assertEqual(status, 0, s.stderr)
            self.assertEqual(self.recent_files(s)[:1], [f"File1={path}"])

    def test_a_closed_stderr_does_not_keep_the_profile_from_being_written(self):
        with harness.Session() as s:
            doc = os.path.join(s.workdir, "scene.gyr")
            with open(doc, "wb"):
                pass
            # A damaged [Placement] makes the program say a line at start.
            with open(os.path.join(s.config_dir, PROFILE), "wb") as f:
                f.write(BEFORE + b"[Placement]\nX=a\n")
            read, write = os.pipe()
            os.close(read)
            env = s.env
            program = subprocess.Popen([self.binary, doc], env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=write, start_new_session=True)
            os.close(write)
            try:
                s.process = program
                w = s.wait_for_window("Gyrolith")
                s.wait_for_first_frame(w)
                s.close(w)
                status = program.wait(15)
            finally:
                if program.poll() is None:
                    program.kill()
                    program.wait()
                s.process = None
            self.assertEqual(status, 0)
            self.assertEqual(harness.without_placement(profile_bytes(s)),
                             b"[Recent File List]\nFile1=%s\nFile2=/old.gyr\n" % doc.encode())


if __name__ == "__main__":
    unittest.main()
