"""A close request is never lost: the program, started again and again under
a window manager (openbox), gets one WM_DELETE_WINDOW at a random moment
after its frame is mapped, and every run ends at once with status 0."""
import concurrent.futures
import os
import random
import subprocess
import time
import unittest

import harness

STARTS = int(os.environ.get("GYROLITH_CLOSE_STARTS", "200"))
PARALLEL = 8
# Up to this long after the frame maps: start-up, first paint, first idle update.
LATEST_CLOSE = 0.4


def managed(env, window):
    out = subprocess.run(["xprop", "-id", window, "WM_STATE", "WM_NAME"], env=env,
                         capture_output=True, text=True).stdout
    return "window state: Normal" in out and '"Gyrolith"' in out


class CloseRaceTest(unittest.TestCase):
    def setUp(self):
        self.binary = harness.binary_or_skip()

    def one_start(self, s, index, delay):
        env = s.env
        env["XDG_CONFIG_HOME"] = os.path.join(s.workdir, f"config-{index}")
        os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
        err_path = os.path.join(s.workdir, f"stderr-{index}")
        with open(err_path, "wb") as err:
            process = subprocess.Popen([self.binary], env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=err, start_new_session=True)
        try:
            deadline = time.monotonic() + 60
            window = None
            while window is None:
                out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(process.pid),
                                      "--name", "^Gyrolith$"], env=env, capture_output=True, text=True)
                # The search ignores case: the frame is the one the manager manages.
                ids = [w for w in out.stdout.split() if managed(env, w)]
                if ids:
                    window = ids[0]
                elif process.poll() is not None:
                    return f"run {index}: exited {process.returncode} before its frame mapped"
                elif time.monotonic() > deadline:
                    return f"run {index}: no frame within 60 s"
                else:
                    time.sleep(0.005)
            time.sleep(delay)
            result = subprocess.run([harness.tool_path("xsendclose"), window], env=env,
                                    capture_output=True, text=True)
            if result.returncode != 0:
                return f"run {index}: xsendclose failed: {result.stderr.strip()}"
            try:
                status = process.wait(20)
            except subprocess.TimeoutExpired:
                with open(err_path, errors="replace") as f:
                    stderr = f.read()
                return f"run {index}: one close {delay * 1000:.0f} ms after mapping was lost\n{stderr}"
            with open(err_path, errors="replace") as f:
                stderr = f.read()
            if harness.SANITIZER_REPORT.search(stderr):
                return f"run {index}: sanitizer report:\n{stderr}"
            if status != 0:
                return f"run {index}: exit status {status}\n{stderr}"
            return None
        finally:
            harness._stop(process)

    def test_one_close_at_any_moment_of_start_up_ends_the_program(self):
        rng = random.Random(os.environ.get("GYROLITH_SEED", "close-race"))
        delays = [rng.uniform(0, LATEST_CLOSE) for _ in range(STARTS)]
        with harness.Session(window_manager=True) as s:
            with concurrent.futures.ThreadPoolExecutor(PARALLEL) as pool:
                failures = [f for f in pool.map(lambda i: self.one_start(s, i, delays[i]), range(STARTS)) if f]
        self.assertEqual(failures, [], f"{len(failures)} of {STARTS} starts went wrong:\n" + "\n".join(failures))


if __name__ == "__main__":
    unittest.main()
