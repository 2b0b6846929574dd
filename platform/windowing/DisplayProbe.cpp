// Kept apart: the X headers' macros clash with Qt's names.
#include "platform/windowing/PlatformChoice.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// One XOpenDisplay on a thread of its own: Xlib waits for the server's
// answer for good, and a server that takes the connection and says nothing
// would hold the start with it. Whoever finishes last of the two closes
// what is left.
struct Attempt {
    // Guards display, finished and abandoned. Under it either finished or abandoned is set, never
    // both, which settles who owns the connection.
    std::mutex lock;
    Display* display = nullptr;
    bool finished = false;
    bool abandoned = false;
    // Read end, then write end. Both threads share the Attempt, so the pipe closes only when the
    // second lets go and the late write still has its descriptor.
    int done[2] = {-1, -1};
    ~Attempt() {
        for (int fd : done)
            if (fd >= 0)
                close(fd);
    }
};

}  // namespace

DisplayProbe::~DisplayProbe() {
    if (x_)
        XCloseDisplay(static_cast<Display*>(x_));
}

bool DisplayProbe::CanOpenX(const std::string& name) {
    if (x_)
        return true;
    // A server that was silent once, or a signal that ended the wait, rules out further attempts,
    // so the full wait is not paid again.
    if (silent_ || ended_)
        return false;
    auto attempt = std::make_shared<Attempt>();
    // Without a pipe there is nothing to wait on, so the display is opened right here, without a
    // time limit.
    if (pipe2(attempt->done, O_CLOEXEC | O_NONBLOCK) != 0) {
        x_ = XOpenDisplay(name.empty() ? nullptr : name.c_str());
        return x_ != nullptr;
    }
    try {
        std::thread([attempt, name] {
            Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
            std::lock_guard hold(attempt->lock);
            if (attempt->abandoned) {
                if (display)
                    XCloseDisplay(display);
                return;
            }
            attempt->display = display;
            attempt->finished = true;
            // Written after finished is set and with the lock held, so a waiter woken by this byte
            // sees the result as soon as it gets the lock.
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = write(attempt->done[1], &byte, 1);
        }).detach();
    } catch (const std::system_error&) {
        x_ = XOpenDisplay(name.empty() ? nullptr : name.c_str());
        return x_ != nullptr;
    }
    pollfd watched[2] = {{attempt->done[0], POLLIN, 0}, {signalPipe_, POLLIN, 0}};
    const int count = signalPipe_ >= 0 ? 2 : 1;
    // Counts down in slices of at most 100 ms: 250 gives polls of up to 100, 100 and 50.
    int left = answerWithinMs_;
    while (left > 0) {
        const int ready = poll(watched, nfds_t(count), std::min(left, 100));
        if (ready < 0 && errno != EINTR)
            break;
        if (count == 2 && (watched[1].revents & POLLIN)) {
            ended_ = true;
            break;
        }
        {
            std::lock_guard hold(attempt->lock);
            if (attempt->finished) {
                x_ = attempt->display;
                return x_ != nullptr;
            }
        }
        left -= 100;
    }
    // The answer may have come since the last look. Checking and abandoning under one hold of the
    // lock leaves no gap in which a connection would belong to nobody.
    std::lock_guard hold(attempt->lock);
    if (attempt->finished) {
        x_ = attempt->display;
        return x_ != nullptr;
    }
    attempt->abandoned = true;
    if (!ended_)
        silent_ = true;
    return false;
}

// Needs the connection that CanOpenX opened, and is false without one. Only the default screen's
// visuals count.
bool DisplayProbe::HasVisual(unsigned long id) {
    auto* display = static_cast<Display*>(x_);
    if (!display)
        return false;
    XVisualInfo wanted{};
    wanted.visualid = id;
    wanted.screen = DefaultScreen(display);
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &count);
    if (found)
        XFree(found);
    return count > 0;
}
