"""Bad input from outside: a damaged or odd profile, a config directory that is missing or
cannot be written, a command-line path that cannot be opened, a display or a machine without
OpenGL. Whatever comes in, the program says so once, goes on where it can, and loses nothing
of what the user keeps in the profile."""
import os
import struct
import time
import unittest

import harness
import platform_sessions

TITLE = "Gyrolith"
PROFILE = "gyrolith.INI"

# Sections the program does not own: the user's, or another version's. They must come back
# byte for byte whatever the program rewrites around them.
HAND_WRITTEN = (b"; kept by hand\r\n"
                b"[Window]\r\n"
                b"  Left = 10 \r\n"
                b"a line without an equals sign\r\n"
                b"\r\n"
                b"[Extra]\r\n"
                b"Key=\"quoted value\" ; not a comment\r\n")


def wait_for_main_window(s):
    return s.wait_for_window(TITLE, timeout=20, transient=False)


def transient_boxes(s):
    return [w for w in s.find_windows(TITLE) if s.is_transient(w)]


class ProfileTest(unittest.TestCase):
    """A profile the program must either read or refuse, and in both cases leave alone."""

    def setUp(self):
        self.binary = harness.binary_or_skip()

    def run_with_profile(self, data, mode=None):
        """Starts the program on a profile holding data (then given mode), closes it as a
        user would. Returns (stderr, status, the profile's bytes afterwards, other files
        left in the config directory). With a mode, the program runs as an unprivileged
        user, to whom the mode means something."""
        with harness.Session() as s:
            path = os.path.join(s.config_dir, PROFILE)
            with open(path, "wb") as f:
                f.write(data)
            if mode is not None:
                os.chmod(path, mode)
            if mode is None:
                s.launch(self.binary)
            else:
                s.launch_unprivileged(self.binary)
            w = wait_for_main_window(s)
            s.close(w)
            status = s.wait_exit(15)
            os.chmod(path, 0o600)
            with open(path, "rb") as f:
                after = f.read()
            leftovers = sorted(set(os.listdir(s.config_dir)) - {PROFILE})
            return s.stderr, status, after, leftovers

    def test_a_profile_that_cannot_be_taken_in_is_refused_and_left_as_it_was(self):
        recent = b"[Recent File List]\nFile1=/home/user/cube.gyr\n"
        cases = [
            ("binary", recent + b"\x00\x01\x02\xff" * 64 + HAND_WRITTEN, None, "NUL"),
            ("over 1 MiB", recent + b"; " + b"x" * (1024 * 1024) + b"\n" + HAND_WRITTEN, None,
             "larger than 1 MiB"),
            ("unreadable", recent + HAND_WRITTEN, 0o000, "Permission denied"),
        ]
        for name, data, mode, reason in cases:
            with self.subTest(name):
                stderr, status, after, leftovers = self.run_with_profile(data, mode)
                self.assertEqual(status, 0, stderr)
                lines = stderr.strip().splitlines()
                self.assertEqual(len(lines), 1, stderr)
                self.assertIn(PROFILE, lines[0])
                self.assertIn(reason, lines[0])
                self.assertEqual(after, data, "the refused file is left exactly as it was")
                self.assertEqual(leftovers, [], "no temporary file is left behind")

    def test_an_odd_but_readable_profile_keeps_every_other_section_byte_for_byte(self):
        long_path = b"/" + b"p" * 3000 + b".gyr"
        long_lines = (b"[Recent File List]\nFile1=" + long_path + b"\n\n" + HAND_WRITTEN
                      + b"[Long]\nkey=" + b"v" * 200000 + b"\n; " + b"c" * 100000 + b"\n")
        cases = [
            # (name, profile before, profile after the program ran and closed, but for the section
            # it adds at the end for its frame: the last line then ends as the file's first does)
            ("very long lines", long_lines, long_lines),
            ("no final newline", b"[Recent File List]\nFile1=/a.gyr\n" + HAND_WRITTEN + b"[Last]\nk=v",
             b"[Recent File List]\nFile1=/a.gyr\n" + HAND_WRITTEN + b"[Last]\nk=v\n"),
            ("no final newline after the recent list", HAND_WRITTEN + b"[Recent File List]\nFile1=/a.gyr",
             HAND_WRITTEN + b"[Recent File List]\nFile1=/a.gyr\r\n"),
            # Read as one list, as the first copy shadows the second; written back as one.
            ("recent list twice",
             b"[Recent File List]\nFile1=/first.gyr\n\n" + HAND_WRITTEN
             + b"[recent file list]\nFile1=/shadowed.gyr\nFile2=/second.gyr\n",
             b"[Recent File List]\nFile1=/first.gyr\nFile2=/second.gyr\n\n" + HAND_WRITTEN),
        ]
        for name, data, expected in cases:
            with self.subTest(name):
                stderr, status, after, leftovers = self.run_with_profile(data)
                self.assertEqual(status, 0, stderr)
                self.assertEqual(stderr.strip(), "", "a readable profile is no error")
                self.assertEqual(leftovers, [])
                self.assertEqual(harness.without_placement(after), expected)


class ConfigDirectoryTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_a_missing_config_directory_is_created_at_exit(self):
        with harness.Session() as s:
            config = os.path.join(s.workdir, "not", "yet", "there")
            s.launch(self.binary, env={"XDG_CONFIG_HOME": config})
            w = wait_for_main_window(s)
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)
            self.assertEqual(s.stderr.strip(), "")
            self.assertTrue(os.path.isfile(os.path.join(config, PROFILE)))
            self.assertEqual(os.stat(config).st_mode & 0o777, 0o700)

    def test_a_profile_that_cannot_be_used_where_it_goes_is_one_line_and_left_alone(self):
        """Each case: (name, make the place in a session and return the
        environment and the check of what is left, run unprivileged, nothing
        said before exit, what the one line says)."""
        def directory_in_its_place(s):
            path = os.path.join(s.config_dir, PROFILE)
            os.mkdir(path)
            with open(os.path.join(path, "inside"), "wb") as f:
                f.write(b"untouched")

            def left_alone():
                self.assertEqual(os.listdir(path), ["inside"])
                self.assertEqual(sorted(os.listdir(s.config_dir)), [PROFILE])
            return {}, left_alone

        def config_is_a_file(s):
            config = os.path.join(s.workdir, "config-file")
            with open(config, "wb") as f:
                f.write(b"not a directory")

            def left_alone():
                with open(config, "rb") as f:
                    self.assertEqual(f.read(), b"not a directory")
            return {"XDG_CONFIG_HOME": config}, left_alone

        def config_is_read_only(s):
            config = os.path.join(s.workdir, "read-only")
            os.mkdir(config, 0o500)
            return {"XDG_CONFIG_HOME": config}, lambda: self.assertEqual(os.listdir(config), [])

        cases = [
            ("a directory in the profile's place", directory_in_its_place, False, False, "directory"),
            ("a regular file as the config directory", config_is_a_file, False, True, "Cannot save"),
            ("a read-only config directory", config_is_read_only, True, True, "Cannot save"),
        ]
        for name, make, unprivileged, quiet_until_exit, reason in cases:
            with self.subTest(name), harness.Session() as s:
                env, check_left = make(s)
                launch = s.launch_unprivileged if unprivileged else s.launch
                launch(self.binary, env=env or None)
                w = wait_for_main_window(s)
                if quiet_until_exit:
                    self.assertEqual(s.output()[1].strip(), "", "nothing to say before exit")
                s.close(w)
                # A dialog at exit would keep the program from ending.
                self.assertEqual(s.wait_exit(15), 0, s.stderr)
                lines = s.stderr.strip().splitlines()
                self.assertEqual(len(lines), 1, s.stderr)
                self.assertIn(PROFILE, lines[0])
                self.assertIn(reason, lines[0])
                check_left()


class CommandLinePathTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_a_path_that_cannot_be_opened_is_a_message_naming_it_and_no_frame(self):
        def directory(workdir):
            return workdir

        def fifo(workdir):
            path = os.path.join(workdir, "pipe.gyr")
            os.mkfifo(path)
            return path

        def unreadable(workdir):
            path = os.path.join(workdir, "secret.gyr")
            with open(path, "wb") as f:
                f.write(b"x")
            os.chmod(path, 0o000)
            return path

        def very_long(workdir):
            name = "/the-file.gyr"
            return workdir + "/" + "d" * (5000 - len(workdir) - 1 - len(name)) + name

        cases = [
            ("directory", directory, "folder"),
            ("FIFO", fifo, "not a regular file"),
            ("unreadable", unreadable, "Permission denied"),
            ("5000 characters", very_long, "too long"),
        ]
        for name, make, reason in cases:
            with self.subTest(name):
                with harness.Session() as s:
                    path = make(s.workdir)
                    s.launch_unprivileged(self.binary, args=[path])
                    box = s.wait_for_window(TITLE, timeout=20, transient=None)
                    text = harness.message_box_text(s, box)
                    frames = [w for w in s.find_windows(TITLE) if not s.is_transient(w)]
                    s.key("Return", window=box)
                    status = s.wait_exit(15)
                    self.assertNotEqual(status, 0)
                    if len(path) < 120:
                        self.assertIn(f'"{path}"', text)
                    else:
                        # Cut in the middle, so the box stays readable and the name shows.
                        self.assertEqual(len(path), 5000)
                        self.assertIn(f'"{path[:50]}', text)
                        self.assertIn(f'{path[-50:]}"', text)
                        self.assertLess(len(text), 300, text)
                    self.assertIn(reason, text)
                    self.assertEqual(frames, [], "no frame")


def library_too_large_for_the_address_space(path):
    """Writes an ELF shared object whose one loadable segment is larger in
    memory than a process's whole address space (128 TiB): loading it
    fails for want of memory on any machine, sanitizers or not."""
    dynamic = 64 + 2 * 56
    header = struct.pack("<4sBBBBB7sHHIQQQIHHHHHH", b"\x7fELF", 2, 1, 1, 0, 0, b"\0" * 7,
                         3, 62, 1, 0, 64, 0, 0, 64, 56, 2, 0, 0, 0)  # ET_DYN, x86-64, two program headers
    load = struct.pack("<IIQQQQQQ", 1, 6, 0, 0, 0, dynamic + 16, 1 << 47, 0x1000)  # PT_LOAD
    empty_dynamic = struct.pack("<IIQQQQQQ", 2, 6, dynamic, dynamic, dynamic, 16, 16, 8)  # PT_DYNAMIC
    with open(path, "wb") as f:
        f.write(header + load + empty_dynamic + b"\0" * 16)


# Besides the program's one line, only the GL driver's loader and the
# toolkit's EGL say anything, each in its own words.
OTHERS_WORDS = ("libGL error: ", "libEGL warning: ", "qt.qpa.wayland: Failed to initialize EGL display")


class NoOpenGLTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_no_opengl_is_one_line_naming_the_cause_and_the_program_runs_on(self):
        def driver_folder(s, contents):
            folder = os.path.join(s.workdir, "dri")
            os.makedirs(folder, exist_ok=True)
            path = os.path.join(folder, "swrast_dri.so")
            if contents is None:
                library_too_large_for_the_address_space(path)
            else:
                with open(path, "wb") as f:
                    f.write(contents)
            return folder

        not_a_library = b"This is no library, only text long enough to hold an ELF header's place.\n"
        # (platform, label, Xvfb arguments, LIBGL_DRIVERS_PATH (a callable
        # makes the folder), the program's line, the box it shows or None)
        cases = (
            ("x11", "a display without GLX", ["-extension", "GLX"], None,
             "gyrolith: no OpenGL: the X display has no GLX extension", "ChoosePixelFormat failed"),
            ("x11", "no driver where the loader looks", [], lambda s: "/nonexistent",
             "gyrolith: no OpenGL: no OpenGL driver found (no swrast_dri.so in /nonexistent)", None),
            ("x11", "a driver that is no library", [], lambda s: driver_folder(s, not_a_library),
             "gyrolith: no OpenGL: the OpenGL driver {dri}/swrast_dri.so cannot be loaded: "
             "{dri}/swrast_dri.so: invalid ELF header", None),
            ("x11", "a driver too large for the memory", [], lambda s: driver_folder(s, None),
             "gyrolith: no OpenGL: out of memory loading the OpenGL driver {dri}/swrast_dri.so", None),
            # The toolkit's EGL fails there before any format is listed.
            ("wayland", "no driver where the loader looks", [], lambda s: "/nonexistent",
             "gyrolith: no OpenGL: no OpenGL driver found (no swrast_dri.so in /nonexistent)",
             "ChoosePixelFormat failed"),
        )
        for platform, label, xvfb_args, drivers, line, box_text in cases:
            kwargs = {"xvfb_args": xvfb_args} if platform == "x11" else {}
            with self.subTest(platform=platform, case=label), platform_sessions.start(platform, **kwargs) as s:
                with open(os.path.join(s.config_dir, PROFILE), "wb") as f:
                    f.write(b"[Recent File List]\nFile1=/old.gyr\n")
                doc = os.path.join(s.workdir, "scene.gyr")
                with open(doc, "wb"):
                    pass
                env = {"LIBGL_DRIVERS_PATH": drivers(s)} if drivers else {}
                s.launch(self.binary, args=[doc], env=env)
                if box_text:
                    self.assertEqual(self.answer_box(s), box_text)
                w = s.main_window()
                time.sleep(0.5)
                if platform == "x11":
                    self.assertEqual(transient_boxes(s), [], "one message box, not one per paint")
                s.close(w)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)
                ours = [l for l in s.stderr.splitlines() if l.startswith("gyrolith")]
                self.assertEqual(ours, [line.format(dri=os.path.join(s.workdir, "dri"))])
                others = [l for l in s.stderr.splitlines() if l.strip() and not l.startswith("gyrolith")]
                self.assertEqual([l for l in others if not l.startswith(OTHERS_WORDS)], [], s.stderr)
                with open(os.path.join(s.config_dir, PROFILE), "rb") as f:
                    self.assertEqual(harness.without_placement(f.read()),
                                     b"[Recent File List]\nFile1=%s\nFile2=/old.gyr\n" % doc.encode())

    def answer_box(self, s):
        """The message box's text, once it is answered."""
        if s.platform == "x11":
            box = s.wait_for_window(TITLE, timeout=20, transient=True)
            text = harness.message_box_text(s, box).strip()
            s.key("Return", window=box)
            return text
        alert = s.find("alert", TITLE)
        text = [n["name"] for n in s.tree() if n["role"] == "label" and n["name"]
                and n["path"][:len(alert["path"])] == alert["path"]]
        s.act(s.find("push button", "OK", under=alert), "Press")
        return "\n".join(text)


if __name__ == "__main__":
    unittest.main()
