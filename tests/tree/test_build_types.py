"""The install test on the builds a packager makes, beside the README's
RelWithDebInfo: Release (no debug information, literals the optimiser cuts
into constants) and None with the flags of dpkg-buildflags, as debhelper
passes them. Each build holds only what the install test uses, in a folder
of the calling build's (GYROLITH_BUILD_DIR), so a second run only relinks."""
import os
import re
import subprocess
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# What the install test runs: the program, the gzipped man page and
# changelog, and the stand-in for a close box.
TARGETS = ("gyrolith", "gyrolith_packaging_files", "xsendclose")


def clean_env(**extra):
    """This process's environment less the outer run's make, sanitizer,
    compiler-flag and test settings, which would leak into the builds."""
    dropped = ("MAKE", "MFLAGS", "ASAN_", "LSAN_", "UBSAN_", "GYROLITH_", "CTEST_")
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(dropped) and k not in ("CFLAGS", "CXXFLAGS", "CPPFLAGS", "LDFLAGS")}
    env.update(extra)
    return env


def dpkg_flags():
    """CFLAGS, CXXFLAGS and LDFLAGS as debhelper hands them to CMake:
    dpkg-buildflags run in the source tree, CPPFLAGS added to both compilers'."""
    def get(kind):
        out = subprocess.run(["dpkg-buildflags", "--get", kind], cwd=ROOT, env=clean_env(),
                             capture_output=True, text=True, timeout=60)
        if out.returncode != 0:
            raise AssertionError(f"dpkg-buildflags --get {kind}: {out.stderr}")
        return out.stdout.strip()
    cppflags = get("CPPFLAGS")
    return {"CFLAGS": f"{get('CFLAGS')} {cppflags}", "CXXFLAGS": f"{get('CXXFLAGS')} {cppflags}",
            "LDFLAGS": get("LDFLAGS")}


def step(cmd, env, timeout):
    out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=timeout)
    if out.returncode != 0:
        raise AssertionError(f"{' '.join(cmd)} exited {out.returncode}:\n{out.stdout[-4000:]}\n{out.stderr[-4000:]}")
    return out.stdout


class BuildTypesTest(unittest.TestCase):
    def install_test_on(self, name, build_type, flags):
        build = os.path.join(os.environ.get("GYROLITH_BUILD_DIR") or os.path.join(ROOT, "build"), "build-types", name)
        jobs = str(len(os.sched_getaffinity(0)))
        env = clean_env(**flags)
        # No install or package step builds everything first: only TARGETS are.
        step(["cmake", "-S", ROOT, "-B", build, f"-DCMAKE_BUILD_TYPE={build_type}",
              "-DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON"], env, 300)
        step(["cmake", "--build", build, "-j", jobs, "--target", *TARGETS], env, 900)
        out = subprocess.run(["ctest", "-R", r"^e2e\.test_install$", "--output-on-failure"], cwd=build,
                             env=clean_env(CI=os.environ.get("CI", "")), capture_output=True, text=True,
                             timeout=600)
        said = out.stdout + out.stderr
        # The suite names what it runs on, flags and all.
        self.assertRegex(said, rf"(?m)^Build type {build_type} \(C\+\+ flags: .*\), no sanitizers$")
        for option in flags.get("CXXFLAGS", "").split():
            self.assertIn(option, said)
        if out.returncode == 0 and "The following tests did not run:" in said:
            self.skipTest(f"the install test skipped some of its cases on {name}:\n{said}")
        self.assertEqual(out.returncode, 0, said)
        self.assertRegex(said, r"(?m)^100% tests passed, 0 tests failed out of 1$")

    def test_install_test_passes_on_release(self):
        self.install_test_on("release", "Release", {})

    def test_install_test_passes_on_none_with_debian_flags(self):
        self.install_test_on("none-dpkg-buildflags", "None", dpkg_flags())


if __name__ == "__main__":
    unittest.main()
