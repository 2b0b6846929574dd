"""What a blind user hears: the real screen reader (Debian's Orca) beside the
program, on X11 under a window manager and on Wayland (Weston nested in a
private Xvfb, where keys are a seat's), driven with real keys. Its speech is
read from its debug file, which logs each utterance (`SPEECH OUTPUT: '...'`)
before it would be spoken; it runs without a speech server
(orca_under_test.py), on the session's own session and accessibility buses.

Each step of the table is the keys pressed and what Orca must say before the
next: phrases in order, Orca's echo of the keys aside. A change of the view is
said once, wherever the keyboard is, and the spin's ticks say nothing."""
import os
import re
import subprocess
import time
import unittest

import harness
import platform_sessions

# One utterance of the debug file: the text, then the voice Orca picked
# (after a space where the utterance is the echo of a key).
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)' ?(?: voice=\w+)?\{")
# A key press Orca was told of. On Wayland only the program tells it, of
# the keys that reach its widgets: a key it takes as a shortcut (F10,
# Ctrl+P) is not passed on.
KEY_PRESS = re.compile(r"^vvvvv PROCESS ATSPI_KEY_PRESSED_EVENT: '(.*)' \(\d+\) vvvvv$", re.M)
# Orca's echo of a key pressed: the key's name and a space.
KEY_ECHO = re.compile(r"^(left |right )?(control|shift|alt|tab|space|return|escape|right|left|up|down|backspace|"
                      r"F10|[a-z0-9])\s$")
# Orca says nothing for this long once it has said all it was to say: the
# step is over.
QUIET = 1.5
SAY_TIMEOUT = 15
# The steps build on each other: past this many that went wrong, the rest
# of the walk says little more.
FAILURES_SHOWN = 3

VIEW_AT_START = "Tetrahedron, filled, still."

# (keys, what Orca says, in order). A phrase that begins with "notification "
# is the announcement of a change, which must be said exactly once.
WALK = (
    # The keyboard is on the view. A solid chosen, then the spin's ticks.
    ("ctrl+4", ["notification Dodecahedron, filled, still."]),
    ("Tab", ["Spin and settings tool bar", "Start push button."]),
    # From a tool bar button: Start, a second of ticks, across, Stop.
    ("space", ["notification Dodecahedron, filled, spinning about OX."]),
    (None, []),
    ("Right", ["Stop push button."]),
    ("space", ["notification Dodecahedron, filled, still."]),
    ("Right", ["Settings push button."]),
    ("Escape", ["Dodecahedron, filled, still."]),
    # The menu, a key at a time: a key typed before the menu shows goes
    # elsewhere.
    ("F10", ["Gyrolith."]),
    ("Down", ["Tetrahedron"]),
    ("Escape", ["Gyrolith."]),
    ("Escape", ["Dodecahedron, filled, still."]),
    # A solid chosen from the menu: the view, read as the keyboard comes back
    # to it, says the change.
    ("F10", ["Gyrolith."]),
    ("Down", ["Tetrahedron"]),
    ("Down", ["Hexahedron"]),
    ("Return", ["Hexahedron, filled, still."]),
    # Settings with a bad value and its message box, then Cancel.
    ("ctrl+p", ["Settings dialog.", "OK push button."]),
    ("Tab Tab Tab", ["Distance to the camera"]),
    ("ctrl+a 2 Return", ["Please enter a number"]),
    ("Return", ["Distance to the camera"]),
    ("Escape", ["Hexahedron, filled, still."]),
    # Settings OK with the keyboard on the view: the view, read as the
    # keyboard comes back to it, says the change; nothing else does.
    ("ctrl+p", ["Settings dialog.", "OK push button."]),
    ("Tab Tab space", ["Wired check box"]),
    ("Return", ["Hexahedron, wire frame, still."]),
    # Settings OK from the tool bar (Tab goes back to the button it left):
    # the keyboard comes back to the view, which says the change.
    ("Tab", ["Spin and settings tool bar", "Settings push button."]),
    ("space", ["Settings dialog."]),
    ("Tab Tab space Return", ["Hexahedron, filled, still."]),
    # About: read whole as it opens.
    ("F10", ["Gyrolith."]),
    ("Down", ["Tetrahedron"]),
    ("Up", ["About."]),
    ("Return", ["About Gyrolith dialog Gyrolith Version 1.0 A spinning regular solid in OpenGL "
                "Authors: A. Ferrand, M. Okafor, L. Varga, S. Lindqvist, Graphics group"]),
    ("Escape", ["Hexahedron, filled, still."]),
)


class Orca:
    """Orca on a session's buses, as its user would run it."""

    def __init__(self, session):
        self.session = session
        self.debug_file = os.path.join(session.workdir, "orca-debug.out")
        prefs = os.path.join(session.workdir, "orca-prefs")
        os.makedirs(prefs)
        env = session.env
        # Orca 43 reads the keyboard map with xkbcomp from an X display,
        # which a Wayland desktop gives it with Xwayland; here the X server
        # that Weston is nested in. The program sees Wayland alone.
        if session.platform == "wayland":
            env["DISPLAY"] = session.display
        self.log = open(os.path.join(session.workdir, "orca.log"), "wb")
        self.process = subprocess.Popen(
            [platform_sessions._system_python(), os.path.join(harness.HERE, "orca_under_test.py"), prefs,
             self.debug_file], env=env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
            start_new_session=True)
        self.heard = 0
        # How much of the debug file the last call read, and the keys the
        # program passed on to Orca while it waited.
        self.read = 0
        self.keys = []

    def stop(self):
        harness._stop(self.process)
        self.log.close()

    def debug_text(self):
        try:
            with open(self.debug_file, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def running(self):
        if self.process.poll() is not None:
            raise AssertionError(f"Orca exited ({self.process.returncode}); see {self.debug_file}")

    def said_since(self, phrases, timeout=SAY_TIMEOUT):
        """Waits until Orca has said the phrases in order since the last
        call and then has been quiet for QUIET seconds; all it said then,
        its echo of keys left out."""
        deadline = time.monotonic() + timeout
        last, quiet_since = None, time.monotonic()
        while True:
            self.running()
            text = self.debug_text()
            said = [m.group(1) for m in UTTERANCE.finditer(text)][self.heard:]
            if said != last:
                last, quiet_since = said, time.monotonic()
            spoken = [u for u in said if not KEY_ECHO.match(u)]
            done = _in_order(phrases, spoken)
            if (done and time.monotonic() - quiet_since >= QUIET) or time.monotonic() > deadline:
                self.heard += len(said)
                self.keys = KEY_PRESS.findall(text, self.read)
                self.read = text.rfind("\n") + 1  # a line still being written is read whole next time
                return spoken
            time.sleep(0.1)


def _with_screen_reader_suppressions(workdir):
    """The environment that adds lsan-screen-reader.supp to the leak
    suppressions LSAN_OPTIONS names (a sanitized build's run); nothing
    otherwise."""
    options = os.environ.get("LSAN_OPTIONS", "")
    named = re.search(r"(?:^|:)suppressions=([^:]+)", options)
    if not named:
        return {}
    combined = os.path.join(workdir, "lsan.supp")
    with open(combined, "w") as out:
        for path in (named.group(1), os.path.join(harness.HERE, "lsan-screen-reader.supp")):
            with open(path) as f:
                out.write(f.read() + "\n")
    return {"LSAN_OPTIONS": options.replace(named.group(0), named.group(0).replace(named.group(1), combined))}


def _in_order(phrases, spoken):
    """Whether the phrases were said in this order (one utterance may hold
    several)."""
    said, position = "\n".join(spoken), 0
    for phrase in phrases:
        position = said.find(phrase, position)
        if position < 0:
            return False
        position += len(phrase)
    return True


class ScreenReaderTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()
        harness.required_tool("orca")
        harness.required_tool("xkbcomp")

    def session(self, platform):
        if platform == "x11":
            return platform_sessions.X11Session(None, accessibility=True, window_manager=True)
        return platform_sessions.NestedWestonSession(None)

    def test_every_change_is_said_once_and_the_spin_says_nothing(self):
        for platform in platform_sessions.PLATFORMS:
            with self.subTest(platform=platform), self.session(platform) as s:
                orca = Orca(s)
                try:
                    orca.said_since(["Screen reader on."])
                    s.launch(self.binary, env=_with_screen_reader_suppressions(s.workdir))
                    s.main_window(timeout=30)
                    self.assertTrue(_in_order(["Gyrolith frame", VIEW_AT_START], orca.said_since([VIEW_AT_START])))
                    failures = []
                    for keys, phrases in WALK:
                        if keys:
                            s.key(*keys.split())
                        else:
                            time.sleep(1.0)  # the spin ticks on
                        spoken = orca.said_since(phrases)
                        announced = [u for u in spoken if u.startswith("notification ")]
                        wanted = [p for p in phrases if p.startswith("notification ")]
                        if not _in_order(phrases, spoken) or announced != wanted or (not phrases and spoken):
                            failures.append(f"{keys or '(the spin ticks)'}: wanted {phrases}, heard {spoken}; "
                                            f"keys the program passed on: {orca.keys}")
                            if len(failures) == FAILURES_SHOWN:
                                break
                    self.assertFalse(failures, "\n".join(failures) + "\nthe program's stderr:\n" + s.output()[1][-3000:])
                    s.close(s.main_window())
                    self.assertEqual(s.wait_exit(15), 0, s.stderr)
                finally:
                    orca.stop()


if __name__ == "__main__":
    unittest.main()
