"""What `cmake --install` and `cpack -G DEB` put on a machine, checked with
Debian's own tools, and that the installed program runs."""
import configparser
import fcntl
import gzip
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

import harness

ICON_SIZES = (32, 16, 48, 64, 128, 256)  # in the order of the images in res/gyrolith.ico
METAINFO_ID = "org.example.gyrolith"
# Every file the package installs.
PACKAGED_FILES = (
    "/usr/bin/gyrolith",
    "/usr/share/applications/gyrolith.desktop",
    f"/usr/share/metainfo/{METAINFO_ID}.metainfo.xml",
    *(f"/usr/share/icons/hicolor/{n}x{n}/apps/gyrolith.png" for n in ICON_SIZES),
    "/usr/share/icons/hicolor/scalable/apps/gyrolith.svg",
    "/usr/share/man/man1/gyrolith.1.gz",
    "/usr/share/doc/gyrolith/copyright",
    "/usr/share/doc/gyrolith/changelog.gz",
)


def build_dir_or_skip(binary):
    build = os.path.dirname(os.path.abspath(binary))
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        raise unittest.SkipTest(f"{build} is not a CMake build directory")
    return build


def run(cmd, **kwargs):
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=120, **kwargs)
    if out.returncode != 0:
        raise AssertionError(f"{' '.join(cmd)} exited {out.returncode}:\n{out.stdout}\n{out.stderr}")
    return out.stdout


def tool(name):
    return harness.required_tool(name)


def without_display():
    return {k: v for k, v in os.environ.items() if k != "DISPLAY"}


def desktop_file_problems(path):
    """What desktop-file-validate says about the entry: errors, warnings and
    hints alike, one per line; empty when it has nothing to say."""
    out = subprocess.run([tool("desktop-file-validate"), path], capture_output=True, text=True, timeout=60)
    said = (out.stdout + out.stderr).strip()
    return said if said or out.returncode == 0 else f"exited {out.returncode}"


def metainfo_problems(path):
    """appstreamcli's errors and warnings about the metainfo file (its info and
    pedantic notes are left out), or its failure."""
    out = subprocess.run([tool("appstreamcli"), "validate", "--no-net", path],
                         capture_output=True, text=True, timeout=60)
    said = out.stdout + out.stderr
    problems = [line for line in said.splitlines() if re.match(r"[EW]: ", line)]
    if out.returncode != 0 and not problems:
        problems.append(f"exited {out.returncode}: {said.strip()}")
    return "\n".join(problems)


def lintian_problems(deb):
    """lintian's errors and warnings about the package, each on a line (its
    info and pedantic notes are left out), or its failure."""
    # lintian keeps scratch files in TMPDIR and leaves some behind.
    with tempfile.TemporaryDirectory(prefix="gyrolith-lintian-") as scratch:
        out = subprocess.run([tool("lintian"), "--tag-display-limit", "0", deb],
                             capture_output=True, text=True, timeout=300,
                             env={**os.environ, "TMPDIR": scratch})
    said = out.stdout + out.stderr
    problems = [line for line in said.splitlines() if re.match(r"[EW]: ", line)]
    if out.returncode != 0 and not problems:
        problems.append(f"exited {out.returncode}: {said.strip()}")
    return "\n".join(problems)


class PackageLock:
    """Holds a lock file under /tmp while the package is installed and removed,
    so two runs of the suite (the plain and the sanitized pass, side by side)
    never run dpkg on the same package at once. The holder removes the file
    before letting go; a waiter that then gets the lock on the removed file
    tries again on the path's new one."""

    PATH = "/tmp/gyrolith-dpkg.lock"

    def __enter__(self):
        while True:
            fd = os.open(self.PATH, os.O_RDWR | os.O_CREAT, 0o600)
            fcntl.flock(fd, fcntl.LOCK_EX)
            try:
                if os.fstat(fd).st_ino == os.stat(self.PATH).st_ino:
                    self.fd = fd
                    return self
            except FileNotFoundError:
                pass
            os.close(fd)

    def __exit__(self, *exc):
        os.unlink(self.PATH)
        os.close(self.fd)
        return False


def dpkg(*args):
    """Runs dpkg as root, waiting out a dpkg or apt run by someone else."""
    deadline = time.monotonic() + 300
    while True:
        out = subprocess.run([tool("dpkg"), *args], capture_output=True, text=True, timeout=300,
                             env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})
        if out.returncode == 0:
            return out.stdout
        if "locked by another process" not in out.stderr or time.monotonic() > deadline:
            raise AssertionError(f"dpkg {' '.join(args)} exited {out.returncode}:\n{out.stdout}\n{out.stderr}")
        time.sleep(2)


def package_status(name):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Status}", name], capture_output=True, text=True)
    return out.stdout.strip() if out.returncode == 0 else "not-installed"


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.build = build_dir_or_skip(harness.binary_or_skip())
        cls.prefix = tempfile.mkdtemp(prefix="gyrolith-install-")
        run(["cmake", "--install", cls.build, "--prefix", cls.prefix])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def installed(self, *parts):
        path = os.path.join(self.prefix, *parts)
        self.assertTrue(os.path.isfile(path), f"{os.path.relpath(path, self.prefix)} is installed")
        return path

    def test_installed_binary_reports_its_version(self):
        binary = self.installed("bin", "gyrolith")
        self.assertTrue(os.access(binary, os.X_OK))
        self.assertEqual(run([binary, "--version"], env=without_display()), "Gyrolith 1.0.0.1\n")

    def test_desktop_entry_launches_the_installed_name_with_its_icon(self):
        path = self.installed("share", "applications", "gyrolith.desktop")
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str  # keys are case-sensitive
        entry.read(path, encoding="utf-8")
        group = entry["Desktop Entry"]
        self.assertEqual(group.get("Type"), "Application")
        self.assertEqual(group.get("Name"), "Gyrolith")
        self.assertEqual(group.get("Exec"), "gyrolith %f")
        self.assertEqual(group.get("Icon"), "gyrolith")
        self.assertEqual(group.get("Categories"), "Graphics;3DGraphics;")
        # Exec names a binary the install actually put in bin/.
        self.installed("bin", group.get("Exec").split()[0])
        # No error, no warning and no hint.
        self.assertEqual(desktop_file_problems(path), "")

    def test_metainfo_lists_the_program_for_software_centres(self):
        path = self.installed("share", "metainfo", f"{METAINFO_ID}.metainfo.xml")
        component = ElementTree.parse(path).getroot()
        self.assertEqual(component.get("type"), "desktop-application")
        self.assertEqual(component.findtext("id"), METAINFO_ID)
        self.assertEqual(component.findtext("name"), "Gyrolith")
        self.assertTrue(component.findtext("summary"))
        self.assertTrue(component.findall("description/p"))
        self.assertTrue(component.findtext("screenshots/screenshot/caption"))
        self.assertIsNotNone(component.find("content_rating[@type='oars-1.1']"))
        # The launchable is the desktop entry this install put in place.
        launchable = component.find("launchable[@type='desktop-id']")
        self.assertIsNotNone(launchable)
        self.installed("share", "applications", launchable.text)
        self.assertEqual(metainfo_problems(path), "")

    def test_icons_are_the_images_of_the_program_icon(self):
        # The PNGs are committed output of packaging/make-icons.sh: a stale
        # one would show a different icon in menus than on the window.
        ico = os.path.join(harness.source_dir(), "res", "gyrolith.ico")
        for index, size in enumerate(ICON_SIZES):
            with self.subTest(size=size):
                png = self.installed("share", "icons", "hicolor", f"{size}x{size}", "apps", "gyrolith.png")
                got = harness.Image.load(png)
                want = harness.parse_ppm(harness._run(
                    ["convert", f"{ico}[{index}]", "-depth", "8", "ppm:-"]).stdout)
                self.assertEqual(got.size, (size, size))
                self.assertFalse(harness.differs(got, want), "PNG matches the .ico image; rerun make-icons.sh")

    def test_man_page_is_compressed_and_renders_cleanly(self):
        page = self.installed("share", "man", "man1", "gyrolith.1.gz")
        with gzip.open(page, "rt", encoding="utf-8") as f:
            text = f.read()
        self.assertIn(".TH GYROLITH 1", text)
        for option in (r"\-\-help", r"\-\-version"):
            self.assertIn(option, text)
        out = subprocess.run([tool("groff"), "-man", "-Tutf8", "-ww", "-z"], input=text,
                             capture_output=True, text=True, timeout=30)
        self.assertEqual((out.returncode, out.stderr), (0, ""))

    def test_copyright_and_changelog_are_in_the_documentation_folder(self):
        with open(self.installed("share", "doc", "gyrolith", "copyright"), encoding="utf-8") as f:
            self.assertRegex(f.read(), r"(?m)^Copyright: .*\d{4}")
        with gzip.open(self.installed("share", "doc", "gyrolith", "changelog.gz"), "rt") as f:
            self.assertRegex(f.readline(), r"^gyrolith \(1\.0\.0\.1\) ")

    def test_installed_binary_opens_its_window_and_closes_cleanly(self):
        binary = self.installed("bin", "gyrolith")
        with harness.Session(binary) as s:
            w = s.wait_for_window("Gyrolith")
            s.wait_for_first_frame(w)
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)


class DebianPackageTest(unittest.TestCase):
    """The .deb as cpack makes it (no root needed), checked by lintian, then
    installed with dpkg, run from the PATH and removed (as root, as CI runs)."""

    @classmethod
    def setUpClass(cls):
        cls.build = build_dir_or_skip(harness.binary_or_skip())
        for name in ("cpack", "dpkg-deb", "dpkg-shlibdeps"):
            tool(name)
        cls.out_dir = tempfile.mkdtemp(prefix="gyrolith-deb-")
        try:
            # cpack first runs the build's preinstall target: a no-op on a tree
            # that is already built, as it is when the tests run.
            run(["cpack", "-G", "DEB", "--config", os.path.join(cls.build, "CPackConfig.cmake"),
                 "-B", cls.out_dir], cwd=cls.out_dir)
            cls.debs = [f for f in os.listdir(cls.out_dir) if f.endswith(".deb")]
        except BaseException:
            shutil.rmtree(cls.out_dir, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out_dir, ignore_errors=True)

    def deb(self):
        self.assertEqual(len(self.debs), 1, self.debs)
        self.assertTrue(self.debs[0].startswith("gyrolith_1.0.0.1_"), self.debs[0])
        return os.path.join(self.out_dir, self.debs[0])

    def test_deb_carries_the_program_and_computed_dependencies(self):
        deb = self.deb()
        fields = {}
        for line in run(["dpkg-deb", "--field", deb]).splitlines():
            if ":" in line and not line.startswith(" "):
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        self.assertEqual(fields.get("Package"), "gyrolith")
        self.assertEqual(fields.get("Version"), "1.0.0.1")
        self.assertRegex(fields.get("Maintainer", ""), r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+\.[a-z]+>$")
        # Worked out from the linked libraries, so Qt's widgets and the C
        # library must be named.
        depends = fields.get("Depends", "")
        for library in ("libqt6widgets6", "libc6"):
            self.assertIn(library, depends)
        # A summary line and an extended description under it.
        description = run(["dpkg-deb", "--field", deb, "Description"]).splitlines()
        self.assertTrue(description and description[0].strip(), description)
        self.assertGreaterEqual(len([l for l in description[1:] if l.strip() not in ("", ".")]), 2, description)

        contents = {line.split()[-1] for line in run(["dpkg-deb", "--contents", deb]).splitlines()}
        for path in PACKAGED_FILES:
            self.assertIn("." + path, contents)

        # The packaged binary is the program, not a stub: unpack and ask it.
        root = os.path.join(self.out_dir, "root")
        run(["dpkg-deb", "--extract", deb, root])
        self.assertEqual(run([os.path.join(root, "usr", "bin", "gyrolith"), "--version"], env=without_display()),
                         "Gyrolith 1.0.0.1\n")

    def test_lintian_finds_no_error_and_no_warning(self):
        # Tags we override would be listed, each with its reason, in
        # packaging/lintian-overrides; there are none today.
        self.assertEqual(lintian_problems(self.deb()), "")

    def test_dpkg_installs_a_program_that_runs_and_removes_every_file(self):
        if os.geteuid() != 0:
            self.skipTest("dpkg -i needs root (CI runs the tests as root)")
        deb = self.deb()
        with PackageLock():
            self.assertEqual(package_status("gyrolith"), "not-installed",
                             "gyrolith is installed already; remove it (dpkg -r gyrolith) to run this test")
            dpkg("-i", deb)
            try:
                listed = dpkg("-L", "gyrolith").split()
                installed = [p for p in listed if os.path.isfile(p) or os.path.islink(p)]
                self.assertEqual(sorted(installed), sorted(PACKAGED_FILES))
                env = {**os.environ, "PATH": "/usr/local/bin:/usr/bin:/bin"}
                binary = shutil.which("gyrolith", path=env["PATH"])
                self.assertEqual(binary, "/usr/bin/gyrolith")
                self.assertEqual(run(["gyrolith", "--version"], env={**without_display(), **env}),
                                 "Gyrolith 1.0.0.1\n")
                with harness.Session(binary) as s:
                    w = s.wait_for_window("Gyrolith")
                    s.wait_for_first_frame(w)
                    s.close(w)
                    self.assertEqual(s.wait_exit(15), 0, s.stderr)
            finally:
                dpkg("-r", "gyrolith")
            self.assertNotIn(package_status("gyrolith"), ("install ok installed",))
            self.assertEqual([p for p in installed if os.path.lexists(p)], [], "left behind by dpkg -r")
            self.assertFalse(os.path.exists("/usr/share/doc/gyrolith"))


if __name__ == "__main__":
    unittest.main()
