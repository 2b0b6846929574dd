#include "platform/opengl/RasterizerThreads.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <thread>

namespace {

// From the frame benchmark's sweep (BENCHMARKS.md): the count with the least
// CPU per frame that still keeps the 15 ms tick at a view of up to the size.
// Each thread is paid in every frame by waking and parking it, and a frame
// of this program is two clears, one solid and a copy: up to 2560x1600 the
// frame is cheapest drawn on the calling thread itself.
struct ThreadsForSize {
    long long upToPixels;
    int threads;
};
constexpr ThreadsForSize kThreadsForViews[] = {
    {2560LL * 1600, 0},
    {4096LL * 2304, 2},
};
constexpr int kThreadsForLarger = 4;

}  // namespace

std::optional<int> SoftwareRasterizerThreadsFor(long long pixels, int cores) {
    // One core: the driver draws on the calling thread already.
    if (cores < 2)
        return std::nullopt;
    int threads = kThreadsForLarger;
    for (const ThreadsForSize& entry : kThreadsForViews)
        if (pixels <= entry.upToPixels) {
            threads = entry.threads;
            break;
        }
    return std::min(threads, cores);
}

long long ScreenDevicePixels(long long left, long long top, long long right, long long bottom, double ratio) {
    const double width = double(right - left + 1) * ratio, height = double(bottom - top + 1) * ratio;
    const double pixels = width * height;
    if (!(width > 0 && height > 0 && pixels > 0))
        return 0;  // nothing, or no number
    return pixels < 0x1p62 ? (long long)pixels : 1LL << 62;
}

void ChooseSoftwareRasterizerThreads() {
    if (std::getenv("LP_NUM_THREADS"))
        return;  // the user's own count, whatever it says
    long long largest = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Not through QRect's size: a scale Qt took puts a screen's
        // corners at the ends of int, and its width past them.
        const QRect geometry = screen->geometry();
        largest = std::max(largest, ScreenDevicePixels(geometry.left(), geometry.top(), geometry.right(),
                                                       geometry.bottom(), screen->devicePixelRatio()));
    }
    if (largest <= 0)
        return;
    const std::optional<int> threads = SoftwareRasterizerThreadsFor(largest, int(std::thread::hardware_concurrency()));
    if (!threads)
        return;
    char text[16] = {};
    std::to_chars(text, text + sizeof text - 1, *threads);
    setenv("LP_NUM_THREADS", text, 0);
}
