#!/usr/bin/env python3
"""How long a user waits for a command's frame: from the input event's own
time stamp (the display server's, as the event reached the program) to the
buffer swap that shows what it did, in the program and, side by side, in a
minimal Qt window doing the same (bench/latency/MinimalLatency.cpp: a key
that calls update() and swaps in paintGL, a QDialog closed then an update, a
resize).

Both run with the probe bench/latency/LatencyProbe.cpp preloaded, which logs
each key event with its time stamp, each top-level resize, the first clear
of each frame and each swap. A row's frame is the first one begun (its first
clear) after the event that made the change reached the program, and its
time is that frame's swap less the event's time stamp. A resize has no time
stamp of its own: its time starts when the program is told the new size.

On X11 the programs run on a private Xvfb under openbox (x11), or under
mutter, a compositing window manager, where no expose follows an uncover
(x11-mutter, not in the default set); on Wayland on a private Weston nested
in a private Xvfb, so that xdotool's keys reach them as a seat's. Each round gives each contestant a session of its own, the order
rotated; medians over the rounds.

    cd build && make latency_bench && ../bench/latency_bench.py [--rounds 5]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "e2e"))
import harness  # noqa: E402
import platform_sessions  # noqa: E402

PERIOD_MS = 15.0
# How long the programs are left alone between steps, so that each row
# starts from a still window.
SETTLE = 0.6

# A row: its name, the keys that prepare it, the key whose event makes the
# change and which of its events does (a button is pressed by Space's
# release, a menu item, a dialog's default button and a shortcut by a
# press), the keys that put things back, and the minimal window's row of
# the same kind.
PROGRAM_ROWS = (
    ("accelerator (Ctrl+2)", [], "ctrl+2", "press", ["ctrl+1"], "key, update()"),
    ("menu command (F10, Down x3, Return)", ["F10", "Down", "Down", "Down"], "Return", "press", ["ctrl+1"],
     "key, update()"),
    ("tool bar button (Tab, Space on Start)", ["Tab"], "space", "release", ["Right", "space", "Left", "Escape"],
     "key, update()"),
    ("Settings OK (Wired changed)", ["ctrl+p", "Tab", "Tab", "space"], "Return", "press", [],
     "dialog closed, update()"),
    ("Settings Cancel (Wired changed)", ["ctrl+p", "Tab", "Tab", "space"], "Escape", "press", [],
     "dialog closed, update()"),
    ("About closed", ["F10", "Down", "Up", "Return"], "Escape", "press", [], "dialog closed, update()"),
    ("solid changed while spinning", ["Tab", "space", "Escape"], "ctrl+3", "press",
     ["Tab", "Right", "space", "Left", "Escape", "ctrl+1"], "key, update()"),
)
MINIMAL_ROWS = (
    ("key, update()", [], "ctrl+4", "press", [], None),
    ("dialog closed, update()", ["ctrl+p"], "Return", "press", [], None),
)
RESIZE_ROW = "one resize step"


def read_log(path):
    """The probe's lines as (time in ms, kind, fields...)."""
    try:
        with open(path) as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return []
    records = []
    for line in lines:
        fields = line.split()
        if len(fields) >= 2:
            records.append((int(fields[0]) / 1e6, fields[1], *fields[2:]))
    return records


def monotonic_ms_now():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC) / 1e6


def event_time(record):
    """The event's time on CLOCK_MONOTONIC, in ms. Its 32-bit stamp is in ms
    of the server's clock, wrapped: CLOCK_MONOTONIC (the X server) or
    CLOCK_REALTIME (Weston's X11 backend), whichever of the two, read as the
    program saw the event, it was stamped shortly before."""
    seen_ms, stamp, realtime_ms = record[0], int(record[4]), int(record[5])
    wrap = 2 ** 32
    ages = [(seen - stamp) % wrap for seen in (int(seen_ms), realtime_ms)]
    age = min(ages)
    if age > 10000:
        raise harness.HarnessError(f"a key event stamped {stamp} matches neither clock: {ages}")
    return seen_ms - age


def frame_after(records, start_index, since_ms, size=None):
    """The swap time of the first frame begun after since_ms (at size, if
    given), or None."""
    begun = False
    for record in records[start_index:]:
        t, kind = record[0], record[1]
        if kind == "C" and t >= since_ms:
            begun = True
        elif kind == "S" and begun:
            if size is None or (int(record[2]), int(record[3])) == size:
                return t
            begun = False
    return None


class Contestant:
    def __init__(self, name, binary, rows, title):
        self.name, self.binary, self.rows, self.title = name, binary, rows, title


class MutterX11(platform_sessions.X11Session):
    """X11 under a compositing window manager, mutter: the server keeps
    what each window shows and sends no expose when one is uncovered."""

    def __init__(self):
        super().__init__(None, accessibility=True)  # mutter wants a session bus

    def _start_servers(self):
        super()._start_servers()
        log = open(os.path.join(self.workdir, "mutter.log"), "wb")
        with log:
            # As the session's window manager: stopped with it, and the
            # windows it manages are told by their WM_STATE.
            self.wm = subprocess.Popen(["mutter", "--x11", "--replace", "--sm-disable"], env=self.env,
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        # Managing the screen, it names its check window on the root.
        if not harness.wait_until(lambda: "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                                  check=False), 20):
            raise harness.HarnessError("mutter did not take the screen")



def open_session(platform):
    if platform == "x11":
        return platform_sessions.X11Session(None, window_manager=True)
    if platform == "x11-mutter":
        return MutterX11()
    return platform_sessions.NestedWestonSession(None)


def wait_quiet(log, seconds=SETTLE, timeout=10):
    """Waits until nothing was logged for `seconds` (a spinning view never is:
    its frames come each tick, so that wait ends at the timeout's first
    second of frames)."""
    deadline = time.monotonic() + timeout
    size = -1
    quiet_since = time.monotonic()
    while time.monotonic() < deadline:
        now = os.path.getsize(log) if os.path.exists(log) else 0
        if now != size:
            size, quiet_since = now, time.monotonic()
        elif time.monotonic() - quiet_since >= seconds:
            return
        time.sleep(0.05)


def measure_row(session, log, keys, trigger, which, cleanup, spinning=False):
    for key in keys:
        session.key(key)
        time.sleep(0.15)
    if spinning:
        time.sleep(1.0)
    else:
        wait_quiet(log)
    mark = len(read_log(log))
    session.key(trigger)
    deadline = time.monotonic() + 5
    latency = None
    while time.monotonic() < deadline and latency is None:
        time.sleep(0.1)
        records = read_log(log)
        events = [r for r in records[mark:] if r[1] == "K" and r[2] == which]
        if not events:
            continue
        # The last key of the chord (its modifiers come first and go last).
        event = events[0] if which == "press" else events[-1]
        if which == "press":
            presses = [r for r in events if r[3] not in MODIFIER_KEYS]
            event = presses[0] if presses else event
        else:
            releases = [r for r in events if r[3] not in MODIFIER_KEYS]
            event = releases[0] if releases else event
        seen = event[0]
        swap = frame_after(records, mark, seen)
        if swap is not None:
            latency = (swap - event_time(event), seen - event_time(event))
    for key in cleanup:
        session.key(key)
        time.sleep(0.15)
    return latency


# Qt's key codes of Shift, Control, Meta and Alt.
MODIFIER_KEYS = {str(code) for code in (0x01000020, 0x01000021, 0x01000022, 0x01000023)}


def measure_resize(session, log, title):
    """One step of a resize from outside: the time from the program being
    told its new size to the swap at the new view size. On X11 the window
    is resized as a window manager would; on Weston by the shell's own
    resize, a drag with the right button while Super is held."""
    wait_quiet(log)
    records = read_log(log)
    mark = len(records)
    sizes = [(int(r[2]), int(r[3])) for r in records if r[1] == "S"]
    view_before = sizes[-1]
    if session.platform == "x11":
        window = session.find_windows(title)[0]
        x, y, width, height = session.window_geometry(window)
        session.xdotool("windowsize", window, width + 40, height + 30)
    else:
        x, y, width, height = toplevel_rect(session, title)
        grip = (x + width - 60, y + height - 60)
        session.move_pointer(*grip)
        session.xdotool("keydown", "super")
        session.xdotool("mousedown", "3")
        session.xdotool("mousemove", "--sync", grip[0] + 40, grip[1] + 30)
    try:
        return resize_latency(log, mark, view_before)
    finally:
        if session.platform != "x11":
            session.xdotool("mouseup", "3")
            session.xdotool("keyup", "super")


def toplevel_rect(session, title):
    """(x, y, width, height) of the client area of a top-level titled title
    on Weston's output, from the scene graph (its opaque region)."""
    graph = session.scene_graph()
    found = re.search(re.escape(f"top-level window '{title}' of ") + r".*?\[opaque: \((-?\d+), (-?\d+)\) -> "
                      r"\((-?\d+), (-?\d+)\)\]", graph, re.S)
    if not found:
        raise harness.HarnessError(f"no top-level '{title}' in the scene graph:\n{graph}")
    x0, y0, x1, y1 = map(int, found.groups())
    return x0, y0, x1 - x0, y1 - y0


def resize_latency(log, mark, view_before):
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        time.sleep(0.1)
        records = read_log(log)
        new_view = (view_before[0] + 40, view_before[1] + 30)
        swap = frame_after(records, mark, 0, size=new_view)
        if swap is None:
            continue
        # The resize the program was told last before that frame.
        told = [r[0] for r in records[mark:] if r[1] == "R" and r[0] <= swap]
        if told:
            return swap - told[-1], 0.0
    return None


def run_contestant(platform, contestant, probe):
    results = {}
    with open_session(platform) as session:
        log = os.path.join(session.workdir, "latency.log")
        session.launch(contestant.binary, env={"LD_PRELOAD": probe, "LATENCY_PROBE_LOG": log})
        if platform == "x11":
            session.wait_for_window(contestant.title, timeout=30)
        if not harness.wait_until(lambda: any(r[1] == "S" for r in read_log(log)), 30):
            raise harness.HarnessError(f"{contestant.name} presented no frame")
        time.sleep(1.0)
        for name, keys, trigger, which, cleanup, _ in contestant.rows:
            results[name] = measure_row(session, log, keys, trigger, which, cleanup,
                                        spinning="spinning" in name)
        results[RESIZE_ROW] = measure_resize(session, log, contestant.title)
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=None, help="the build folder (default: the current one, else ../build)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--platforms", default="x11,wayland")
    parser.add_argument("--program", default=None, help="the program to measure (default: the build's)")
    args = parser.parse_args()
    build = os.path.abspath(args.build or (os.getcwd() if os.path.exists("bench/latency_probe.so")
                                           else os.path.join(os.path.dirname(HERE), "build")))
    tools = {"program": args.program or os.path.join(build, "gyrolith"),
             "minimal": os.path.join(build, "bench", "latency_minimal"),
             "probe": os.path.join(build, "bench", "latency_probe.so")}
    missing = [p for p in tools.values() if not os.path.exists(p)]
    if missing:
        sys.exit("latency_bench: missing " + ", ".join(missing) + f" (cd {build} && make latency_bench)")
    contestants = [Contestant("program", tools["program"], PROGRAM_ROWS, "Gyrolith"),
                   Contestant("minimal", tools["minimal"], MINIMAL_ROWS, "Minimal")]
    print(f"latency, event time stamp to the swap that shows it; {args.rounds} rounds, order rotated, each "
          f"contestant in a session of its own")
    print(f"  program: {tools['program']}")
    print(f"  cores: {os.cpu_count()}, load average at start: {os.getloadavg()[0]:.1f}")
    sys.stdout.flush()
    for platform in args.platforms.split(","):
        runs = {c.name: {} for c in contestants}
        for round_index in range(args.rounds):
            order = contestants[round_index % 2:] + contestants[:round_index % 2]
            for contestant in order:
                got = run_contestant(platform, contestant, tools["probe"])
                for row, value in got.items():
                    runs[contestant.name].setdefault(row, []).append(value)
                print(f"  {platform} round {round_index + 1} {contestant.name}: " + ", ".join(
                    f"{row}: {'-' if v is None else f'{v[0]:.1f}'}" for row, v in got.items()))
                sys.stdout.flush()

        def median(values, part=0):
            values = [v[part] for v in values if v is not None]
            return (statistics.median(values), min(values), max(values), len(values)) if values else None

        print(f"\n{platform}: ms from the event's time stamp to the swap (median, min-max, rows measured); "
              f"queue = from the time stamp to the program's receipt; goal = minimal + {PERIOD_MS:g} ms")
        print(f"  {'row':<40} {'program':>20} {'queue':>6} {'minimal':>20} {'goal':>6}  held")
        minimal = runs["minimal"]
        for name, *_, baseline in PROGRAM_ROWS + ((RESIZE_ROW, None, None, None, None, RESIZE_ROW),):
            got = median(runs["program"].get(name, []))
            queue = median(runs["program"].get(name, []), 1)
            base = median(minimal.get(baseline, []))
            # No frame within 5 s: nothing needed drawing (a compositor kept
            # the picture), or, for the resize, not measured there.
            text = f"{got[0]:7.1f} ({got[1]:.1f}-{got[2]:.1f}) {got[3]}" if got else "no frame"
            base_text = f"{base[0]:7.1f} ({base[1]:.1f}-{base[2]:.1f}) {base[3]}" if base else "-"
            goal = base[0] + PERIOD_MS if base else None
            held = "-" if not (got and goal) else ("yes" if got[0] <= goal else "NO")
            print(f"  {name:<40} {text:>20} {queue[0] if queue else 0:6.1f} {base_text:>20} "
                  f"{goal if goal else 0:6.1f}  {held}")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
