"""The display going away under the program (the X server or the compositor
killed): the toolkit ends the process with its one line and status 1, as it
always did, and the recent-file list of the session is written first."""
import os
import re
import signal
import time
import unittest

import harness
import platform_sessions

PROFILE = "gyrolith.INI"
BEFORE = b"[Recent File List]\nFile1=/old.gyr\n"
X11_LOST = re.escape("The X11 connection broke (error 1). Did the X11 server die?\n")
# Where an Xlib call of the GL driver's (a frame presented) meets the closed
# connection first, the toolkit says it from its Xlib handler, and Xlib adds
# its own account of the error, as it always did.
X11_LOST_IN_XLIB = (re.escape("The X11 connection broke: I/O error (code 1)\n") +
                    r"(X connection to {display} broken \(explicit kill or server shutdown\)\.\r\n"
                    r"|XIO:  fatal IO error \d+ \([^)]*\) on X server \"{display}\"\r\n"
                    r"      after \d+ requests \(\d+ known processed\) with \d+ events remaining\.\r\n)")
WAYLAND_LOST = re.escape("The Wayland connection broke. Did the Wayland compositor die?\n")


def kill_display(s):
    server = s.xvfb if s.platform == "x11" else s.weston
    server.send_signal(signal.SIGKILL)
    server.wait()


class DisplayLostTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_the_session_is_written_and_the_toolkits_line_is_the_one_said(self):
        def idle(s, w):
            pass

        def spinning(s, w):
            s.press_toolbar(w, "Start")
            time.sleep(0.5)

        def in_a_dialog(s, w):
            # The program's thread is in the dialog's own loop.
            s.press_toolbar(w, "Settings")
            s.wait_for_dialog("Settings")

        cases = (("x11", "idle", idle), ("x11", "spinning", spinning), ("x11", "in a modal dialog", in_a_dialog),
                 ("wayland", "idle", idle), ("wayland", "spinning", spinning))
        for platform, label, before in cases:
            with self.subTest(platform=platform, state=label), platform_sessions.start(platform) as s:
                with open(os.path.join(s.config_dir, PROFILE), "wb") as f:
                    f.write(BEFORE)
                doc = os.path.join(s.workdir, "scene.gyr")
                with open(doc, "wb"):
                    pass
                s.launch(self.binary, args=[doc])
                w = s.main_window()
                s.wait_for_first_frame(w)
                before(s, w)
                kill_display(s)
                status = s.wait_exit(15)
                with open(os.path.join(s.config_dir, PROFILE), "rb") as f:
                    after = f.read()
                self.assertEqual(status, 1, s.stderr)
                if platform == "x11":
                    said = (X11_LOST, X11_LOST_IN_XLIB.replace("{display}", re.escape(s.display)))
                else:
                    said = (WAYLAND_LOST,)
                self.assertRegex(s.stderr, r"\A(%s)\Z" % "|".join(said))
                self.assertEqual(after, b"[Recent File List]\nFile1=%s\nFile2=/old.gyr\n" % doc.encode())
                leftovers = sorted(set(os.listdir(s.config_dir)) - {PROFILE})
                self.assertEqual(leftovers, [], "no half-written profile is left")


if __name__ == "__main__":
    unittest.main()
