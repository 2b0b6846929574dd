/*
 * Forks and execs an Xvfb that writes the display number it chose into a pipe, while the parent
 * blocks on the other end until a newline or end of file. An empty answer means the start failed,
 * and the child is then reaped here. Otherwise the caller owns the process and must pass it to
 * StopPrivateXvfb.
 */
#include "PrivateXvfb.h"

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

std::optional<PrivateXvfb> StartPrivateXvfb(std::initializer_list<const char*> extra, bool quiet) {
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    PrivateXvfb server;
    server.pid = fork();
    if (server.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        if (quiet) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        std::vector<const char*> argv = {"Xvfb",      "-displayfd", fd.c_str(),   "-screen", "0",  "1280x1024x24",
                                         "-nolisten", "tcp",        "+extension", "GLX",     "-br"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(nullptr);
        execvp("Xvfb", const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    // The parent drops its write end first, or the read below would never see end of file when
    // Xvfb exits without answering.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (server.pid < 0)
        return std::nullopt;
    if (number.empty()) {
        StopPrivateXvfb(server);
        return std::nullopt;
    }
    server.display = ":" + number;
    return server;
}

// A pid of 0 or -1 would make kill signal a whole group of processes, so a server that never
// started is passed over.
void StopPrivateXvfb(const PrivateXvfb& server) {
    if (server.pid <= 0)
        return;
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
}
