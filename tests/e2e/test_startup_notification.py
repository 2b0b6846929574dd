"""The desktop's launch feedback ends once the frame is shown. A launcher
that starts the program from its desktop entry (StartupNotify=true) hands
it an identifier: on X11 DESKTOP_STARTUP_ID, which the program completes
with a startup-notification "remove" message on the root window; on Wayland
XDG_ACTIVATION_TOKEN, which it hands to the compositor through
xdg_activation_v1 with the frame's surface."""
import os
import re
import signal
import subprocess
import tempfile
import time
import unittest

import harness


class X11StartupNotificationTest(unittest.TestCase):
    def test_the_program_removes_its_startup_sequence_once_the_frame_is_mapped(self):
        binary = harness.binary_or_skip()
        for window_manager in (False, True):
            with self.subTest(window_manager=window_manager), \
                    harness.Session(window_manager=window_manager) as s:
                startup_id = f"gyrolith-test-{os.getpid()}-{int(window_manager)}_TIME0"
                # The launcher's side: it announces the launch, then listens.
                watch = subprocess.Popen([harness.tool_path("xstartupwatch"), startup_id, "20000"], env=s.env,
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                self.assertEqual(watch.stdout.readline(), "ready\n", watch.stderr.read() if watch.poll() else "")
                s.launch(binary, env={"DESKTOP_STARTUP_ID": startup_id})
                frame = s.wait_for_window("Gyrolith")
                # Read through the same buffer as "ready" was: communicate()
                # would read the pipe beneath it and lose what it holds.
                heard = watch.stdout.read()
                errors = watch.stderr.read()
                watch.wait(30)
                self.assertEqual(watch.returncode, 0, f"no remove message:\n{heard}{errors}")
                events = heard.splitlines()
                messages = [e for e in events if e.startswith("message ")]
                self.assertEqual(messages, [f'message new: ID={startup_id} NAME="Gyrolith" SCREEN=0',
                                            f"message remove: ID={startup_id}"], heard + errors)
                if not window_manager:
                    # With none, the frame is the root's child: mapped first.
                    self.assertLess(events.index(f"map {hex(frame)}"), events.index(messages[-1]), events)
                s.close(frame)
                self.assertEqual(s.wait_exit(15), 0, s.stderr)


class WaylandActivationTest(unittest.TestCase):
    """On mutter, headless: Weston 10 offers no xdg_activation_v1, so a
    client there has nowhere to hand its token."""

    def start_mutter(self, runtime):
        tool = harness.required_tool("mutter")
        harness.required_tool("dbus-run-session")
        name = "gyrolith-activation"
        log = open(os.path.join(runtime, "mutter.log"), "wb")
        self.addCleanup(log.close)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
        env["XDG_RUNTIME_DIR"] = runtime
        mutter = subprocess.Popen(["dbus-run-session", "--", tool, "--headless", "--wayland", "--no-x11",
                                   "--virtual-monitor", "800x600", f"--wayland-display={name}"],
                                  env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)

        def stop():
            try:
                os.killpg(mutter.pid, signal.SIGTERM)
                mutter.wait(10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                os.killpg(mutter.pid, signal.SIGKILL)
                mutter.wait()
        self.addCleanup(stop)
        deadline = time.monotonic() + 20
        while not os.path.exists(os.path.join(runtime, name)):
            if mutter.poll() is not None or time.monotonic() > deadline:
                with open(os.path.join(runtime, "mutter.log"), encoding="utf-8", errors="replace") as f:
                    self.fail(f"mutter did not start: {f.read()}")
            time.sleep(0.05)
        return name

    def test_the_program_hands_its_token_over_with_the_frames_surface(self):
        binary = harness.binary_or_skip()
        runtime = self.enterContext(tempfile.TemporaryDirectory(prefix="gyrolith-activation-"))
        os.chmod(runtime, 0o700)
        compositor = self.start_mutter(runtime)
        token = f"gyrolith-test-token-{os.getpid()}"
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
        env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=compositor, XDG_CONFIG_HOME=runtime,
                   XDG_ACTIVATION_TOKEN=token, WAYLAND_DEBUG="client")
        log_path = os.path.join(runtime, "program.log")
        with open(log_path, "wb") as log:
            program = subprocess.Popen([binary], env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        try:
            deadline = time.monotonic() + 20
            pattern = re.compile(r"-> xdg_activation_v1@\d+\.activate\(\"([^\"]*)\", wl_surface@(\d+)\)")
            while True:
                with open(log_path, encoding="utf-8", errors="replace") as f:
                    said = f.read()
                if pattern.search(said) and re.search(r'set_title\("Gyrolith"\)', said):
                    break
                if program.poll() is not None or time.monotonic() > deadline:
                    self.fail(f"no activation request in 20 s:\n{said[-3000:]}")
                time.sleep(0.1)
            program.send_signal(signal.SIGTERM)
            status = program.wait(15)
            if status != 0:
                with open(log_path, encoding="utf-8", errors="replace") as f:
                    own = [line for line in f.read().splitlines() if not re.match(r"\[\s*\d+\.\d+\]", line)]
                self.fail(f"exit status {status} after SIGTERM:\n" + "\n".join(own[-60:]))
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
        with open(log_path, encoding="utf-8", errors="replace") as f:
            said = f.read()
        used = pattern.findall(said)
        self.assertEqual([t for t, _ in used], [token], "the token, used once")
        # The surface is the frame's: the one its titled toplevel was made for.
        surfaces, toplevels = {}, {}
        for xdg_surface, surface in re.findall(r"get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\)", said):
            surfaces.setdefault(xdg_surface, surface)  # ids are reused once destroyed: the first is the frame's
        for xdg_surface, toplevel in re.findall(r"xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\)", said):
            toplevels.setdefault(toplevel, xdg_surface)
        titled = re.search(r'xdg_toplevel@(\d+)\.set_title\("Gyrolith"\)', said).group(1)
        frame_surface = surfaces[toplevels[titled]]
        self.assertEqual(used[0][1], frame_surface)
        # Handed over once the frame's toplevel exists, not before.
        self.assertLess(said.index(f".set_title(\"Gyrolith\")"), pattern.search(said).start())


if __name__ == "__main__":
    unittest.main()
