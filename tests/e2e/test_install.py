"""What `cmake --install` and `cpack -G DEB` put on a machine, and that the
installed program runs."""
import configparser
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import harness

ICON_SIZES = (32, 16)  # in the order of the images in res/gyrolith.ico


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
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        self.assertEqual(run([binary, "--version"], env=env), "Gyrolith 1.0.0.1\n")

    def test_desktop_entry_launches_the_installed_name_with_its_icon(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str  # keys are case-sensitive
        entry.read(self.installed("share", "applications", "gyrolith.desktop"), encoding="utf-8")
        group = entry["Desktop Entry"]
        self.assertEqual(group.get("Type"), "Application")
        self.assertEqual(group.get("Name"), "Gyrolith")
        self.assertEqual(group.get("Exec"), "gyrolith %f")
        self.assertEqual(group.get("Icon"), "gyrolith")
        self.assertEqual(group.get("Categories"), "Graphics;Education;")
        # Exec names a binary the install actually put in bin/.
        self.installed("bin", group.get("Exec").split()[0])
        if shutil.which("desktop-file-validate"):
            run(["desktop-file-validate", self.installed("share", "applications", "gyrolith.desktop")])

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

    def test_man_page_renders_cleanly(self):
        page = self.installed("share", "man", "man1", "gyrolith.1")
        with open(page, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(".TH GYROLITH 1", text)
        for option in (r"\-\-help", r"\-\-version"):
            self.assertIn(option, text)
        if shutil.which("groff"):
            out = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", page],
                                 capture_output=True, text=True, timeout=30)
            self.assertEqual((out.returncode, out.stderr), (0, ""))

    def test_installed_binary_opens_its_window_and_closes_cleanly(self):
        binary = self.installed("bin", "gyrolith")
        with harness.Session(binary) as s:
            w = s.wait_for_window("Gyrolith")
            s.wait_for_first_frame(w)
            s.close(w)
            self.assertEqual(s.wait_exit(15), 0, s.stderr)


class DebianPackageTest(unittest.TestCase):
    def setUp(self):
        self.build = build_dir_or_skip(harness.binary_or_skip())
        missing = [t for t in ("cpack", "dpkg-deb", "dpkg-shlibdeps") if not shutil.which(t)]
        if missing:
            self.skipTest(f"not installed: {' '.join(missing)}")
        if os.geteuid() != 0:
            self.skipTest("the package is built as root, as CI does")

    def test_deb_carries_the_program_and_computed_dependencies(self):
        out_dir = tempfile.mkdtemp(prefix="gyrolith-deb-")
        self.addCleanup(shutil.rmtree, out_dir, True)
        # cpack first runs the build's preinstall target: a no-op on a tree
        # that is already built, as it is when the tests run.
        run(["cpack", "-G", "DEB", "--config", os.path.join(self.build, "CPackConfig.cmake"),
             "-B", out_dir], cwd=out_dir)
        debs = [f for f in os.listdir(out_dir) if f.endswith(".deb")]
        self.assertEqual(len(debs), 1, debs)
        self.assertTrue(debs[0].startswith("gyrolith_1.0.0.1_"), debs[0])
        deb = os.path.join(out_dir, debs[0])

        fields = {}
        for line in run(["dpkg-deb", "--field", deb]).splitlines():
            if ":" in line and not line.startswith(" "):
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        self.assertEqual(fields.get("Package"), "gyrolith")
        self.assertEqual(fields.get("Version"), "1.0.0.1")
        self.assertTrue(fields.get("Maintainer"))
        # Worked out from the linked libraries, so Qt's widgets and the C
        # library must be named.
        depends = fields.get("Depends", "")
        for library in ("libqt6widgets6", "libc6"):
            self.assertIn(library, depends)
        self.assertIn("Description", run(["dpkg-deb", "--info", deb]))

        contents = {line.split()[-1] for line in run(["dpkg-deb", "--contents", deb]).splitlines()}
        for path in ("./usr/bin/gyrolith", "./usr/share/applications/gyrolith.desktop",
                     "./usr/share/icons/hicolor/32x32/apps/gyrolith.png",
                     "./usr/share/icons/hicolor/16x16/apps/gyrolith.png",
                     "./usr/share/man/man1/gyrolith.1"):
            self.assertIn(path, contents)

        # The packaged binary is the program, not a stub: unpack and ask it.
        root = os.path.join(out_dir, "root")
        run(["dpkg-deb", "--extract", deb, root])
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        self.assertEqual(run([os.path.join(root, "usr", "bin", "gyrolith"), "--version"], env=env),
                         "Gyrolith 1.0.0.1\n")


if __name__ == "__main__":
    unittest.main()
