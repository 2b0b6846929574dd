"""The sanitized run's AddressSanitizer options (the Makefile's
sanitizer-options) against this machine's runtime, on a small fixture: a
library's thread-local blocks that begin 16 bytes past a page, which the
runtime misreads unless told not to track them (tls/)."""
import os
import subprocess
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tls")
TRACER_CRASH = "LeakSanitizer has encountered a fatal error"
LEAK = "ERROR: LeakSanitizer: detected memory leaks"


def clean_env(**extra):
    """This process's environment without the outer run's make and sanitizer settings."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("MAKE", "MFLAGS", "ASAN_", "LSAN_", "UBSAN_"))}
    env.update(extra)
    return env


def suite_options():
    out = subprocess.run(["make", "-s", "-C", ROOT, "sanitizer-options"], env=clean_env(),
                         capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise AssertionError(f"make sanitizer-options: {out.stderr}")
    return out.stdout.strip()


class SanitizerOptionsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.module = os.path.join(cls.dir.name, "module.so")
        cls.threads = os.path.join(cls.dir.name, "threads")
        for cmd in (["gcc", "-shared", "-fPIC", "-o", cls.module, os.path.join(FIXTURE, "module.c")],
                    ["gcc", "-fsanitize=address", "-o", cls.threads, os.path.join(FIXTURE, "threads.c"),
                     "-ldl", "-lpthread"]):
            out = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
            if out.returncode != 0:
                raise AssertionError(f"{' '.join(cmd)}: {out.stderr}")
        cls.options = suite_options()

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def run_fixture(self, options, *args):
        out = subprocess.run([self.threads, self.module, *args], env=clean_env(ASAN_OPTIONS=options),
                             capture_output=True, text=True, timeout=60)
        return out.returncode, out.stderr

    def test_the_leak_check_survives_thread_local_blocks_and_still_finds_leaks(self):
        without = ":".join(o for o in self.options.split(":") if not o.startswith("intercept_tls_get_addr="))
        # (options, fixture argument, exit status, what stderr holds, what it must not)
        cases = [
            (self.options, "keep", 0, None, TRACER_CRASH),
            (self.options, "leak", 1, LEAK, TRACER_CRASH),
            (without, "keep", 1, TRACER_CRASH, None),
        ]
        for options, arg, status, shown, absent in cases:
            with self.subTest(options=options, arg=arg):
                got, stderr = self.run_fixture(options, arg)
                self.assertEqual(got, status, stderr)
                if shown:
                    self.assertIn(shown, stderr,
                                  "the fixture no longer shows the runtime's misreading: if the runtime reads "
                                  "such blocks right now, the Makefile's intercept_tls_get_addr=0 may go"
                                  if shown == TRACER_CRASH else stderr)
                if absent:
                    self.assertNotIn(absent, stderr)


if __name__ == "__main__":
    unittest.main()
