"""Drives a built X11 program from outside, on a private Xvfb.

Standard library only. The X work is done by the usual command-line tools
(xdotool, xwininfo, xprop, ImageMagick's import) plus our small xsendclose,
which plays the part of a window manager's close button.

    with harness.Session(harness.binary_or_skip()) as s:
        w = s.wait_for_window("Gyrolith")
        shot = s.screenshot(window=w)
        s.close(w)
        assert s.wait_exit(10) == 0

Regions are (x, y, width, height) tuples in window pixels.
"""

import hashlib
import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SCREEN = "1280x1024x24"
SANITIZER_REPORT = re.compile(r"ERROR: (?:Address|Leak|Undefined)Sanitizer|: runtime error: ")
class HarnessError(RuntimeError):
    pass


def wait_until(predicate, timeout=5):
    """Polls predicate until it holds or timeout seconds pass; its last answer."""
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def binary_or_skip():
    """The program under test from GYROLITH_BINARY, or skip the calling test."""
    path = os.environ.get("GYROLITH_BINARY")
    if not path:
        raise unittest.SkipTest("GYROLITH_BINARY is not set")
    if not os.access(path, os.X_OK):
        raise unittest.SkipTest(f"GYROLITH_BINARY={path} is not an executable")
    return path


def source_dir():
    return os.environ.get("GYROLITH_SOURCE_DIR") or os.path.dirname(os.path.dirname(HERE))


def required_tool(name):
    """The path of a command-line tool a test needs; its absence is a failure
    that names it (tools/install-deps installs them all), never a skip."""
    path = shutil.which(name)
    if not path:
        raise AssertionError(f"{name} is not installed (tools/install-deps installs it)")
    return path


# Permission checks mean nothing to root, who reads and writes whatever the
# modes say. Run as root (as CI does), the program under such a check runs as
# this unprivileged user instead, as a user would meet it.
UNPRIVILEGED_USER, UNPRIVILEGED_GROUP = "nobody", "nogroup"


def as_unprivileged(session):
    """The command prefix that runs a program as an unprivileged user ([]
    when the tests already run as one), after handing the session's folders
    to that user so the program can use them as its own."""
    if os.geteuid() != 0:
        return []
    uid, gid = _unprivileged_ids()
    for root, dirs, files in os.walk(session.workdir):
        for name in [root, *(os.path.join(root, n) for n in dirs + files)]:
            os.lchown(name, uid, gid)
    # HOME too: the toolkit's and fontconfig's caches go under it.
    return [*_unprivileged_prefix(), "env", f"HOME={session.workdir}"]


def _unprivileged_ids():
    import grp
    import pwd
    return pwd.getpwnam(UNPRIVILEGED_USER).pw_uid, grp.getgrnam(UNPRIVILEGED_GROUP).gr_gid


def _unprivileged_prefix():
    uid, gid = _unprivileged_ids()
    return [required_tool("setpriv"), f"--reuid={uid}", f"--regid={gid}", "--clear-groups", "--"]


def _unprivileged_can(test, path):
    return subprocess.run([*_unprivileged_prefix(), "test", test, path],
                          stdin=subprocess.DEVNULL, capture_output=True).returncode == 0


_reachable_copies = {}


def unprivileged_program(binary):
    """The program as the unprivileged user can run it, and what its
    environment then needs: (path, env). Where that user cannot reach the
    built binary (a clone under root's home, which is 0700), a copy of it
    goes into a private folder of its own (0755, gone when the tests end),
    with the sanitizer suppressions that LSAN_OPTIONS names, and the harness
    says so in one line. The binary links only system libraries."""
    if os.geteuid() != 0 or _unprivileged_can("-x", binary):
        return binary, {}
    if binary not in _reachable_copies:
        import atexit
        folder = tempfile.mkdtemp(prefix="gyrolith-e2e-program-")
        atexit.register(shutil.rmtree, folder, True)
        os.chmod(folder, 0o755)
        copy = os.path.join(folder, os.path.basename(binary))
        shutil.copyfile(binary, copy)
        os.chmod(copy, 0o755)
        env = {}
        options = os.environ.get("LSAN_OPTIONS", "")
        suppressions = re.search(r"(?:^|:)suppressions=([^:]+)", options)
        if suppressions and not _unprivileged_can("-r", suppressions.group(1)):
            kept = os.path.join(folder, os.path.basename(suppressions.group(1)))
            shutil.copyfile(suppressions.group(1), kept)
            os.chmod(kept, 0o644)
            env["LSAN_OPTIONS"] = options.replace("suppressions=" + suppressions.group(1), "suppressions=" + kept)
        print(f"harness: {UNPRIVILEGED_USER} cannot reach {binary}; it runs a copy in {folder}",
              file=sys.stderr, flush=True)
        _reachable_copies[binary] = copy, env
    return _reachable_copies[binary]


def tool_path(name):
    """Path of one of our C helpers (xsendclose, xtestwin, xclipboard).

    CTest hands in the CMake-built ones via GYROLITH_<NAME>; otherwise the
    source is compiled once into a per-user cache keyed by its content, so
    parallel runs and edits to the source both stay safe."""
    given = os.environ.get("GYROLITH_" + name.upper())
    if given:
        if not os.access(given, os.X_OK):
            raise HarnessError(f"GYROLITH_{name.upper()}={given} is not an executable")
        return given
    source = os.path.join(HERE, name + ".c")
    with open(source, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:16]
    cache = os.path.join(tempfile.gettempdir(), f"gyrolith-e2e-tools-{os.getuid()}")
    os.makedirs(cache, exist_ok=True)
    target = os.path.join(cache, f"{name}-{digest}")
    if not os.access(target, os.X_OK):
        partial = f"{target}.{os.getpid()}.tmp"
        result = subprocess.run(["cc", "-O2", "-o", partial, source, "-lX11"],
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise HarnessError(f"building {name} failed:\n{result.stderr}")
        os.replace(partial, target)
    return target


# --- images ----------------------------------------------------------------

class Image:
    """Raw 8-bit RGB pixels, rows top to bottom."""

    def __init__(self, width, height, rgb, alpha=None):
        if len(rgb) != width * height * 3:
            raise ValueError("pixel data does not match the size")
        self.width, self.height, self.rgb, self.alpha = width, height, bytes(rgb), alpha

    @property
    def size(self):
        return self.width, self.height

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, region):
        x, y, w, h = _clip(region, self)
        rows = [self.rgb[((y + r) * self.width + x) * 3:((y + r) * self.width + x + w) * 3]
                for r in range(h)]
        return Image(w, h, b"".join(rows))

    def pixels(self, region=None):
        """Iterates (r, g, b) over the image or a region of it."""
        data = self.crop(region).rgb if region else self.rgb
        return zip(data[0::3], data[1::3], data[2::3])

    def to_ppm(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb

    def save_png(self, path):
        _run(["convert", "ppm:-", "png:" + path], input=self.to_ppm())
        return path

    @classmethod
    def load(cls, path):
        """Any image ImageMagick reads (PNG, BMP, ICO, ...), first frame."""
        return parse_ppm(_run(["convert", path + "[0]", "-depth", "8", "ppm:-"]).stdout)


def parse_ppm(data):
    """Parses binary PPM (P6), as ImageMagick writes it, into an Image."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6":
        raise HarnessError(f"not a binary PPM: {fields[0]!r}")
    width, height, maxval = int(fields[1]), int(fields[2]), int(fields[3])
    body = data[pos + 1:]
    if maxval < 256:
        rgb = body[:width * height * 3]
        if maxval != 255:
            rgb = bytes(v * 255 // maxval for v in rgb)
    else:
        rgb = bytes(((body[i] << 8) | body[i + 1]) * 255 // maxval
                    for i in range(0, width * height * 6, 2))
    return Image(width, height, rgb)


def _clip(region, image):
    if region is None:
        return 0, 0, image.width, image.height
    x, y, w, h = region
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(image.width, x + w), min(image.height, y + h)
    return x0, y0, max(0, x1 - x0), max(0, y1 - y0)


def differs(a, b, region=None, tolerance=0):
    """True when some pixel in the region differs by more than tolerance in a
    channel, or the images have different sizes."""
    if a.size != b.size:
        return True
    return any(abs(p - q) > tolerance
               for pa, pb in zip(a.pixels(region), b.pixels(region))
               for p, q in zip(pa, pb))


def count_non_black(image, region=None, threshold=0):
    """Pixels with some channel above threshold."""
    return sum(1 for p in image.pixels(region) if max(p) > threshold)


def is_black(image, region=None):
    """True when every pixel is (0, 0, 0); fast enough to poll whole windows."""
    data = image.crop(region).rgb if region else image.rgb
    return data.count(0) == len(data)


def count_colour(image, colour, region=None, tolerance=0):
    """Pixels within tolerance (per channel) of an (r, g, b) colour."""
    return sum(1 for p in image.pixels(region)
               if all(abs(c - k) <= tolerance for c, k in zip(p, colour)))


def is_uniform(image, region=None):
    it = image.pixels(region)
    first = next(it, None)
    return all(p == first for p in it)


def toolbar_buttons_in(shot, view_top):
    """The regions of the toolbar's button images, left to right, in an
    image of the frame's client area whose view starts at row view_top.
    The toolbar is the band of rows just above the view where something
    stands out from the row's own background (the style's vertical
    gradient, read at the right end of the row); in it, inked columns
    closer than 3 pixels belong to one button. The grip's dots (2 by 2, a
    pixel apart) are no button: a button's image has a column with at least
    3 inked pixels one above the other."""

    def inked(y):
        background = shot.pixel(shot.width - 1, y)
        return [shot.pixel(x, y) != background for x in range(shot.width)]

    y = view_top - 1
    while y >= 0 and not any(inked(y)):
        y -= 1
    bottom, rows = y + 1, []
    while y >= 0 and any(row := inked(y)):
        rows.append(row)
        y -= 1
    top = y + 1
    columns = [any(row[x] for row in rows) for x in range(shot.width)]

    def solid(x0, x1):
        for x in range(x0, x1):
            inked = "".join("#" if row[x] else "." for row in rows)
            if "###" in inked:
                return True
        return False

    runs, x = [], 0
    while x < shot.width:
        if not columns[x]:
            x += 1
            continue
        start = x
        while x < shot.width and any(columns[x:x + 3]):
            x += 1
        while not columns[x - 1]:
            x -= 1
        if solid(start, x):
            runs.append((start, top, x - start, bottom - top))
    return runs


# --- the profile -------------------------------------------------------------

# The section the program adds at the end of its profile when its frame
# closes, where there was none: its own entries only, after a blank line.
_PLACEMENT_AT_END = re.compile(
    rb"(?:(?<=\n)|\A)(?:\r?\n)?\[Placement\](\r?\n)"
    rb"(?:(?:X|Y|Width|Height|Maximized|ToolBarDock|ToolBarX|ToolBarY)=[-\w]+\1)+\Z")


def without_placement(data):
    """The profile's bytes as the program wrote them, without the [Placement]
    section it puts at the end for its frame when it closes, nor the blank
    line it puts before it; so that the rest can be compared byte for byte.
    A profile without that section there is an error."""
    match = _PLACEMENT_AT_END.search(data)
    if not match:
        raise HarnessError(f"the profile does not end in the frame's [Placement] section: {data[-300:]!r}")
    return data[:match.start()]


# --- X session -------------------------------------------------------------

def _run(cmd, env=None, input=None, timeout=30, check=True):
    result = subprocess.run(cmd, env=env, input=input, capture_output=True, timeout=timeout)
    if check and result.returncode != 0:
        raise HarnessError(f"{' '.join(cmd)} exited {result.returncode}: "
                           f"{result.stderr.decode(errors='replace').strip()}")
    return result


def _ere_escape(text):
    """Escapes a literal for the POSIX extended regexes xdotool takes."""
    return re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", text)


def start_xvfb(screen=DEFAULT_SCREEN, timeout=30, extra_args=()):
    """Starts Xvfb on a display it chooses itself; returns (process, ':N').

    extra_args come last, so "-extension", "GLX" takes OpenGL away."""
    read_fd, write_fd = os.pipe()
    # -br: a black root, so an unpainted window reads back as black rather
    # than the stipple, and "first frame drawn" can be told from "nothing".
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen,
         "-nolisten", "tcp", "+extension", "GLX", "-br", "-noreset", *extra_args],
        pass_fds=(write_fd,), stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
    os.close(write_fd)
    data, deadline = b"", time.monotonic() + timeout
    try:
        while not data.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            ready = select.select([read_fd], [], [], max(0, remaining))[0] if remaining > 0 else []
            if not ready:
                raise HarnessError("Xvfb did not report a display in time")
            chunk = os.read(read_fd, 64)
            if not chunk:
                err = process.stderr.read().decode(errors="replace") if process.poll() is not None else ""
                raise HarnessError(f"Xvfb exited before it was ready: {err}")
            data += chunk
    except BaseException:
        _stop(process)
        raise
    finally:
        os.close(read_fd)
    # Drain Xvfb's chatter so a full pipe can never stall the server.
    process.stderr.close()
    return process, ":" + data.decode().strip()


def _stop(process, grace=5):
    if process is None or process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


def message_box_text(session, box):
    """The text of a message box on X11. Its label is selectable with the
    mouse: a triple click selects the whole paragraph, which X puts in the
    PRIMARY selection."""
    _, _, width, height = session.window_geometry(box)
    # A slow program (a sanitized build, a loaded machine) may see quick clicks
    # as separate ones: try again with longer pauses.
    for delay in (60, 150, 300):
        for y in range(8, max(9, height - 30), 6):
            session.xdotool("mousemove", "--sync", "--window", box, min(120, width // 2), y,
                            "click", "--repeat", 3, "--delay", delay, 1)
            time.sleep(0.1 + delay / 1000)
            text = session.run(tool_path("xclipboard"), check=False)
            if text:
                return text
    return ""


class _SilentListener:
    """Takes connections and never says a word, holding each open until it is
    closed. Use as a context manager."""

    def _listen(self, listener):
        import threading
        listener.listen(8)
        listener.settimeout(0.2)
        self._listener, self._held, self._stop = listener, [], threading.Event()

        def hold():
            while not self._stop.is_set():
                try:
                    self._held.append(listener.accept()[0])
                except OSError:
                    pass

        self._thread = threading.Thread(target=hold, daemon=True)
        self._thread.start()

    def connections(self):
        return len(self._held)

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()
        for connection in self._held:
            connection.close()
        self._listener.close()
        return False


class SilentXDisplay(_SilentListener):
    """An X display that takes connections and never answers: a TCP listener
    on 127.0.0.1 at the port of display N (6000 + N). .name is the display's
    name ("127.0.0.1:N")."""

    def __enter__(self):
        import socket
        for number in range(150, 400):
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            try:
                listener.bind(("127.0.0.1", 6000 + number))
            except OSError:
                listener.close()
                continue
            break
        else:
            raise HarnessError("no free port for a silent X display")
        self.name = f"127.0.0.1:{number}"
        self._listen(listener)
        return self


class SilentWaylandDisplay(_SilentListener):
    """A Wayland compositor that takes connections and never answers: a Unix
    socket named .name in the runtime folder given."""

    def __init__(self, runtime_dir, name="wayland-silent"):
        self.path, self.name = os.path.join(runtime_dir, name), name

    def __enter__(self):
        import socket
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(self.path)
        self._listen(listener)
        return self


# --- window manager --------------------------------------------------------

OPENBOX_SYSTEM_RC = "/etc/xdg/openbox/rc.xml"


def openbox_config(workdir):
    """Writes a private openbox configuration under workdir and returns its
    path: the system's default bindings (click to focus, the title bar's
    buttons, the client menu), one desktop, new windows focused."""
    if not os.path.exists(OPENBOX_SYSTEM_RC):
        raise HarnessError(f"{OPENBOX_SYSTEM_RC} is missing: install openbox (tools/install-deps)")
    with open(OPENBOX_SYSTEM_RC, encoding="utf-8") as f:
        rc = f.read()
    rc = re.sub(r"<number>\d+</number>", "<number>1</number>", rc, count=1)
    rc = re.sub(r"<focusNew>\w+</focusNew>", "<focusNew>yes</focusNew>", rc)
    rc = re.sub(r"<followMouse>\w+</followMouse>", "<followMouse>no</followMouse>", rc)
    folder = os.path.join(workdir, "openbox")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "rc.xml")
    with open(path, "w", encoding="utf-8") as f:
        f.write(rc)
    return path


def window_manager_name(env):
    """The _NET_WM_NAME of the running EWMH window manager, None if none."""
    root = _run(["xprop", "-root", "-notype", "_NET_SUPPORTING_WM_CHECK"], env=env, check=False)
    match = re.search(r"window id # (0x[0-9a-f]+)", root.stdout.decode(errors="replace"))
    if not match:
        return None
    name = _run(["xprop", "-id", match.group(1), "-notype", "_NET_WM_NAME"], env=env, check=False)
    found = re.search(r'= "(.*)"', name.stdout.decode(errors="replace"))
    return found.group(1) if found else None


def start_openbox(display, workdir, timeout=20):
    """Starts openbox on the display with a private configuration (no user
    file is read: its XDG folders point into workdir) and waits until it
    manages windows; returns the process."""
    openbox = required_tool("openbox")
    config = openbox_config(workdir)
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    home = os.path.join(workdir, "openbox")
    env.update(DISPLAY=display, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home, XDG_CACHE_HOME=home,
               XDG_CONFIG_DIRS="/etc/xdg", HOME=home)
    # openbox runs the --startup command once it has set itself up and
    # managed the windows already there.
    ready = os.path.join(workdir, "openbox.ready")
    log = open(os.path.join(workdir, "openbox.log"), "wb")
    process = subprocess.Popen([openbox, "--sm-disable", "--config-file", config,
                                "--startup", f"touch {shlex.quote(ready)}"],
                               env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                               start_new_session=True)
    log.close()
    deadline = time.monotonic() + timeout
    while not os.path.exists(ready) or window_manager_name(env) != "Openbox":
        if process.poll() is not None:
            with open(os.path.join(workdir, "openbox.log"), errors="replace") as f:
                raise HarnessError(f"openbox exited ({process.returncode}): {f.read()}")
        if time.monotonic() > deadline:
            _stop(process)
            raise HarnessError(f"openbox did not take the display within {timeout} s")
        time.sleep(0.05)
    return process


def _wait_for_exit(process, timeout, who):
    try:
        return process.wait(timeout)
    except subprocess.TimeoutExpired:
        raise HarnessError(f"{who} did not exit within {timeout} s") from None


def _fail_on_sanitizer_report(stderr, who):
    """A sanitized build reports memory errors and leaks on stderr; one is a
    failure whatever the exit status the test expects."""
    report = SANITIZER_REPORT.search(stderr)
    if report:
        raise HarnessError(f"sanitizer report from {who}:\n" + stderr[report.start():])


class Instance:
    """One of several runs of the program at the same time on a session's
    display (Session.start_instance), for tests of instances that share a
    profile. Its main window is told from the others' by the process id the
    toolkit puts on it; its stderr is checked for sanitizer reports as the
    session's program's is."""

    def __init__(self, session, binary, args, env, number):
        self.session = session
        self.window = None
        self.stderr = ""
        self._err_file = os.path.join(session.workdir, f"instance-stderr.{number}")
        with open(self._err_file, "wb") as err:
            self.process = subprocess.Popen([binary, *args], env=env, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=err, start_new_session=True)

    def wait_for_window(self, name, timeout=20):
        """Waits for this instance's main window titled name; returns its id."""
        deadline = time.monotonic() + timeout
        while True:
            for window in self.session.find_windows(name):
                if (not self.session.is_transient(window)
                        and self.session.window_cardinals(window, "_NET_WM_PID") == [self.process.pid]):
                    self.window = window
                    return window
            if self.process.poll() is not None:
                self._collect_output()
                raise HarnessError(f"instance {self.process.pid} exited ({self.process.returncode}) "
                                   f"before showing '{name}':\n{self.stderr}")
            if time.monotonic() > deadline:
                raise HarnessError(f"no window '{name}' of instance {self.process.pid} within {timeout} s")
            time.sleep(0.05)

    def close(self):
        self.session.close(self.window)

    def stop(self):
        """Ends the instance if it still runs (a test that failed half way)."""
        _stop(self.process)

    def wait_exit(self, timeout=15):
        """The instance's exit status (negative: killed by that signal)."""
        status = _wait_for_exit(self.process, timeout, f"instance {self.process.pid}")
        self._collect_output()
        return status

    def _collect_output(self):
        with open(self._err_file, "rb") as f:
            self.stderr = f.read().decode(errors="replace")
        _fail_on_sanitizer_report(self.stderr, f"instance {self.process.pid}")


class Session:
    """A private Xvfb, an isolated XDG_CONFIG_HOME and, optionally, the
    program under test. Use as a context manager.

    binary/args/env: the program to start on entry (None: start nothing yet;
    call launch() later, for instance to run it a second time against the
    same config_dir). After the program exits, stdout/stderr hold its output.
    xvfb_args: more Xvfb arguments (see start_xvfb).
    window_manager: run openbox on the Xvfb (see start_openbox), so that
    windows are decorated, placed and activated as on a desktop.
    """

    def __init__(self, binary=None, args=(), env=None, screen=DEFAULT_SCREEN, xvfb_args=(),
                 window_manager=False):
        self.binary, self.args, self.extra_env, self.screen = binary, list(args), dict(env or {}), screen
        self.xvfb_args = list(xvfb_args)
        self.window_manager = window_manager
        self.wm = None
        self.xvfb = None
        self.display = None
        self.process = None
        self.window = None
        self.workdir = None
        self.config_dir = None
        self._out_files = None
        self._runs = 0
        self.instances = []
        self.stdout = self.stderr = ""

    # lifetime

    WORKDIR_PREFIX = "gyrolith-e2e-"

    def __enter__(self):
        try:
            self.workdir = tempfile.mkdtemp(prefix=self.WORKDIR_PREFIX)
            self.config_dir = os.path.join(self.workdir, "config")
            self.runtime_dir = os.path.join(self.workdir, "runtime")
            os.makedirs(self.config_dir)
            os.makedirs(self.runtime_dir, mode=0o700)
            os.chmod(self.runtime_dir, 0o700)
            self._start_servers()
            if self.binary:
                self.launch()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start_servers(self):
        """The display server, and what else runs beside it, for the program."""
        self.xvfb, self.display = start_xvfb(self.screen, extra_args=self.xvfb_args)
        if self.window_manager:
            self.wm = start_openbox(self.display, self.workdir)

    def _stop_servers(self):
        _stop(self.wm)
        self.wm = None
        _stop(self.xvfb)
        self.xvfb = None

    def __exit__(self, *exc):
        report = None
        for instance in self.instances:
            instance.stop()
        if self.process is not None:
            _stop(self.process)
            try:
                self._collect_output()
            except HarnessError as error:
                report = error
        self._stop_servers()
        if self.workdir and not os.environ.get("GYROLITH_E2E_KEEP"):
            shutil.rmtree(self.workdir, ignore_errors=True)
        if report and exc[0] is None:
            raise report
        return False

    @property
    def env(self):
        """Environment for anything that talks to this session's display."""
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER"):
            env.pop(name, None)
        env.update(DISPLAY=self.display, XDG_CONFIG_HOME=self.config_dir,
                   XDG_RUNTIME_DIR=self.runtime_dir, QT_QPA_PLATFORM="xcb")
        return env

    def launch(self, binary=None, args=None, env=None):
        """Starts the program (again); the previous run must have exited."""
        if self.process is not None and self.process.poll() is None:
            raise HarnessError("the program is still running")
        binary = binary or self.binary
        args = self.args if args is None else list(args)
        run_env = self.env
        run_env.update(self.extra_env)
        run_env.update(env or {})
        self.window = None
        self.stdout = self.stderr = ""
        self._runs += 1
        self._out_files = (os.path.join(self.workdir, f"stdout.{self._runs}"),
                           os.path.join(self.workdir, f"stderr.{self._runs}"))
        with open(self._out_files[0], "wb") as out, open(self._out_files[1], "wb") as err:
            self.process = subprocess.Popen([binary, *args], env=run_env, stdin=subprocess.DEVNULL,
                                            stdout=out, stderr=err, start_new_session=True)
        return self.process

    def start_instance(self, binary=None, args=(), env=None):
        """Starts one more run of the program beside the others on this display
        (see Instance); the session stops what still runs when it ends."""
        run_env = self.env
        run_env.update(self.extra_env)
        run_env.update(env or {})
        instance = Instance(self, binary or self.binary, args, run_env, len(self.instances))
        self.instances.append(instance)
        return instance

    def launch_unprivileged(self, binary=None, args=None, env=None):
        """launch() as an unprivileged user when the tests run as root, so
        that file modes hold for the program as they do for a user; the
        program is one that user can reach (unprivileged_program)."""
        prefix = as_unprivileged(self)
        if not prefix:
            return self.launch(binary, args, env)
        program, extra = unprivileged_program(binary or self.binary)
        args = self.args if args is None else list(args)
        return self.launch(prefix[0], [*prefix[1:], program, *args], {**extra, **(env or {})})

    def wait_exit(self, timeout=10):
        """The program's exit status (negative: killed by that signal)."""
        status = _wait_for_exit(self.process, timeout, "the program")
        self._collect_output()
        return status

    def output(self):
        """(stdout, stderr) so far, while the program runs or after."""
        if not self._out_files:
            return "", ""
        texts = []
        for path in self._out_files:
            with open(path, "rb") as f:
                texts.append(f.read().decode(errors="replace"))
        return tuple(texts)

    def _collect_output(self):
        self.stdout, self.stderr = self.output()
        _fail_on_sanitizer_report(self.stderr, "the program")

    # running X tools

    def run(self, *cmd, input=None, timeout=30, check=True):
        """Runs a command against this display; returns its stdout as text."""
        return _run(list(cmd), env=self.env, input=input, timeout=timeout, check=check).stdout.decode()

    def xdotool(self, *args, timeout=30):
        return self.run("xdotool", *map(str, args), timeout=timeout)

    # windows

    def find_windows(self, name, toplevel=True):
        """Mapped windows whose title is exactly name (top-level only by default)."""
        out = self.run("xdotool", "search", "--onlyvisible", "--name", f"^{_ere_escape(name)}$",
                       check=False)
        windows = [int(w) for w in out.split()]
        if toplevel:
            windows = [w for w in windows if self._is_toplevel(w)]
        return windows

    def top_level_ids(self):
        """Ids of the root window's children, mapped or not."""
        out = self.run("xwininfo", "-root", "-children")
        return {int(m.split()[0], 16) for m in out.splitlines() if m.strip().startswith("0x")}

    def _is_toplevel(self, window):
        info = self.run("xwininfo", "-children", "-id", str(window), check=False)
        if re.search(r"^\s*Parent window id: \S+ \(the root window\)", info, re.M):
            return True
        # A window manager reparents top-levels into its frames and marks
        # the clients it manages with WM_STATE.
        return self.wm is not None and self._is_managed(window)

    def _is_managed(self, window):
        out = self.run("xprop", "-id", str(window), "WM_STATE", check=False)
        return "window state:" in out

    def is_transient(self, window):
        return self.window_property(window, "WM_TRANSIENT_FOR") is not None

    def wait_for_window(self, name, timeout=20, transient=False):
        """Waits for a mapped top-level window titled name; returns its id.

        transient=False picks the main window (no WM_TRANSIENT_FOR), True a
        dialog or message box, None either. The program exiting first is an
        error that carries its stderr."""
        deadline = time.monotonic() + timeout
        while True:
            candidates = [w for w in self.find_windows(name)
                          if transient is None or self.is_transient(w) == transient]
            if candidates:
                window = candidates[0]
                if transient is False:
                    self.window = window
                return window
            if self.process is not None and self.process.poll() is not None:
                self._collect_output()
                raise HarnessError(f"the program exited ({self.process.returncode}) before "
                                   f"showing '{name}':\n{self.stderr}")
            if time.monotonic() > deadline:
                raise HarnessError(f"no window '{name}' within {timeout} s\n{self._windows_named(name)}"
                                   f"{self.hang_report()}")
            time.sleep(0.05)

    def _windows_named(self, name):
        """Every window titled name, mapped or not, with its map state, and
        whether the window manager still runs: why none was found."""
        out = self.run("xdotool", "search", "--name", f"^{_ere_escape(name)}$", check=False)
        lines = []
        for window in out.split():
            info = self.run("xwininfo", "-id", window, check=False)
            state = re.search(r"Map State:\s*(\S+)", info)
            lines.append(f"window {window} titled '{name}': {state.group(1) if state else 'gone'}")
        if not lines:
            lines.append(f"no window titled '{name}', mapped or not")
        if self.wm is not None:
            lines.append("the window manager " + ("runs" if self.wm.poll() is None
                                                   else f"exited ({self.wm.returncode})"))
        return "\n".join(lines) + "\n"

    def hang_report(self):
        """What the running program and its children are doing: their states,
        stderr so far and every thread's stack, for a test that gave up
        waiting on it."""
        if self.process is None or self.process.poll() is not None:
            return "the program is not running"
        pids = [self.process.pid]
        for pid in pids:  # grows with each child found
            children = _run(["ps", "-o", "pid=", "--ppid", str(pid)], check=False).stdout.split()
            pids.extend(int(child) for child in children)
        lines = [_run(["ps", "-o", "pid,ppid,stat,wchan:24,args", "-p", ",".join(map(str, pids))],
                      check=False).stdout.decode()]
        lines.append("stderr so far:\n" + self.output()[1])
        gdb = shutil.which("gdb")
        if not gdb:
            lines.append("no stacks: gdb is not installed (tools/install-deps installs it)")
            return "\n".join(lines)
        for pid in pids:
            try:
                stacks = _run([gdb, "-p", str(pid), "-batch", "-nx", "-ex", "thread apply all bt 30"],
                              timeout=120, check=False).stdout.decode(errors="replace")
            except subprocess.TimeoutExpired:
                stacks = "#? gdb gave no stacks within 120 s"
            lines.append(f"stacks of {pid}:\n" + "\n".join(
                line for line in stacks.splitlines() if line.startswith(("#", "Thread"))))
        return "\n".join(lines)

    def window_geometry(self, window):
        """(x, y, width, height) of the window, x and y relative to the root."""
        info = self.run("xwininfo", "-id", str(window))
        field = lambda label: int(re.search(rf"{label}:\s*(-?\d+)", info).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def child_windows(self, window):
        """Ids of every mapped descendant of the window."""
        info = self.run("xwininfo", "-tree", "-id", str(window))
        ids = [int(m, 16) for m in re.findall(r"^\s+(0x[0-9a-f]+) ", info, re.M)]
        return [w for w in ids if w != window and self._is_viewable(w)]

    def _is_viewable(self, window):
        info = self.run("xwininfo", "-id", str(window), check=False)
        return "IsViewable" in info

    def window_property(self, window, name):
        """The property's value as xprop prints it after '=', None if unset."""
        out = self.run("xprop", "-id", str(window), "-notype", name)
        line = out.strip()
        if line.endswith("not found.") or "no such atom" in line:
            return None
        value = line.split("=", 1)[1] if "=" in line else line.split(":", 1)[-1]
        return value.strip()

    def window_cardinals(self, window, name):
        """A 32-bit numeric property as a list of ints, None if unset. Read
        whole: xprop stops at 250000 bytes unless told otherwise, less than a
        window icon with a 256 by 256 image takes."""
        out = self.run("xprop", "-id", str(window), "-len", str(1 << 26), "-notype", "-f", name, "32c", "=$0+\\n",
                       name)
        if "=" not in out:
            return None
        return [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]

    def window_icons(self, window):
        """The _NET_WM_ICON images (RGB, with .alpha bytes), largest first."""
        values = self.window_cardinals(window, "_NET_WM_ICON") or []
        icons, i = [], 0
        while i + 2 <= len(values):
            w, h = values[i], values[i + 1]
            argb = values[i + 2:i + 2 + w * h]
            if len(argb) != w * h:
                raise HarnessError("truncated _NET_WM_ICON")
            rgb = bytes(c for v in argb for c in ((v >> 16) & 255, (v >> 8) & 255, v & 255))
            icons.append(Image(w, h, rgb, alpha=bytes((v >> 24) & 255 for v in argb)))
            i += 2 + w * h
        return sorted(icons, key=lambda im: -im.width * im.height)

    # input

    def focus(self, window):
        self.xdotool("windowfocus", window)

    def key(self, *keys, window=None):
        """Presses keys in xdotool names ("ctrl+n", "Escape", "F1").

        With a window, it gets the input focus first; the keys always go
        through XTEST, as real ones, because toolkits may ignore the
        synthetic events of `xdotool key --window`."""
        args = ["windowfocus", window] if window is not None else []
        self.xdotool(*args, "key", "--delay", "30", *keys)

    def type(self, text, window=None):
        args = ["windowfocus", window] if window is not None else []
        self.xdotool(*args, "type", "--delay", "20", "--", text)

    def click(self, x, y, window=None, button=1):
        """Clicks at (x, y) relative to the window (to the screen without one)."""
        if window is None:
            self.move_pointer(x, y)
            self.xdotool("click", button)
            return
        self.xdotool("mousemove", "--sync", "--window", window, x, y, "click", button)

    def move_pointer(self, x, y):
        """Moves the pointer to (x, y) on the screen and waits until it is
        there. xdotool's --sync waits for the pointer to move, 15 s in vain
        when it is there already (where a drag ended, say)."""
        here = dict(item.split("=", 1) for item in self.xdotool("getmouselocation", "--shell").split())
        if (int(here["X"]), int(here["Y"])) != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def close(self, window=None):
        """Asks the window (default: the main window) to close with
        WM_DELETE_WINDOW, as a window manager's close button does."""
        window = window if window is not None else self.window
        if window is None:
            raise HarnessError("no window to close")
        result = _run([tool_path("xsendclose"), str(window)], env=self.env, check=False)
        if result.returncode != 0:
            raise HarnessError(f"xsendclose {window} exited {result.returncode}: "
                               f"{result.stderr.decode(errors='replace').strip()}")

    # pixels

    def screenshot(self, path=None, window=None):
        """The window's pixels, children included (the whole screen without
        one), as an Image; also saved as PNG when path is given."""
        target = str(window) if window is not None else "root"
        data = _run(["import", "-silent", "-window", target, "-depth", "8", "ppm:-"],
                    env=self.env).stdout
        image = parse_ppm(data)
        if path:
            image.save_png(path)
        return image

    def wait_for_first_frame(self, window, timeout=10):
        """Waits until the view shows something other than black; returns
        the view's region."""
        region = self.view_region(window)
        deadline = time.monotonic() + timeout
        while not count_non_black(self.screenshot(window=window), region):
            if time.monotonic() > deadline:
                raise HarnessError("the view drew no frame in %s s" % timeout)
            time.sleep(0.1)
        return region

    def toolbar_button(self, window, index, timeout=10):
        """Where to click the toolbar's button `index` (0 Start, 1 Stop,
        2 Settings): the middle of the index-th button image in the toolbar,
        the band just above the view. Just shown, the frame paints its bars
        after the view's first frame: this waits for the button to show."""
        deadline = time.monotonic() + timeout
        while index >= len(buttons := self.toolbar_buttons(window)):
            if time.monotonic() > deadline:
                raise HarnessError(f"the toolbar shows {len(buttons)} buttons, not {index + 1}: {buttons}")
            time.sleep(0.1)
        x, y, w, h = buttons[index]
        return x + w // 2, y + h // 2

    def toolbar_buttons(self, window):
        """The regions of the toolbar's button images, left to right, read
        from the window's pixels (see toolbar_buttons_in)."""
        return toolbar_buttons_in(self.screenshot(window=window), self.view_region(window)[1])

    def view_region(self, window):
        """The window-relative region of its largest mapped descendant (for
        the program, the embedded OpenGL view); the whole window if it has
        none."""
        wx, wy, ww, wh = self.window_geometry(window)
        best = (0, 0, ww, wh)
        best_area = 0
        for child in self.child_windows(window):
            cx, cy, cw, ch = self.window_geometry(child)
            if cw * ch > best_area:
                best, best_area = (cx - wx, cy - wy, cw, ch), cw * ch
        return best
