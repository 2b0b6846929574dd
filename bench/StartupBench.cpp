// Start-up against two baselines, side by side in one run: the program, the
// smallest Qt Widgets program of the same shape (startup/MinimalWindow.cpp)
// and a bare Xlib and GLX loop (startup/BareGlx.cpp). Each run gets a fresh
// private Xvfb; the three take turns in rotated order. For each run:
//   first scene  exec to the first buffer swap whose frame is not all black,
//                as the preloaded probe (startup/FirstFrameProbe.c) sees it;
//   close        a WM_DELETE_WINDOW request, as a window manager sends it,
//                to the process's exit;
//   peak RSS     the exited process's maximum resident size (wait4).
//
//   startup_bench [rounds=12] [program=the built gyrolith]
#include "PrivateXvfb.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Applies separately to the wait for the first frame and to the wait for the exit.
constexpr int kTimeoutMs = 30000;
// After the first frame, time for the start-up's remaining work (idle
// handlers, the rest of the first event burst) before the close is asked.
constexpr auto kSettle = std::chrono::milliseconds(400);

// The monotonic clock is common to all processes and ignores changes of the wall clock. RunOnce
// subtracts its own reading from the probe's number, so the probe must report nanoseconds of this
// same clock.
long long NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// The mapped top-level window that takes part in WM_DELETE_WINDOW.
Window FindClosableWindow(Display* display, Atom deleteWindow) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // Only direct children of the root are searched. That suffices because a run starts no window
    // manager that could put a top-level inside a frame window.
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // Toolkits may keep unmapped helper windows, which must not receive the close request.
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom* protocols = nullptr;
        int n = 0;
        if (XGetWMProtocols(display, children[i], &protocols, &n)) {
            for (int j = 0; j < n; ++j)
                if (protocols[j] == deleteWindow)
                    found = children[i];
            XFree(protocols);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// A pidfd becomes readable when the process exits, so poll can wait for that with a timeout and
// leave the process to be reaped by wait4.
int PidFd(pid_t pid) { return int(syscall(SYS_pidfd_open, pid, 0)); }

// All three figures are doubles so that one kind of member pointer can select any of them in the
// summaries.
struct Sample {
    double firstMs = 0, closeMs = 0;
    double rssKb = 0;
};

// Set in main before the first run. The runs share the configuration directory, so settings saved
// by one are found by the next.
std::string g_probe, g_configDir;

// Gives a sample only if a frame was reported, a window took the close request and the program
// exited with status 0. Otherwise failure says which step went wrong.
std::optional<Sample> RunOnce(const std::string& binary, std::string& failure) {
    const std::optional<PrivateXvfb> server = StartPrivateXvfb({"-noreset"}, /*quiet=*/true);
    if (!server) {
        failure = "Xvfb did not start";
        return std::nullopt;
    }
    int probe[2];
    if (pipe(probe) != 0) {
        StopPrivateXvfb(*server);
        failure = "pipe";
        return std::nullopt;
    }
    // Read before the fork, so the first-scene time includes creating the process and loading the
    // binary.
    const long long exec = NowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        // Takes the program down if the benchmark itself dies.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(probe[0]);
        setenv("DISPLAY", server->display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("XDG_CONFIG_HOME", (g_configDir + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (g_configDir + "/runtime").c_str(), 1);
        // Set only in the child, so neither the benchmark nor Xvfb loads the probe.
        setenv("LD_PRELOAD", g_probe.c_str(), 1);
        setenv("STARTUP_PROBE_FD", std::to_string(probe[1]).c_str(), 1);
        // Keeps the program's standard output out of the results table; its error output still
        // shows.
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the stdio buffers copied from the parent, which
        // would otherwise be written twice.
        _exit(127);
    }
    close(probe[1]);
    const int pidfd = PidFd(pid);
    std::optional<Sample> sample;
    // Until waitpid collects it, a process that has already exited keeps its pid, so the kill
    // can't hit a stranger.
    auto finish = [&](const char* why) {
        failure = why;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    };

    // Watching the pidfd as well ends the wait at once if the program dies before its first frame,
    // rather than after 30 seconds.
    pollfd fds[2] = {{probe[0], POLLIN, 0}, {pidfd, POLLIN, 0}};
    poll(fds, 2, kTimeoutMs);
    // Reading one byte less than the size keeps a terminating zero for atoll.
    char text[32] = {};
    if (!(fds[0].revents & POLLIN) || read(probe[0], text, sizeof text - 1) <= 0) {
        finish("no frame showed the scene");
    } else {
        Sample s;
        // A probe time of 5,250,000,000 ns with a start at 5,000,000,000 ns gives 250 ms.
        s.firstMs = double(std::atoll(text) - exec) / 1e6;
        // This pause falls in neither figure: the first time is already taken, and the close clock
        // starts later.
        std::this_thread::sleep_for(kSettle);
        Display* display = XOpenDisplay(server->display.c_str());
        const Atom protocolsAtom = display ? XInternAtom(display, "WM_PROTOCOLS", False) : 0;
        const Atom deleteWindow = display ? XInternAtom(display, "WM_DELETE_WINDOW", False) : 0;
        const Window window = display ? FindClosableWindow(display, deleteWindow) : 0;
        if (!window) {
            finish("no window to close");
        } else {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = protocolsAtom;
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            // With an empty event mask the server delivers the event to the client that created
            // the window, as the close protocol expects.
            XSendEvent(display, window, False, NoEventMask, &event);
            // Pushes the request out of Xlib's buffer and waits until the server has handled it,
            // so the close time starts with the request delivered.
            XSync(display, False);
            const long long asked = NowNs();
            pollfd exitFd = {pidfd, POLLIN, 0};
            if (poll(&exitFd, 1, kTimeoutMs) != 1) {
                finish("did not exit when asked to close");
            } else {
                // Taken before wait4, so reaping is not counted.
                const long long exited = NowNs();
                int status = 0;
                rusage usage{};
                // Reports the usage of this one child, where RUSAGE_CHILDREN would give the
                // largest peak of all children so far. Linux gives ru_maxrss in kilobytes.
                wait4(pid, &status, 0, &usage);
                s.closeMs = double(exited - asked) / 1e6;
                s.rssKb = double(usage.ru_maxrss);
                if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    sample = s;
                else
                    failure = "exited with status " + std::to_string(status);
            }
        }
        if (display)
            XCloseDisplay(display);
    }
    close(probe[0]);
    close(pidfd);
    StopPrivateXvfb(*server);
    return sample;
}

// The q-quantile by linear interpolation between the sorted values.
double Quantile(std::vector<double> values, double q) {
    // The values came by copy, so sorting leaves the caller's order alone. There must be at least
    // one value, which main ensures by running at least one counted round.
    std::sort(values.begin(), values.end());
    // For 12 values and q = 0.25 this is 2.75, so the result lies three quarters of the way from
    // values[2] to values[3].
    const double at = q * double(values.size() - 1);
    const size_t below = size_t(at);
    // At q = 1 there is no value above the last, so the index is held there.
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

double Median(std::vector<double> values) { return Quantile(std::move(values), 0.5); }

std::string Directory(const char* path) {
    std::string text = path;
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? "." : text.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number reads as 0 and becomes one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    char self[4096] = {};
    // readlink adds no terminator; the zeroed last byte supplies it.
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;
    const std::string here = Directory(self);
    const std::string binaries[3] = {argc > 2 ? argv[2] : STARTUP_PROGRAM, here + "/startup_minimal",
                                     here + "/startup_bare"};
    const char* const names[3] = {"program", "minimal", "bare"};
    g_probe = here + "/startup_probe.so";
    char dir[] = "/tmp/gyrolith-startup-XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    g_configDir = dir;
    mkdir((g_configDir + "/config").c_str(), 0700);
    mkdir((g_configDir + "/runtime").c_str(), 0700);

    if (rounds < 10)
        std::printf("(fewer than 10 rounds: for a quick look only)\n");
    std::printf(
        "start-up, %d rounds (one warm-up round not counted), order rotated, each run on its own Xvfb "
        "1280x1024x24\n",
        rounds);
    std::printf("  program: %s\n", binaries[0].c_str());
    std::printf("  each round: program, minimal, bare\n");
    std::fflush(stdout);
    std::vector<Sample> samples[3];
    // Round -1 is the warm-up, which runs all three programs and then drops their samples.
    for (int round = -1; round < rounds; ++round) {
        Sample got[3];
        for (int turn = 0; turn < 3; ++turn) {
            // Round 0 runs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0, 1. A multiple of
            // three rounds therefore puts each program in each position equally often. The max
            // keeps the warm-up from giving a negative index.
            const int which = (std::max(round, 0) + turn) % 3;
            std::string failure;
            const std::optional<Sample> sample = RunOnce(binaries[which], failure);
            if (!sample) {
                std::fprintf(stderr, "%s (%s): %s\n", names[which], binaries[which].c_str(), failure.c_str());
                std::filesystem::remove_all(g_configDir);
                return 1;
            }
            // Stored by program, not by turn, so the columns keep their order while the runs
            // rotate.
            got[which] = *sample;
        }
        if (round < 0)
            continue;
        for (int i = 0; i < 3; ++i)
            samples[i].push_back(got[i]);
        std::printf(
            "  round %2d  first scene ms %7.1f %7.1f %7.1f   close ms %6.1f %6.1f %6.1f   "
            "peak RSS kB %7.0f %7.0f %7.0f\n",
            round + 1, got[0].firstMs, got[1].firstMs, got[2].firstMs, got[0].closeMs, got[1].closeMs, got[2].closeMs,
            got[0].rssKb, got[1].rssKb, got[2].rssKb);
        std::fflush(stdout);
    }

    auto column = [&](int which, double Sample::*field) {
        std::vector<double> values;
        for (const Sample& s : samples[which])
            values.push_back(s.*field);
        return values;
    };
    // Divides samples of the same round, so a slow spell of the machine that touches both programs
    // largely cancels out. This relies on the three lists having equal length and the same round
    // order.
    auto ratios = [&](int a, int b, double Sample::*field) {
        std::vector<double> values;
        for (size_t i = 0; i < samples[a].size(); ++i)
            values.push_back(samples[a][i].*field / samples[b][i].*field);
        return values;
    };
    std::printf("medians of %2d rounds         first scene ms     close ms    peak RSS kB\n", rounds);
    for (int i = 0; i < 3; ++i)
        std::printf("  %-26s %14.1f %12.1f %14.0f\n", names[i], Median(column(i, &Sample::firstMs)),
                    Median(column(i, &Sample::closeMs)), Median(column(i, &Sample::rssKb)));
    const std::pair<int, int> pairs[] = {{0, 1}, {1, 2}};
    for (const auto& [a, b] : pairs) {
        const std::string label = std::string("ratio ") + names[a] + "/" + names[b];
        std::printf("  %-26s %14.3f %12.3f %14.3f\n", label.c_str(), Median(ratios(a, b, &Sample::firstMs)),
                    Median(ratios(a, b, &Sample::closeMs)), Median(ratios(a, b, &Sample::rssKb)));
    }
    std::printf("  (ratios are medians of the per-round ratios; their quartiles:)\n");
    for (const auto& [a, b] : pairs) {
        const std::string label = std::string("quartiles ") + names[a] + "/" + names[b];
        auto range = [&](double Sample::*field) {
            const std::vector<double> values = ratios(a, b, field);
            char text[32];
            std::snprintf(text, sizeof text, "%.3f-%.3f", Quantile(values, 0.25), Quantile(values, 0.75));
            return std::string(text);
        };
        std::printf("  %-26s %14s %12s %14s\n", label.c_str(), range(&Sample::firstMs).c_str(),
                    range(&Sample::closeMs).c_str(), range(&Sample::rssKb).c_str());
    }
    std::filesystem::remove_all(g_configDir);
    return 0;
}
