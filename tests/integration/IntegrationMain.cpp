// Runs the integration tests on an X server of their own, started with
// -displayfd so that tests can run side by side.
#include <gtest/gtest.h>

#include "platform/windowing/Windowing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t g_xvfb = 0;

void StopServer() {
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

bool StartServer() {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    g_xvfb = fork();
    if (g_xvfb == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "+extension", "GLX", "-br", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing |= std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    if (!listing) {
        if (!StartServer()) {
            std::fprintf(stderr, "could not start Xvfb\n");
            return 1;
        }
        std::atexit(StopServer);
        char dir[] = "/tmp/gyrolith-test-XXXXXX";
        if (mkdtemp(dir))
            setenv("XDG_CONFIG_HOME", dir, 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("QT_SCALE_FACTOR");
        std::string error;
        if (InitPlatform(argc, argv, error) != PlatformStart::Ready) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    const int result = RUN_ALL_TESTS();
    StopServer();
    return result;
}
