"""Counts a GL program's frames from outside: glcount.c, preloaded into it,
logs every buffer swap and every clear as it happens. A frame drawn is a
swap with a clear before it since the previous swap; a swap without one
presents a buffer nothing was drawn into."""
import hashlib
import os
import subprocess
import tempfile
import time

import harness

HERE = os.path.dirname(os.path.abspath(__file__))


def library():
    """The preload library: CTest's build via GYROLITH_GLCOUNT, else built
    once into a per-user cache keyed by the source's content."""
    given = os.environ.get("GYROLITH_GLCOUNT")
    if given:
        if not os.path.exists(given):
            raise harness.HarnessError(f"GYROLITH_GLCOUNT={given} does not exist")
        return given
    source = os.path.join(HERE, "glcount.c")
    with open(source, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:16]
    cache = os.path.join(tempfile.gettempdir(), f"gyrolith-e2e-tools-{os.getuid()}")
    os.makedirs(cache, exist_ok=True)
    target = os.path.join(cache, f"glcount-{digest}.so")
    if not os.path.exists(target):
        partial = f"{target}.{os.getpid()}.tmp"
        result = subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", partial, source, "-ldl"],
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise harness.HarnessError(f"building glcount failed:\n{result.stderr}")
        os.replace(partial, target)
    return target


class FrameLog:
    def __init__(self, session):
        self.path = os.path.join(session.workdir, "frames.log")

    def env(self):
        """What the program's environment needs for the log."""
        env = {"LD_PRELOAD": library(), "GLCOUNT_LOG": self.path}
        asan = os.environ.get("ASAN_OPTIONS")
        if asan is not None or os.environ.get("GYROLITH_SANITIZED"):
            # The sanitizer runtime wants to come first; the preload only forwards calls.
            env["ASAN_OPTIONS"] = ":".join(filter(None, [asan, "verify_asan_link_order=0"]))
        return env

    def events(self):
        try:
            with open(self.path) as f:
                return f.read().split()
        except FileNotFoundError:
            return []

    def mark(self):
        return len(self.events())

    def since(self, mark=0):
        """(swaps, frames drawn) after the mark."""
        swaps = drawn = 0
        cleared = False
        for event in self.events()[mark:]:
            if event == "clear":
                cleared = True
            elif event == "swap":
                swaps += 1
                drawn += cleared
                cleared = False
        return swaps, drawn

    def settle(self, quiet=0.6, timeout=15):
        """Waits until nothing has been logged for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        count, since = self.mark(), time.monotonic()
        while time.monotonic() - since < quiet:
            if time.monotonic() > deadline:
                raise harness.HarnessError("the program kept presenting frames")
            time.sleep(0.05)
            now = self.mark()
            if now != count:
                count, since = now, time.monotonic()
