#include "platform/opengl/RasterizerThreads.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <thread>

namespace {

// From the frame benchmark's sweep (BENCHMARKS.md): the fewest threads that
// keep the 15 ms tick for a view up to the size. Each thread more is paid in
// every frame by waking and parking it, and a frame of this program is two
// clears, one solid and a copy.
struct ThreadsForSize {
    long long upToPixels;
    int threads;
};
constexpr ThreadsForSize kThreadsForViews[] = {
    {2560LL * 1600, 1},
    {4096LL * 2304, 4},
};
constexpr int kThreadsForLarger = 6;

}  // namespace

int SoftwareRasterizerThreadsFor(long long pixels, int cores) {
    // One core: the driver draws on the calling thread already.
    if (cores < 2)
        return 0;
    int threads = kThreadsForLarger;
    for (const ThreadsForSize& entry : kThreadsForViews)
        if (pixels <= entry.upToPixels) {
            threads = entry.threads;
            break;
        }
    return std::min(threads, cores);
}

void ChooseSoftwareRasterizerThreads() {
    if (std::getenv("LP_NUM_THREADS"))
        return;  // the user's own count, whatever it says
    long long largest = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->geometry().size() * screen->devicePixelRatio();
        largest = std::max(largest, (long long)size.width() * size.height());
    }
    const int threads = SoftwareRasterizerThreadsFor(largest, int(std::thread::hardware_concurrency()));
    if (largest <= 0 || threads <= 0)
        return;
    char text[16] = {};
    std::to_chars(text, text + sizeof text - 1, threads);
    setenv("LP_NUM_THREADS", text, 0);
}
