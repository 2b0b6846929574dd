#include "platform/opengl/RasterizerThreads.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <charconv>
#include <sched.h>
#include <thread>

namespace {

// From the frame benchmark's sweeps (BENCHMARKS.md): the count with the least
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
// Fewer threads than cores keep the tick only where the cores leave room
// beside them for the program's own thread, the display server and whatever
// else runs: at 3840x2160 two threads kept it on 15 cores and lost a third of
// the ticks on 5, where five (one a core, the driver's default) kept it.
constexpr int kCoresPerThread = 3;

}  // namespace

int CoresFreeToProcess() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    return int(std::thread::hardware_concurrency());
}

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
    // Too few cores to leave room beside the threads: every core draws, as
    // the driver's default has it.
    if (threads > 0 && threads * kCoresPerThread > cores)
        return cores;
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
    if (qEnvironmentVariableIsSet("LP_NUM_THREADS"))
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
    const std::optional<int> threads = SoftwareRasterizerThreadsFor(largest, CoresFreeToProcess());
    if (!threads)
        return;
    char text[16] = {};
    std::to_chars(text, text + sizeof text - 1, *threads);
    // Through Qt, under its lock on the environment: the threads the
    // application object started read it as they start (QThread asks for
    // QT_NO_GLIB), and a variable added moves the environment's table, which
    // a read beside it follows into freed memory.
    qputenv("LP_NUM_THREADS", QByteArray(text));
}
