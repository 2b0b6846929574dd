"""What the program writes into its profile when others are at work too: a second instance,
a file name the profile cannot hold, no place for a profile at all, a kill in the middle of
the save, a link or folder of another user, a file made read-only, and the toolkit's file
dialog with a history of its own. Each case: the exact line on stderr, the exit status, and
the profile's bytes afterwards."""
import os
import pwd
import unittest

import harness

TITLE = "Gyrolith"
PROFILE = "gyrolith.INI"
OLD = "/old/one.gyr"

# What the user keeps in the profile besides the list: it must come back byte for byte.
HAND_WRITTEN = (b"; kept by hand\r\n"
                b"[Window]\r\n"
                b"  Left = 10 \r\n"
                b"\r\n"
                b"[Extra]\r\n"
                b"Key=\"quoted value\" ; not a comment\r\n")


def profile_with(*paths):
    """The profile as the program writes it with this recent-file list before HAND_WRITTEN."""
    entries = b"".join(b"File%d=%s\n" % (i, os.fsencode(p)) for i, p in enumerate(paths, 1))
    return b"[Recent File List]\n" + entries + b"\n" + HAND_WRITTEN


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def saved(path):
    """The profile as the program left it when it closed, but for the frame's
    [Placement] section at its end."""
    return harness.without_placement(read_bytes(path))


def write_bytes(path, data, mode=0o600):
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)


def make_document(s, name):
    path = os.path.join(s.workdir, name)
    with open(path, "wb"):
        pass
    return path


def leftovers(s):
    """What else than the profile lies in the config folder."""
    return sorted(set(os.listdir(s.config_dir)) - {PROFILE})


def run_and_close(s, binary, args=(), env=None, unprivileged=False):
    """Starts the program, closes its frame as a user would; (exit status, stderr)."""
    (s.launch_unprivileged if unprivileged else s.launch)(binary, args=list(args), env=env)
    s.close(s.wait_for_window(TITLE, timeout=20, transient=False))
    return s.wait_exit(15), s.stderr


def use_the_dialog(s, frame, keys, title, answer):
    """Opens a file dialog with keys, answers it (a name typed and Return, or Escape
    for None) and waits until it has gone."""
    s.key(keys, window=frame)
    dialog = s.wait_for_window(title, timeout=20, transient=True)
    if answer is None:
        s.key("Escape", window=dialog)
    else:
        s.type(answer, window=dialog)
        s.key("Return", window=dialog)
    if not harness.wait_until(lambda: not s.find_windows(title), timeout=20):
        # The dialog's own message box ("File not found") bears its title: a
        # second window says the name arrived mangled, one alone that the
        # answer was not taken; the program's stacks say whether it was busy.
        left = [f"{w} at {s.window_geometry(w)}" for w in s.find_windows(title)]
        raise harness.HarnessError(f"the {title} dialog did not close; windows titled {title!r}: "
                                   f"{', '.join(left)}; typed {answer!r}\n{s.hang_report()}")


def open_through_the_dialog(s, frame, path):
    use_the_dialog(s, frame, "ctrl+o", "Open", path)


class TwoInstancesTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_instances_closing_in_turn_keep_each_others_files(self):
        old = ["/old/1.gyr", "/old/2.gyr", "/old/3.gyr", "/old/4.gyr"]
        cases = [
            # (name, list before, what A and B open, which closes first, list afterwards)
            ("A closes first", [OLD], ("a.gyr", "b.gyr"), "AB", ["b.gyr", "a.gyr", OLD]),
            ("B closes first", [OLD], ("a.gyr", "b.gyr"), "BA", ["a.gyr", "b.gyr", OLD]),
            ("the last to close opened nothing", [OLD], ("a.gyr", None), "AB", ["a.gyr", OLD]),
            ("both opened the same file", [OLD], ("a.gyr", "a.gyr"), "AB", ["a.gyr", OLD]),
            ("the list is full", old, ("a.gyr", "b.gyr"), "AB", ["b.gyr", "a.gyr", *old[:2]]),
        ]
        for name, before, opened, order, after in cases:
            with self.subTest(name), harness.Session() as s:
                write_bytes(os.path.join(s.config_dir, PROFILE), profile_with(*before))
                docs = {n: make_document(s, n) for n in opened if n}
                instances = {}
                for letter, document in zip("AB", opened):
                    instances[letter] = s.start_instance(self.binary, [docs[document]] if document else [])
                # Both have read the profile once their frames show.
                for instance in instances.values():
                    instance.wait_for_window(TITLE)
                for letter in order:
                    instances[letter].close()
                    self.assertEqual(instances[letter].wait_exit(15), 0, instances[letter].stderr)
                    self.assertEqual(instances[letter].stderr, "")
                expected = profile_with(*(docs.get(p, p) for p in after))
                self.assertEqual(saved(os.path.join(s.config_dir, PROFILE)), expected)
                self.assertEqual(leftovers(s), [])


class UnstorableNameTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_a_name_the_profile_cannot_hold_is_left_out_and_the_rest_written(self):
        cases = [
            ("line break", "line\nbreak.gyr", "a line break"),
            ("carriage return", "carriage\rreturn.gyr", "a carriage return"),
        ]
        for name, document, reason in cases:
            with self.subTest(name), harness.Session() as s:
                write_bytes(os.path.join(s.config_dir, PROFILE), profile_with(OLD))
                odd = make_document(s, document)
                good = make_document(s, "good.gyr")
                s.launch(self.binary, args=[odd])
                frame = s.wait_for_window(TITLE, timeout=20, transient=False)
                open_through_the_dialog(s, frame, good)
                s.close(frame)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)
                shown = odd.replace("\n", "?").replace("\r", "?")
                self.assertEqual(s.stderr, f'gyrolith: "{shown}" is not kept in the recent-file list: '
                                           f"the profile cannot hold a name with {reason}\n")
                self.assertEqual(saved(os.path.join(s.config_dir, PROFILE)), profile_with(good, OLD))


class NoPlaceForTheProfileTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_no_folder_for_the_profile_is_one_line_at_start_and_the_program_runs_on(self):
        cases = [
            # (name, how env changes the environment, why)
            ("neither variable set", ["-u", "XDG_CONFIG_HOME", "-u", "HOME"],
             "XDG_CONFIG_HOME is not set and HOME is not set"),
            ("a relative HOME", ["-u", "XDG_CONFIG_HOME", "HOME=home"],
             'XDG_CONFIG_HOME is not set and HOME is the relative path "home"'),
            ("a relative XDG_CONFIG_HOME and an empty HOME", ["XDG_CONFIG_HOME=config", "HOME="],
             'XDG_CONFIG_HOME is the relative path "config" and HOME is empty'),
        ]
        for name, changes, why in cases:
            with self.subTest(name), harness.Session() as s:
                document = make_document(s, "shown.gyr")
                # In the session's folder, so that a profile written under a relative path
                # would show there.
                s.launch("env", args=["-C", s.workdir, *changes, self.binary, document])
                frame = s.wait_for_window(TITLE, timeout=20, transient=False)
                self.assertEqual(s.output()[1], "gyrolith: recent files will not be kept: there is no folder "
                                                f"for the profile, as {why}\n", "said at start")
                s.close(frame)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)
                self.assertEqual(s.stderr.count("\n"), 1, s.stderr)
                written = [os.path.join(d, f) for d, _, files in os.walk(s.workdir) for f in files if f == PROFILE]
                self.assertEqual(written, [])


class KilledSaveTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_a_save_killed_in_the_middle_leaves_nothing_the_next_save_keeps(self):
        strace = harness.required_tool("strace")
        cases = [
            # (name, profile before, the call the kill comes at, what the kill leaves beside it)
            ("killed putting the new profile in place", profile_with(OLD), "rename", 1),
            ("killed naming the new profile", profile_with(OLD), "linkat", 0),
            ("killed creating the first profile", None, "linkat", 0),
        ]
        for name, before, call, left in cases:
            with self.subTest(name), harness.Session() as s:
                path = os.path.join(s.config_dir, PROFILE)
                if before is not None:
                    write_bytes(path, before)
                log = os.path.join(s.workdir, "strace.log")
                killed = make_document(s, "killed.gyr")
                # The driver's shader cache, which renames files of its own, stays out of it. A
                # child that runs another program (the session bus that the D-Bus library
                # launches where none runs, which outlives the program) is let go at its exec:
                # strace would wait for it.
                status, stderr = run_and_close(
                    s, strace, ["-f", "-b", "execve", "-o", log, "-e", f"trace={call}",
                                "-e", f"inject={call}:signal=SIGKILL", self.binary, killed],
                    env={"MESA_SHADER_CACHE_DISABLE": "true"})
                with open(log, errors="replace") as f:
                    calls = [line for line in f if f"{call}(" in line]
                self.assertEqual(status, -9, stderr)
                self.assertEqual(len(calls), 1, calls)
                self.assertIn(s.config_dir + "/", calls[0], "the kill came at the save")
                self.assertEqual(read_bytes(path) if os.path.exists(path) else None, before)
                self.assertEqual(len(leftovers(s)), left, leftovers(s))
                self.assertTrue(all(n.startswith(".gyrolith.INI.") for n in leftovers(s)), leftovers(s))

                kept = make_document(s, "kept.gyr")
                status, stderr = run_and_close(s, self.binary, [kept])
                self.assertEqual((status, stderr), (0, ""))
                expected = profile_with(kept, OLD) if before else b"[Recent File List]\nFile1=%s\n" % kept.encode()
                self.assertEqual(saved(path), expected)
                self.assertEqual(leftovers(s), [], "the next save removes what the killed one left")


def user_called(name):
    entry = pwd.getpwnam(name)
    return f"user {name} (uid {entry.pw_uid})", entry.pw_uid


class UntrustedPlaceTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_a_profile_another_user_controls_or_made_read_only_is_left_as_it_is(self):
        nobody, nobody_uid = user_called(harness.UNPRIVILEGED_USER)

        def foreign_link(s):
            secret = os.path.join(s.workdir, "root-only.conf")
            write_bytes(secret, b"[Secret]\nkey=root only\n")
            link = os.path.join(s.config_dir, PROFILE)
            os.symlink(secret, link)
            os.lchown(link, nobody_uid, -1)
            return secret, (f'the symbolic link "{link}" belongs to {nobody}, neither root nor the user '
                            "the program runs as, so nothing is written through it")

        def foreign_folder(s):
            path = os.path.join(s.config_dir, PROFILE)
            write_bytes(path, profile_with(OLD))
            os.chown(path, nobody_uid, -1)
            os.chown(s.config_dir, nobody_uid, -1)
            return path, (f'its folder "{s.config_dir}" belongs to {nobody} and the program runs as root, '
                          "so nothing is written there")

        def read_only(s):
            path = os.path.join(s.config_dir, PROFILE)
            write_bytes(path, profile_with(OLD), mode=0o444)
            return path, "it is read-only (mode 0444), so it is left as it is"

        def own_link(s):
            dotfiles = os.path.join(s.workdir, "dotfiles")
            os.mkdir(dotfiles)
            real = os.path.join(dotfiles, PROFILE)
            write_bytes(real, profile_with(OLD))
            os.symlink(real, os.path.join(s.config_dir, PROFILE))
            return real, None

        cases = [
            # (name, run as root only, run as the unprivileged user, setup)
            ("another user's symbolic link, run as root", True, False, foreign_link),
            ("a folder another user owns, run as root", True, False, foreign_folder),
            ("a profile made read-only", False, True, read_only),
            ("a symbolic link of the user's own, followed", False, False, own_link),
        ]
        for name, root_only, unprivileged, setup in cases:
            with self.subTest(name):
                if root_only and os.geteuid() != 0:
                    self.skipTest("only root can give a file to another user (CI runs the tests as root)")
                with harness.Session() as s:
                    target, refusal = setup(s)
                    before, stat_before = read_bytes(target), os.stat(target)
                    document = make_document(s, "shown.gyr")
                    status, stderr = run_and_close(s, self.binary, [document], unprivileged=unprivileged)
                    self.assertEqual(status, 0, stderr)
                    link = os.path.join(s.config_dir, PROFILE)
                    if refusal is None:
                        self.assertEqual(stderr, "")
                        self.assertEqual(saved(target), profile_with(document, OLD))
                        self.assertEqual(os.path.realpath(link), target, "the link is kept")
                        continue
                    self.assertEqual(stderr, f'gyrolith: Not saving profile file "{link}": {refusal}\n')
                    after = os.stat(target)
                    self.assertEqual(read_bytes(target), before)
                    self.assertEqual((after.st_ino, after.st_mode), (stat_before.st_ino, stat_before.st_mode),
                                     "the same file, untouched")
                    self.assertEqual(leftovers(s), [])


class FileDialogHistoryTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def test_the_file_dialog_keeps_no_history_on_disk(self):
        def cancel_open(s, frame):
            use_the_dialog(s, frame, "ctrl+o", "Open", None)
            return [OLD]

        def open_a_file(s, frame):
            chosen = make_document(s, "chosen.gyr")
            open_through_the_dialog(s, frame, chosen)
            return [chosen, OLD]

        def cancel_save_as(s, frame):
            use_the_dialog(s, frame, "ctrl+s", "Save As", None)
            return [OLD]

        cases = [("Open, cancelled", cancel_open), ("Open, a file chosen", open_a_file),
                 ("Save As, cancelled", cancel_save_as)]
        for name, use in cases:
            with self.subTest(name), harness.Session() as s:
                path = os.path.join(s.config_dir, PROFILE)
                write_bytes(path, profile_with(OLD))
                s.launch(self.binary)
                frame = s.wait_for_window(TITLE, timeout=20, transient=False)
                listed = use(s, frame)
                s.close(frame)
                self.assertEqual((s.wait_exit(15), s.stderr), (0, ""))
                self.assertEqual(saved(path), profile_with(*listed))
                files = sorted(os.path.relpath(os.path.join(d, f), s.workdir)
                               for d, _, names in os.walk(s.workdir) for f in names if f.endswith(".conf"))
                self.assertEqual(files, [])
                self.assertEqual(leftovers(s), [])


if __name__ == "__main__":
    unittest.main()
