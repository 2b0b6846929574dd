"""The program under test on either display platform, driven through one
small interface, so that a test runs unchanged on X11 and on Wayland.

    for platform in platform_sessions.PLATFORMS:
        with self.subTest(platform=platform), platform_sessions.start(platform, binary) as s:
            w = s.main_window()
            s.wait_for_first_frame(w)
            s.press_toolbar(w, "Start")
            frame = s.view_image(w)

X11 is harness.Session (a private Xvfb, input through XTEST). Wayland is
WestonSession: a private headless Weston in a runtime directory of its own,
the program started with only WAYLAND_DISPLAY set. Weston's headless backend
has no input seat, so there the program is driven through its accessibility
interface (AT-SPI, on a private session bus with its own accessibility bus),
and the screen is read with weston-screenshooter.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import harness

PLATFORMS = ("x11", "wayland")
HERE = os.path.dirname(os.path.abspath(__file__))
TOOLBAR = ("Start", "Stop", "Settings")


def start(platform, binary=None, **kwargs):
    """A session on the named platform (see PLATFORMS); a context manager."""
    if platform == "x11":
        return X11Session(binary, **kwargs)
    if platform == "wayland":
        return WestonSession(binary, **kwargs)
    raise ValueError(f"unknown platform {platform}")


def start_with_input(platform, binary=None, **kwargs):
    """A session on the named platform where the keyboard and the pointer
    are real: X11 under a window manager (openbox), or Weston nested in a
    private X server. Both take key() and click_client(); a context manager."""
    if platform == "x11":
        return X11Session(binary, window_manager=True, **kwargs)
    if platform == "wayland":
        return NestedWestonSession(binary, **kwargs)
    raise ValueError(f"unknown platform {platform}")


class AccessibleSession:
    """A private D-Bus session bus with the accessibility bus beside it, so
    that the program's accessibility tree can be read and driven over AT-SPI
    (atspi_driver.py). Mixed into a harness.Session."""

    bus = a11y = bus_address = None

    def _start_buses(self):
        socket = os.path.join(self.runtime_dir, "bus")
        self.bus_address = "unix:path=" + socket
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + self.bus_address],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        _wait_for_path(socket, self.bus, "dbus-daemon")
        # Serves the accessibility bus's address on the session bus; the
        # registry is started on that bus when the program first asks.
        self.a11y = subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=self.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        # The toolkit looks for it once, at start: it must be there first.
        deadline = time.monotonic() + 20
        while "boolean true" not in self.run(
                "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus", check=False):
            if self.a11y.poll() is not None or time.monotonic() > deadline:
                raise harness.HarnessError("the accessibility bus did not come up")
            time.sleep(0.02)

    def _stop_buses(self):
        for process in (self.a11y, self.bus):
            harness._stop(process)
        self.a11y = self.bus = None

    def bus_env(self, env):
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    # the accessibility tree

    def atspi(self, *args, check=True):
        return self.run(_system_python(), os.path.join(HERE, "atspi_driver.py"), *map(str, args),
                        check=check)

    def tree(self):
        """Every node of the program's accessibility tree (see atspi_driver.py)."""
        return json.loads(self.atspi("tree", "gyrolith") or "null") or []

    def find(self, role, name=None, under=None, timeout=20):
        """The first showing node with the role (and name), optionally inside
        the node `under`; waits for it."""
        deadline = time.monotonic() + timeout
        while True:
            for node in self.tree():
                if (node["role"] == role and (name is None or node["name"] == name) and node["showing"]
                        and (under is None or node["path"][:len(under["path"])] == under["path"])):
                    return node
            if self.process is not None and self.process.poll() is not None:
                self._collect_output()
                raise harness.HarnessError(f"the program exited ({self.process.returncode}) before "
                                           f"showing {role} '{name}':\n{self.stderr}")
            if time.monotonic() > deadline:
                raise harness.HarnessError(f"no {role} '{name}' within {timeout} s")
            time.sleep(0.1)

    def act(self, node, action):
        self.atspi("do", "gyrolith", ",".join(map(str, node["path"])), action)


class X11Session(AccessibleSession, harness.Session):
    """harness.Session with the platform-neutral calls; with accessibility,
    a session bus and accessibility bus of its own, so that the tree can be
    read as on Wayland."""

    platform = "x11"

    def __init__(self, binary=None, accessibility=False, **kwargs):
        super().__init__(binary, **kwargs)
        self.accessibility = accessibility

    def _start_servers(self):
        super()._start_servers()
        if self.accessibility:
            self._start_buses()

    def _stop_servers(self):
        self._stop_buses()
        super()._stop_servers()

    @property
    def env(self):
        env = harness.Session.env.fget(self)
        return self.bus_env(env) if self.accessibility else env

    def main_window(self, timeout=20):
        return self.wait_for_window("Gyrolith", timeout=timeout)

    def view_image(self, window):
        return self.screenshot(window=window).crop(self.view_region(window))

    def press_toolbar(self, window, name):
        self.click(*self.toolbar_button(window, TOOLBAR.index(name)), window=window)

    def wait_for_dialog(self, title, timeout=10):
        return self.wait_for_window(title, timeout=timeout, transient=None)

    def dialog_open(self, title):
        return bool(self.find_windows(title))

    def toggle_wired_and_accept(self, dialog):
        # Focus starts on OK; the tab order runs OK, Cancel, Wired. Return is OK.
        self.key("Tab", "Tab", "space", "Return", window=dialog)

    # with real input (start_with_input): places in a top-level's client area

    def client_image(self, window):
        """The frame's client area (menu bar, toolbar, view) as an Image."""
        return self.screenshot(window=window)

    def client_view_region(self, window):
        """The view's region in client_image."""
        return self.view_region(window)

    def client_origin(self, title):
        """Where the client area of the top-level titled title lies on the screen."""
        windows = self.find_windows(title)
        if not windows:
            raise harness.HarnessError(f"no window '{title}'")
        return self.window_geometry(windows[0])[:2]

    def toplevel_image(self, title):
        """The client area of the top-level titled title as an Image."""
        windows = self.find_windows(title)
        if not windows:
            raise harness.HarnessError(f"no window '{title}'")
        return self.screenshot(window=windows[0])

    def click_client(self, title, x, y):
        """Clicks at (x, y) in the client area of the top-level titled title."""
        ox, oy = self.client_origin(title)
        self.click(ox + x, oy + y)

    def toplevel_shown(self, title):
        return bool(self.find_windows(title))

    def menu_open(self):
        """Whether one of the program's popup menus shows: a window of the
        program's that the window manager does not manage, on screen. (The
        toolkit gives a menu shown again another window type.)"""
        for window in self.top_level_ids():
            info = self.run("xwininfo", "-id", str(window), check=False)
            if "IsViewable" in info and re.search(r"Override Redirect State: yes", info):
                if "gyrolith" in (self.window_property(window, "WM_CLASS") or ""):
                    return True
        return False


def _system_python():
    """The interpreter with the system's GObject bindings (python3-gi)."""
    return "/usr/bin/python3" if os.access("/usr/bin/python3", os.X_OK) else "python3"


def _wait_for_path(path, process, what, timeout=20):
    deadline = time.monotonic() + timeout
    while not os.path.exists(path):
        if process.poll() is not None:
            raise harness.HarnessError(f"{what} exited ({process.returncode}) before it was ready")
        if time.monotonic() > deadline:
            raise harness.HarnessError(f"{what} was not ready within {timeout} s")
        time.sleep(0.02)


class WestonSession(AccessibleSession, harness.Session):
    """A private headless Weston, a private D-Bus session with the
    accessibility bus, an isolated XDG_CONFIG_HOME and, optionally, the
    program under test. Use as a context manager; launch(), wait_exit(),
    output() and stdout/stderr work as in harness.Session."""

    platform = "wayland"
    SOCKET = "gyrolith-wayland"
    BACKEND = "headless-backend.so"

    def __init__(self, binary=None, args=(), env=None, size=(1280, 1024), startup_fade=False):
        super().__init__(binary, args=args, env=env)
        self.size = size
        # Weston's desktop shell fades in from black for about a second
        # after it starts; what a client shows then is dimmed on screen. Off
        # unless a test asks for it.
        self.startup_fade = startup_fade
        self.weston = None

    WORKDIR_PREFIX = "gyrolith-e2e-wayland-"

    def _start_servers(self):
        self._start_buses()
        self._start_weston()

    def _stop_servers(self):
        harness._stop(self.weston)
        self.weston = None
        self._stop_buses()

    def _start_weston(self):
        config = os.path.join(self.workdir, "weston.ini")
        with open(config, "w") as f:
            f.write("[shell]\nstartup-animation=%s\n" % ("fade" if self.startup_fade else "none"))
            f.write(self._shell_settings())
        self.weston_started = time.monotonic()
        log = open(os.path.join(self.workdir, "weston.log"), "wb")
        with log:
            self.weston = subprocess.Popen(
                self._weston_command(config), env=self._weston_env(), stdin=subprocess.DEVNULL,
                stdout=log, stderr=log, start_new_session=True)
        _wait_for_path(os.path.join(self.runtime_dir, self.SOCKET), self.weston, "weston")

    def _shell_settings(self):
        """More lines of the desktop shell's section of weston.ini."""
        return ""

    def _weston_command(self, config):
        width, height = self.size
        # --debug serves weston-screenshooter and weston-debug.
        return ["weston", f"--backend={self.BACKEND}", "--use-pixman", f"--config={config}",
                f"--socket={self.SOCKET}", f"--width={width}", f"--height={height}",
                "--idle-time=0", "--debug"]

    def _weston_env(self):
        return self.env

    @property
    def env(self):
        """Environment for anything that talks to this compositor: Wayland
        only, no X display, nothing that picks the toolkit's platform."""
        env = dict(os.environ)
        for name in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                     "XDG_SESSION_TYPE", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(name, None)
        env.update(WAYLAND_DISPLAY=self.SOCKET, XDG_RUNTIME_DIR=self.runtime_dir, XDG_CONFIG_HOME=self.config_dir)
        return self.bus_env(env)

    # the screen

    def scene_graph(self):
        return self.run("weston-debug", "scene-graph", timeout=10)

    def toplevel_views(self, title):
        """The compositor's views of the program's top-levels titled title
        (the scene graph's lines for each), the one on top first."""
        graph = self.scene_graph()
        found = []
        for match in re.finditer(re.escape(f"top-level window '{title}' of gyrolith"), graph):
            end = graph.find("View ", match.end())
            found.append(graph[match.end():end if end >= 0 else len(graph)])
        return found

    def client_rect(self, title):
        """(x, y, width, height) of the client area of the program's
        top-level titled title on the output: its opaque region, which
        leaves out the decorations the toolkit draws around it; the whole
        surface of a window that draws its caption itself (which the
        compositor has as fully opaque, or as not opaque once it was shown
        again)."""
        views = self.toplevel_views(title)
        if not views:
            raise harness.HarnessError(f"no top-level '{title}' in the scene graph:\n{self.scene_graph()}")
        view = views[0]
        corners = r"\((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)"
        opaque = re.search(r"\[opaque: " + corners, view)
        if not opaque and ("[fully opaque]" in view or "[not opaque]" in view):
            opaque = re.search(r"position: " + corners, view)
        if not opaque:
            raise harness.HarnessError(f"top-level '{title}' has no opaque region:\n{view}")
        x0, y0, x1, y1 = map(int, opaque.groups())
        return x0, y0, x1 - x0, y1 - y0

    def client_origin(self, title):
        """Where the client area of the program's top-level titled `title`
        lies on the output."""
        return self.client_rect(title)[:2]

    def screenshot(self, path=None, window=None):
        """The whole output as an Image (window is ignored: the compositor
        shows one screen); also saved as PNG when path is given."""
        shot_dir = tempfile.mkdtemp(dir=self.workdir)
        try:
            _screenshot_into(shot_dir, self.env)
            files = [f for f in os.listdir(shot_dir) if f.endswith(".png")]
            if not files:
                raise harness.HarnessError("weston-screenshooter wrote no image")
            image = harness.Image.load(os.path.join(shot_dir, files[0]))
        finally:
            shutil.rmtree(shot_dir, ignore_errors=True)
        if path:
            image.save_png(path)
        return image

    # the platform-neutral calls

    def main_window(self, timeout=20):
        self.window = self.find("frame", "Gyrolith", timeout=timeout)
        return self.window

    def view_region(self, window):
        """The view on the output: the frame's child of the animation role
        (the embedded OpenGL window), placed by the frame's client origin."""
        frame = self.find("frame", "Gyrolith")
        children = [n for n in self.tree() if n["role"] == "animation" and n["path"][:-1] == frame["path"]]
        if not children:
            raise harness.HarnessError("the frame has no view")
        x, y, w, h = max(children, key=lambda n: n["extents"][2] * n["extents"][3])["extents"]
        ox, oy = self.client_origin("Gyrolith")
        return ox + x, oy + y, w, h

    def view_image(self, window):
        return self.screenshot().crop(self.view_region(window))

    def wait_for_first_frame(self, window, timeout=10):
        """Waits until the screen shows the view's first buffer, and returns
        the view's region. Until then the frame's own background shows
        where the view will be, one even colour; the scene is a lit solid on
        black."""
        deadline = time.monotonic() + timeout
        region = self.view_region(window)
        while harness.is_uniform(self.screenshot(), region):
            if time.monotonic() > deadline:
                raise harness.HarnessError("the view drew no frame in %s s" % timeout)
            time.sleep(0.1)
            region = self.view_region(window)
        return region

    def press_toolbar(self, window, name):
        bar = self.find("tool bar", under=window)
        self.act(self.find("push button", name, under=bar), "Press")

    def wait_for_dialog(self, title, timeout=10):
        return self.find("dialog", title, timeout=timeout)

    def dialog_open(self, title):
        return any(n["role"] == "dialog" and n["name"] == title and n["showing"] for n in self.tree())

    def toggle_wired_and_accept(self, dialog):
        self.act(self.find("check box", "Wired", under=dialog), "Toggle")
        self.act(self.find("push button", "OK", under=dialog), "Press")

    def close(self, window=None):
        """Asks the program to end with SIGTERM, which it takes as its close
        box: the headless compositor has no seat to press a close box with."""
        if self.process is None or self.process.poll() is not None:
            raise harness.HarnessError("the program is not running")
        self.process.send_signal(signal.SIGTERM)


def _screenshot_into(directory, env):
    result = subprocess.run(["weston-screenshooter"], cwd=directory, env=env, capture_output=True, timeout=30)
    if result.returncode != 0:
        raise harness.HarnessError("weston-screenshooter exited %d: %s"
                                   % (result.returncode, result.stderr.decode(errors="replace").strip()))


class NestedWestonSession(WestonSession):
    """Weston nested in a private Xvfb through its X11 backend: the
    compositor's output is one X window, so keys and clicks sent to that
    window with xdotool reach the program as a seat's real input. The
    program sees only WAYLAND_DISPLAY; the buses, the scene graph and the
    screenshots are those of WestonSession.

    Weston gives the pointer to a client only once it has seen the pointer
    enter its window: the session moves the pointer out of the window and
    back in before any test input."""

    WORKDIR_PREFIX = "gyrolith-e2e-nested-"
    BACKEND = "x11-backend.so"
    # The X screen leaves room beside the output for the pointer to leave it.
    MARGIN = 40

    def __init__(self, binary=None, args=(), env=None, size=(1280, 1024)):
        super().__init__(binary, args=args, env=env, size=size)
        self.xvfb = None
        self.display = None
        self.output_window = None

    def _start_servers(self):
        width, height = self.size
        self.xvfb, self.display = harness.start_xvfb(f"{width + self.MARGIN}x{height + self.MARGIN}x24")
        self._start_buses()
        self._start_weston()
        deadline = time.monotonic() + 20
        while not self.output_window:
            children = harness._run(["xwininfo", "-root", "-children"], env=self.x_env).stdout.decode()
            found = re.findall(r"^\s+(0x[0-9a-f]+) \"Weston Compositor", children, re.M)
            self.output_window = int(found[0], 16) if found else None
            if not found and (self.weston.poll() is not None or time.monotonic() > deadline):
                raise harness.HarnessError("weston showed no output window on its X server")
            time.sleep(0.02)
        self.xdotool("windowfocus", "--sync", self.output_window)
        self.move_pointer(width + self.MARGIN // 2, height + self.MARGIN // 2)
        self.move_pointer(width // 2, height // 2)

    def _shell_settings(self):
        # The shell gives the keyboard to the window under a closing one
        # only once the closing one has faded out, most of a second later:
        # keys typed meanwhile reach no client.
        return "close-animation=none\n"

    def _weston_env(self):
        return {**self.env, "DISPLAY": self.display}

    def _stop_servers(self):
        super()._stop_servers()
        harness._stop(self.xvfb)
        self.xvfb = None

    @property
    def x_env(self):
        """Environment for the X tools that drive the compositor's window."""
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER"):
            env.pop(name, None)
        env["DISPLAY"] = self.display
        return env

    def xdotool(self, *args, timeout=30, check=True):
        return harness._run(["xdotool", *map(str, args)], env=self.x_env, timeout=timeout,
                            check=check).stdout.decode()

    # input

    def move_pointer(self, x, y):
        """Moves the pointer to (x, y) on the X screen (the output lies at its
        top left) and waits until it is there."""
        here = dict(item.split("=", 1) for item in self.xdotool("getmouselocation", "--shell").split())
        if (int(here["X"]), int(here["Y"])) != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def key(self, *keys, window=None):
        """Presses keys in xdotool names on the compositor's seat: they go to
        whichever surface it gives the keyboard (window is ignored)."""
        self.xdotool("key", "--delay", "30", *keys)

    def click(self, x, y, window=None, button=1):
        """Clicks at (x, y) on the output."""
        self.move_pointer(x, y)
        self.xdotool("click", button)

    # places in a top-level's client area, as in X11Session

    def client_image(self, window):
        return self.screenshot().crop(self.client_rect("Gyrolith"))

    def client_view_region(self, window):
        x, y, w, h = self.view_region(window)
        ox, oy, _, _ = self.client_rect("Gyrolith")
        return x - ox, y - oy, w, h

    def toolbar_buttons(self, window):
        return harness.toolbar_buttons_in(self.client_image(window), self.client_view_region(window)[1])

    def toplevel_image(self, title):
        return self.screenshot().crop(self.client_rect(title))

    def click_client(self, title, x, y):
        ox, oy, _, _ = self.client_rect(title)
        self.click(ox + x, oy + y)

    def toplevel_shown(self, title):
        return f"top-level window '{title}' of gyrolith" in self.scene_graph()

    def menu_open(self):
        return "role xdg_popup" in self.scene_graph()

    def close(self, window=None):
        WestonSession.close(self, window)
