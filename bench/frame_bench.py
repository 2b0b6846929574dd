#!/usr/bin/env python3
"""What a spinning frame costs a user: the program against a bare loop that
draws the same frame with no toolkit (bench/frame/BareGlxSpin.cpp on X11,
bench/frame/BareEglSpin.cpp on Wayland), each a process of its own on a
display server of its own, both on the 15 ms tick, taking turns A B A B with
the order rotated each round.

For each run the swap probe (bench/frame/FrameProbe.c), preloaded into both,
logs every swap with the process's CPU time at it and the viewport drawn.
Over the measured seconds it gives:
  CPU per frame     the process's CPU (all threads, user and system) between
                    the first and the last swap, over the frames between;
  threads           the driver's rasterizer threads in the process;
  server per frame  the display server's CPU (/proc/PID/stat utime + stime)
                    over the same seconds, over the frames presented;
  tick              the mean interval between ticks drawn (the slope of the
                    swaps' times over their ticks), the worst gap between
                    swaps, and the ticks lost (ticks of the span no frame
                    was drawn for).

Sizes are those of the view, in device pixels. The program's frame is given
the view's size plus its bars (-qwindowgeometry) on a screen 64 pixels wider
and taller (room for the decorations the toolkit draws on Wayland), so that
the view is about the largest the screen presents. The bare loop's window
has the view's size. The program is started with the toolbar's Start (xdotool on
X11, AT-SPI on Wayland, whose headless compositor has no seat) and, wired,
with Wired set in its Settings dialog. LP_NUM_THREADS and the other driver
variables are taken out of the environment: the bare loop runs with the
driver's defaults, the program with its own choice. --threads N,M adds the
program with LP_NUM_THREADS=N (and M) to each round, for a sweep; --before
PATH another build of the program (the tree before a change). Under taskset
-c every process of a run, the display server's too, runs on those cores.

    cd build && make frame_bench && ../bench/frame_bench.py [options]
"""
import argparse
import os
import signal
import statistics
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "e2e"))
import harness  # noqa: E402
import platform_sessions  # noqa: E402

PERIOD_MS = 15.0
# Room on the screen around the program's frame, for the decorations the
# toolkit draws around it on Wayland.
MARGIN = 64
RECORD = struct.Struct("<qqii")
DRIVER_VARIABLES = ("LP_NUM_THREADS", "GALLIUM_DRIVER", "LIBGL_ALWAYS_SOFTWARE", "MESA_LOADER_DRIVER_OVERRIDE",
                    "LP_PERF", "LP_DEBUG", "GALLIUM_HUD")


def tick_seconds():
    return os.sysconf("SC_CLK_TCK")


def process_cpu_seconds(pid):
    """utime + stime of a process, from /proc/PID/stat."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick_seconds()


def rasterizer_threads(pid):
    """The driver's rasterizer threads in the process (llvmpipe names them
    llvmpipe-N)."""
    count = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                count += f.read().startswith("llvmpipe-")
        except FileNotFoundError:
            pass
    return count


def read_frames(path):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return []
    count = len(data) // RECORD.size
    return [RECORD.unpack_from(data, i * RECORD.size) for i in range(count)]


class QuietWeston(platform_sessions.WestonSession):
    """A private headless Weston (pixman) with a configuration file of its
    own: no panel over the windows. The start-up fade stays: with
    startup-animation=none, Weston 10's desktop shell takes its black curtain
    away without repainting, no frame callback ever comes, and the toolkit
    holds the view unexposed for good. The fade is over a second after the
    start, long before anything is measured."""

    def _start_weston(self):
        width, height = self.size
        config = os.path.join(self.workdir, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n\n[shell]\npanel-position=none\n")
        log = open(os.path.join(self.workdir, "weston.log"), "wb")
        with log:
            self.weston = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--use-pixman", f"--config={config}",
                 f"--socket={self.SOCKET}", f"--width={width}", f"--height={height}", "--idle-time=0"],
                env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        platform_sessions._wait_for_path(os.path.join(self.runtime_dir, self.SOCKET), self.weston, "weston")

    @property
    def server_pid(self):
        return self.weston.pid


class X11(platform_sessions.X11Session):
    @property
    def server_pid(self):
        return self.xvfb.pid


def open_session(platform, screen):
    width, height = screen
    if platform == "x11":
        return X11(screen=f"{width}x{height}x24")
    return QuietWeston(size=(width, height))


class Contestant:
    def __init__(self, name, kind, env=None, binary=None):
        self.name, self.kind, self.env, self.binary = name, kind, dict(env or {}), binary


def wait_for_size(log, size, timeout=20):
    """Waits until the last frame logged was drawn at size; (width, height)
    of the last frame either way."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        frames = read_frames(log)
        if frames:
            last = (frames[-1][2], frames[-1][3])
            if last == size and len(frames) > 10:
                return last
        time.sleep(0.05)
    return last


def start_program(session, tools, contestant, frame, wired, log):
    env = {"LD_PRELOAD": tools["probe"], "FRAME_PROBE_LOG": log, **contestant.env}
    session.launch(contestant.binary or tools["program"], args=["-qwindowgeometry", f"{frame[0]}x{frame[1]}+0+0"], env=env)
    window = session.main_window(timeout=30)
    if not harness.wait_until(lambda: read_frames(log), 20):
        raise harness.HarnessError("the program presented no frame")
    if wired:
        session.press_toolbar(window, "Settings")
        dialog = session.wait_for_dialog("Settings")
        session.toggle_wired_and_accept(dialog)
        def closed():
            try:
                return not session.dialog_open("Settings")
            except harness.HarnessError:
                return False  # the accessibility tree changed while it was read: the dialog is going
        if not harness.wait_until(closed, 10):
            raise harness.HarnessError("the Settings dialog did not close")
    session.press_toolbar(window, "Start")


def start_bare(session, tools, contestant, platform, size, wired, log):
    env = {"LD_PRELOAD": tools["probe"], "FRAME_PROBE_LOG": log, **contestant.env}
    binary = tools["bare_glx" if platform == "x11" else "bare_egl"]
    session.launch(binary, args=[str(size[0]), str(size[1]), "wired" if wired else "filled"], env=env)


def measure(contestant, tools, platform, size, bars, wired, warmup, seconds):
    """One run: a fresh display server, the contestant on it spinning; its
    figures over `seconds` after `warmup`."""
    frame = (size[0], size[1] + bars)
    with open_session(platform, (frame[0] + MARGIN, frame[1] + MARGIN)) as session:
        log = os.path.join(session.workdir, "frames.bin")
        if contestant.kind == "program":
            start_program(session, tools, contestant, frame, wired, log)
        else:
            start_bare(session, tools, contestant, platform, size, wired, log)
        drawn = wait_for_size(log, size)
        if drawn != size:
            raise harness.HarnessError(f"{contestant.name} drew at {drawn}, not {size}")
        time.sleep(warmup)
        server_before, start = process_cpu_seconds(session.server_pid), time.monotonic_ns()
        time.sleep(seconds)
        server_after, end = process_cpu_seconds(session.server_pid), time.monotonic_ns()
        if session.process.poll() is not None:
            raise harness.HarnessError(f"{contestant.name} exited ({session.process.returncode}) while measured")
        threads = rasterizer_threads(session.process.pid)
        frames = [f for f in read_frames(log) if start <= f[0] <= end]
        sizes = {(f[2], f[3]) for f in frames}
    if len(frames) < 10:
        raise harness.HarnessError(f"{contestant.name}: {len(frames)} frames in {seconds} s")
    if sizes != {size}:
        raise harness.HarnessError(f"{contestant.name} drew at {sorted(sizes)} while measured, not {size}")
    gaps = [(b[0] - a[0]) / 1e6 for a, b in zip(frames, frames[1:])]
    # Each frame's tick, counted from the first: the mean interval is the
    # slope of the frames' times over their ticks (a least-squares fit, so
    # that a late first or last frame does not pass for a longer or shorter
    # period), and a tick no frame was drawn for is lost.
    ticks = [round((f[0] - frames[0][0]) / 1e6 / PERIOD_MS) for f in frames]
    times = [(f[0] - frames[0][0]) / 1e6 for f in frames]
    period = statistics.linear_regression(ticks, times).slope
    return {
        "cpu": (frames[-1][1] - frames[0][1]) / 1e6 / (len(frames) - 1),
        "server": (server_after - server_before) * 1e3 / len(frames),
        "mean": period,
        "worst": max(gaps),
        "lost": max(0, ticks[-1] - (len(frames) - 1)),
        "frames": len(frames),
        "threads": threads,
    }


def calibrate_bars(platform, tools):
    """The height of the frame's bars (menu and tool bar) over its view, read
    from the viewport of the program's frames in a window 1024x768."""
    with open_session(platform, (1024 + MARGIN, 768 + MARGIN)) as session:
        log = os.path.join(session.workdir, "frames.bin")
        start_program(session, tools, Contestant("program", "program"), (1024, 768), False, log)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            frames = read_frames(log)
            if len(frames) > 10 and frames[-1][2] == 1024:
                return 768 - frames[-1][3]
            time.sleep(0.1)
    raise harness.HarnessError(f"{platform}: the program's view never took the window's width")


def quartiles(values):
    if len(values) < 2:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def find_tools(build, program=None):
    tools = {
        "program": program or os.path.join(build, "gyrolith"),
        "probe": os.path.join(build, "bench", "frame_probe.so"),
        "bare_glx": os.path.join(build, "bench", "frame_bare_glx"),
        "bare_egl": os.path.join(build, "bench", "frame_bare_egl"),
    }
    missing = [path for path in tools.values() if not os.path.exists(path)]
    if missing:
        sys.exit("frame_bench: missing " + ", ".join(missing) + f" (cd {build} && make frame_bench)")
    return tools


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=None, help="the build folder (default: the current one, else ../build)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=8.0, help="measured per run")
    parser.add_argument("--warmup", type=float, default=1.5, help="spinning before the measure")
    parser.add_argument("--platforms", default="x11,wayland")
    parser.add_argument("--sizes", default="640x430,1280x720,1920x1080,3840x2160")
    parser.add_argument("--styles", default="filled,wired")
    parser.add_argument("--threads", default="", help="also the program with LP_NUM_THREADS at each of these")
    parser.add_argument("--program", default=None, help="the program to measure (default: the build's), "
                        "for a tree before a change against the build's bare loop")
    parser.add_argument("--before", default=None, help="also this build of the program (a tree before a "
                        "change), as the contestant 'before'")
    parser.add_argument("--no-bare", action="store_true", help="leave the bare loop out (a sweep's ratios then "
                        "are to the first contestant)")
    args = parser.parse_args()
    # Ended from outside, the sessions still stop their servers on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    build = args.build or (os.getcwd() if os.path.exists("bench/frame_probe.so")
                           else os.path.join(os.path.dirname(HERE), "build"))
    tools = find_tools(os.path.abspath(build), args.program and os.path.abspath(args.program))
    for name in DRIVER_VARIABLES:
        os.environ.pop(name, None)

    contestants = [Contestant("program", "program")]
    for count in filter(None, args.threads.split(",")):
        contestants.append(Contestant(f"program/{count}", "program", {"LP_NUM_THREADS": count}))
    if args.before:
        contestants.append(Contestant("before", "program", binary=os.path.abspath(args.before)))
    if not args.no_bare:
        contestants.append(Contestant("bare", "bare"))
    baseline = contestants[-1]
    sizes = [tuple(int(v) for v in s.split("x")) for s in args.sizes.split(",")]
    platforms = args.platforms.split(",")
    styles = args.styles.split(",")

    print(f"frame cost, {args.rounds} rounds, order rotated, {args.seconds:g} s measured after "
          f"{args.warmup:g} s spinning, each run on a display server of its own")
    print(f"  program: {tools['program']}")
    print(f"  contestants: {', '.join(c.name for c in contestants)}; ratios to {baseline.name}")
    print(f"  cores: {len(os.sched_getaffinity(0))} of {os.cpu_count()} (affinity), "
          f"load average at start: {os.getloadavg()[0]:.1f}")
    sys.stdout.flush()
    summary = []
    for platform in platforms:
        bars = calibrate_bars(platform, tools)
        print(f"\n{platform}: the frame's bars take {bars} px; screen = view + bars")
        for size in sizes:
            for style in styles:
                wired = style == "wired"
                runs = {c.name: [] for c in contestants}
                print(f"\n{platform} {size[0]}x{size[1]} {style}")
                print(f"  {'round':>5} {'contestant':<12} {'CPU ms/frame':>12} {'server ms':>10} "
                      f"{'tick ms':>8} {'worst':>7} {'lost':>5} {'frames':>7} {'threads':>7} {'ratio':>7}")
                for round_index in range(args.rounds):
                    order = contestants[round_index % len(contestants):] + contestants[:round_index % len(contestants)]
                    got = {}
                    for contestant in order:
                        got[contestant.name] = measure(contestant, tools, platform, size, bars, wired,
                                                       args.warmup, args.seconds)
                    for contestant in contestants:
                        r = got[contestant.name]
                        r["ratio"] = r["cpu"] / got[baseline.name]["cpu"]
                        runs[contestant.name].append(r)
                        print(f"  {round_index + 1:>5} {contestant.name:<12} {r['cpu']:>12.3f} {r['server']:>10.3f} "
                              f"{r['mean']:>8.2f} {r['worst']:>7.1f} {r['lost']:>5} {r['frames']:>7} "
                              f"{r['threads']:>7} {r['ratio']:>7.3f}")
                    sys.stdout.flush()
                for contestant in contestants:
                    rs = runs[contestant.name]
                    cpu = [r["cpu"] for r in rs]
                    ratio = [r["ratio"] for r in rs]
                    row = {
                        "platform": platform, "size": f"{size[0]}x{size[1]}", "style": style,
                        "name": contestant.name,
                        "cpu": statistics.median(cpu), "cpu_q": quartiles(cpu),
                        "server": statistics.median(r["server"] for r in rs),
                        "ratio": statistics.median(ratio), "ratio_q": quartiles(ratio),
                        "mean": statistics.fmean(r["mean"] for r in rs),
                        "worst": max(r["worst"] for r in rs), "lost": sum(r["lost"] for r in rs),
                    }
                    summary.append(row)
                    print(f"  median {contestant.name:<12} CPU {row['cpu']:.3f} ms/frame "
                          f"(quartiles {row['cpu_q'][0]:.3f}-{row['cpu_q'][1]:.3f}), "
                          f"server {row['server']:.3f} ms/frame, ratio {row['ratio']:.3f} "
                          f"({row['ratio_q'][0]:.3f}-{row['ratio_q'][1]:.3f}), tick {row['mean']:.2f} ms, "
                          f"worst {row['worst']:.1f} ms, lost {row['lost']}")

    print(f"\nsummary: medians over {args.rounds} rounds; ratio = median of the per-round ratios to "
          f"{baseline.name} (quartiles); tick = mean interval, worst gap, ticks lost over all rounds")
    print(f"  {'platform':<8} {'view':<10} {'style':<7} {'contestant':<12} {'CPU ms':>7} {'server ms':>9} "
          f"{'ratio':>6} {'quartiles':>12} {'tick ms':>7} {'worst':>6} {'lost':>5}")
    for row in summary:
        print(f"  {row['platform']:<8} {row['size']:<10} {row['style']:<7} {row['name']:<12} {row['cpu']:>7.3f} "
              f"{row['server']:>9.3f} {row['ratio']:>6.3f} {row['ratio_q'][0]:>5.3f}-{row['ratio_q'][1]:<6.3f} "
              f"{row['mean']:>7.2f} {row['worst']:>6.1f} {row['lost']:>5}")


if __name__ == "__main__":
    main()
