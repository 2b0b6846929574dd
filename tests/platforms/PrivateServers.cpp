#include "PrivateServers.h"

#include "PrivateXvfb.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace private_servers {
namespace {
pid_t g_server = 0;
std::string g_runtimeDir;
}  // namespace

bool StartXvfb() {
    const std::optional<PrivateXvfb> server = StartPrivateXvfb();
    if (!server)
        return false;
    g_server = server->pid;
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", server->display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}

bool StartWeston() {
    char dir[] = "/tmp/gyrolith-weston-XXXXXX";  // mkdtemp makes it 0700
    if (!mkdtemp(dir))
        return false;
    g_runtimeDir = dir;
    setenv("XDG_RUNTIME_DIR", dir, 1);
    // The desktop shell's start-up fade repaints the screen for a second,
    // which a desktop that has settled does not: without it, what clients
    // see of the compositor's frame callbacks is what they see there.
    const std::string config = g_runtimeDir + "/weston.ini";
    if (FILE* file = std::fopen(config.c_str(), "w")) {
        std::fputs("[shell]\nstartup-animation=none\n", file);
        std::fclose(file);
    } else {
        return false;
    }
    const std::string configOption = "--config=" + config;
    g_server = fork();
    if (g_server == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        setpgid(0, 0);  // its shell clients go with it
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("weston", "weston", "--backend=headless-backend.so", "--use-pixman", configOption.c_str(),
               "--socket=wayland-test", "--width=1280", "--height=1024", "--idle-time=0", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string socket = g_runtimeDir + "/wayland-test";
    for (int i = 0; i < 400 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (!std::filesystem::exists(socket))
        return false;
    // Qt ends the process when its compositor goes while it is
    // connected, and the test ends with Qt still up. So Weston
    // outlives the test: a small watcher stops it and removes its runtime
    // directory once this process has gone.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const pid_t weston = g_server;
    if (fork() == 0) {
        close(fds[1]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        char c;
        while (read(fds[0], &c, 1) > 0) {
        }
        kill(-weston, SIGTERM);
        for (int i = 0; i < 200 && std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        std::error_code ignored;
        std::filesystem::remove_all(g_runtimeDir, ignored);
        _exit(0);
    }
    close(fds[0]);  // the write end stays open until this process ends
    g_server = 0;
    g_runtimeDir.clear();
    unsetenv("DISPLAY");
    setenv("WAYLAND_DISPLAY", "wayland-test", 1);
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    return true;
}

void StopServer() {
    if (g_server > 0) {
        kill(g_runtimeDir.empty() ? g_server : -g_server, SIGTERM);
        waitpid(g_server, nullptr, 0);
        g_server = 0;
    }
    if (!g_runtimeDir.empty()) {
        std::filesystem::remove_all(g_runtimeDir);
        g_runtimeDir.clear();
    }
}

}  // namespace private_servers
