"""The Debian source package as a maintainer builds it: tools/build-deb
(dpkg-buildpackage -us -uc in a clean copy of the tree), lintian on the
.changes, and, as root, the binary packages installed, the autopkgtest run
on them with the null server, and both purged, leaving nothing behind."""
import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import harness
from test_install import PackageLock, dpkg, lintian_tags, package_status, run, shipped_languages, tags_of_ours, tool


def clean_env(**extra):
    """This process's environment less the suite's own settings, which a
    package build must not see."""
    dropped = ("MAKE", "MFLAGS", "ASAN_", "LSAN_", "UBSAN_", "GYROLITH_", "CTEST_", "DEB_")
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(dropped) and k not in ("CFLAGS", "CXXFLAGS", "CPPFLAGS", "LDFLAGS")}
    env.update(extra)
    return env


def debian_version():
    with open(os.path.join(harness.source_dir(), "debian", "changelog"), encoding="utf-8") as f:
        return re.match(r"gyrolith \(([^)]+)\)", f.readline()).group(1)


def absent(name):
    """Whether dpkg has the package neither installed nor half so."""
    return package_status(name).split()[-1] == "not-installed"


def build_id(binary):
    notes = run([tool("readelf"), "--notes", binary])
    return re.search(r"Build ID: ([0-9a-f]+)", notes).group(1)


class SourcePackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for name in ("dpkg-buildpackage", "dh", "lintian", "git"):
            tool(name)
        cls.out = tempfile.mkdtemp(prefix="gyrolith-source-package-")
        try:
            jobs = len(os.sched_getaffinity(0))
            out = subprocess.run([os.path.join(harness.source_dir(), "tools", "build-deb"), cls.out],
                                 env=clean_env(DEB_BUILD_OPTIONS=f"parallel={jobs}"),
                                 capture_output=True, text=True, timeout=1500)
            if out.returncode != 0:
                raise AssertionError(f"tools/build-deb exited {out.returncode}:\n{out.stdout}\n{out.stderr}")
            cls.changes = out.stdout.strip().splitlines()[-1]
            with open(os.path.join(cls.out, "build.log"), encoding="utf-8", errors="replace") as f:
                cls.log = f.read()
        except BaseException:
            shutil.rmtree(cls.out, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def package(self, name):
        path = os.path.join(self.out, name)
        self.assertTrue(os.path.isfile(path), f"{name} was built; the folder holds {sorted(os.listdir(self.out))}")
        return path

    def debs(self):
        arch = run(["dpkg", "--print-architecture"]).strip()
        return [self.package(f"{name}_{debian_version()}_{arch}.deb") for name in ("gyrolith", "gyrolith-dbgsym")]

    def test_builds_the_source_package_and_the_program_with_its_debug_symbols(self):
        version = debian_version()
        upstream = version.rsplit("-", 1)[0]
        self.assertEqual(os.path.basename(self.changes), f"gyrolith_{version}_{run(['dpkg', '--print-architecture']).strip()}.changes")
        for name in (f"gyrolith_{version}.dsc", f"gyrolith_{upstream}.orig.tar.xz", f"gyrolith_{version}.debian.tar.xz"):
            self.package(name)
        # The upstream tarball is the tree git knows, no build folder in it.
        listed = run(["tar", "--list", "--file", self.package(f"gyrolith_{upstream}.orig.tar.xz")]).split()
        self.assertIn(f"gyrolith-{upstream}/CMakeLists.txt", listed)
        self.assertEqual([n for n in listed if re.match(rf"gyrolith-{upstream}/(debian|build[^/]*)/", n)], [])
        # The debug symbols are those of the packaged program.
        unpacked = self.unpacked()
        identity = build_id(os.path.join(unpacked, "usr", "bin", "gyrolith"))
        debug = os.path.join(unpacked, "usr", "lib", "debug", ".build-id", identity[:2], identity[2:] + ".debug")
        self.assertTrue(os.path.isfile(debug), f"{identity} in gyrolith-dbgsym")
        self.assertIn(".debug_info", run([tool("readelf"), "--section-headers", "--wide", debug]))

    def test_the_program_comes_with_its_catalogues_and_qts_own_texts(self):
        unpacked = self.unpacked()
        for language in shipped_languages():
            path = os.path.join(unpacked, "usr", "share", "locale", language, "LC_MESSAGES", "gyrolith.mo")
            self.assertTrue(os.path.isfile(path), path)
        self.assertIn("qt6-translations-l10n", run(["dpkg-deb", "--field", self.debs()[0], "Depends"]))

    def test_the_build_runs_the_unit_tests_and_no_other(self):
        units = len(glob.glob(os.path.join(harness.source_dir(), "tests", "unit", "*Test.cpp")))
        ran = re.findall(r"(?m)^\s*\d+/\d+ Test\s+#\d+: (\S+) \.+\s+(\S+)", self.log)
        self.assertEqual(len(ran), units, ran)
        self.assertEqual([(name, result) for name, result in ran if not name.startswith("unit.") or result != "Passed"],
                         [])
        self.assertRegex(self.log, rf"(?m)^100% tests passed, 0 tests failed out of {units}$")

    def unpacked(self):
        """Both binary packages' trees, as dpkg would lay them out under /."""
        root = os.path.join(self.out, "unpacked")
        if not os.path.isdir(root):
            for deb in self.debs():
                run(["dpkg-deb", "--extract", deb, root])
        return root

    def test_lintian_gives_no_tag_and_every_override_gives_its_reason(self):
        # As on the install test's package: a piece of one of our messages
        # that the optimiser cut inside a word is no spelling error.
        self.assertEqual([line for _, line in tags_of_ours(lintian_tags(self.changes), self.unpacked())], [])
        for name in ("source/lintian-overrides", "gyrolith.lintian-overrides"):
            with self.subTest(name), open(os.path.join(harness.source_dir(), "debian", name), encoding="utf-8") as f:
                previous = ""
                for line in f.read().splitlines():
                    if line.strip() and not line.startswith("#"):
                        self.assertTrue(previous.startswith("#"), f"{line}: no comment says why")
                    previous = line

    def test_installed_packages_pass_the_autopkgtest_and_purge_leaves_nothing(self):
        if os.geteuid() != 0:
            self.skipTest("dpkg -i needs root (CI runs the tests as root)")
        tool("autopkgtest")
        debs = self.debs()
        tree = glob.glob(os.path.join(self.out, "gyrolith-*/"))
        self.assertEqual(len(tree), 1, tree)
        # autopkgtest installs the tests' dependencies with apt, which waits
        # out a dpkg run by anyone else rather than failing on its lock.
        apt_config = os.path.join(self.out, "apt.conf")
        with open(apt_config, "w", encoding="utf-8") as f:
            f.write('DPkg::Lock::Timeout "300";\n')
        with PackageLock():
            for name in ("gyrolith", "gyrolith-dbgsym"):
                self.assertTrue(absent(name),
                                f"{name} is installed already; purge it (dpkg --purge {name}) to run this test")
            dpkg("-i", *debs)
            try:
                installed = [p for name in ("gyrolith", "gyrolith-dbgsym") for p in dpkg("-L", name).split()
                             if os.path.isfile(p) or os.path.islink(p)]
                self.assertIn("/usr/bin/gyrolith", installed)
                results = os.path.join(self.out, "autopkgtest")
                out = subprocess.run([tool("autopkgtest"), "--no-built-binaries", "--output-dir", results,
                                      tree[0], "--", "null"],
                                     env=clean_env(APT_CONFIG=apt_config, DEBIAN_FRONTEND="noninteractive"),
                                     capture_output=True, text=True, timeout=600)
                self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
                with open(os.path.join(results, "summary"), encoding="utf-8") as f:
                    self.assertRegex(f.read(), r"(?m)^first-frame\s+PASS$")
            finally:
                dpkg("--purge", "gyrolith-dbgsym", "gyrolith")
            for name in ("gyrolith", "gyrolith-dbgsym", "autopkgtest-satdep"):
                self.assertTrue(absent(name), f"{name}: {package_status(name)}")
            self.assertEqual([p for p in installed if os.path.lexists(p)], [], "left behind by dpkg --purge")
            for folder in ("/usr/share/doc/gyrolith", "/usr/share/doc/gyrolith-dbgsym"):
                self.assertFalse(os.path.exists(folder), folder)
            self.assertEqual(glob.glob(os.path.join(tempfile.gettempdir(), "autopkgtest*")), [])


if __name__ == "__main__":
    unittest.main()
