// Qt's messages pass through here on their way to stderr: this is the
// process's one message handler from the platform's start on. Two of Qt's
// ways out of the process say something first, and this is where the
// program still gets a word in:
//
// - A start that fails (a platform plugin that cannot start, say) ends in a
//   fatal message and an abort. While the application object is made, its
//   messages are held back; a fatal one ends the process with one line of
//   ours and status 1 instead, and the others are passed on once the start
//   has gone well.
// - A display connection that breaks ends the process: on X11 with exit(1)
//   from the program's thread, on Wayland with _exit(1) from the Wayland
//   plugin's event thread as often as from ours. Neither runs the program's exit
//   path, and _exit runs no exit handler either, but each warns first. A
//   message given while the connection is broken (asked of the connection
//   itself, not read from the text) runs the display-lost handler, on the
//   program's thread: a Qt thread that warns wakes that thread and waits
//   for it, since Qt ends the process as soon as the handler returns.
//
// And under a limit on the address space the platform's start asks whether
// Qt could make a thread (WatchThreadStart): that answer is taken here too.
#include "platform/windowing/ToolkitMessages.h"

#include "platform/windowing/Catalogue.h"
#include "platform/windowing/WindowSystemState.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client-core.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace {

enum Keeping { kWatching, kKeeping, kKept };

struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

// Qt's message handler is a plain function: what it needs is here, for the
// whole process. Qt may warn from any of its threads.
struct MessageWatch {
    QtMessageHandler previous = nullptr;
    std::atomic<bool> holding{false};
    std::mutex heldLock;  // Qt's threads may warn at the same time
    std::vector<HeldMessage> held;
    std::vector<QString> lostSaid;  // what was said with the connection broken
    std::string programName;
    std::string platform;
    pthread_t programThread{};
    std::atomic<xcb_connection_t*> x{nullptr};
    std::atomic<wl_display*> wayland{nullptr};
    std::atomic<int> wake{-1};
    std::atomic<int> keeping{kWatching};
    // While the platform's start has a thread made: Qt's word that it could
    // not make one is the answer, not a message for the user.
    std::atomic<bool> watchingThreadStart{false};
    std::atomic<bool> threadNotMade{false};
};
MessageWatch g_watch;

bool ConnectionBroken() {
    if (xcb_connection_t* x = g_watch.x.load())
        return xcb_connection_has_error(x) != 0;
    if (wl_display* wayland = g_watch.wayland.load())
        return wl_display_get_error(wayland) != 0;
    return false;
}

// On the program's thread, once.
void KeepSessionHere() {
    int expected = kWatching;
    if (!g_watch.keeping.compare_exchange_strong(expected, kKeeping))
        return;
    WindowSystem::State* system = LiveWindowSystem();
    if (system && system->displayLost.handler) {
        NoteCall("display lost");
        // Nothing may unwind into Qt, which is on its way out.
        try {
            system->displayLost.handler();
        } catch (...) {
        }
    }
    g_watch.keeping.store(kKept);
}

void KeepSession() {
    if (pthread_equal(pthread_self(), g_watch.programThread)) {
        KeepSessionHere();
        return;
    }
    const int wake = g_watch.wake.load();
    if (wake < 0 || g_watch.keeping.load() == kKept)
        return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wake, &byte, 1);
    // A program thread that is stuck elsewhere must not keep the process
    // from ending for good.
    for (int waited = 0; waited < 5000 && g_watch.keeping.load() != kKept; waited += 5)
        usleep(5000);
}

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_watch.watchingThreadStart.load() && text.startsWith(QLatin1String("QThread::start:"))) {
        g_watch.threadNotMade = true;
        return;
    }
    if (g_watch.holding.load()) {
        if (type == QtFatalMsg)
            // TRANSLATORS: %1 is what Qt said, in English.
            EndFailedStart(FillIn(Tr("did not start: %1"), {text.section('\n', 0, 0).trimmed().toStdString()}));
        std::lock_guard lock(g_watch.heldLock);
        g_watch.held.push_back({type, context.category ? context.category : "", text});
        return;
    }
    if (type == QtFatalMsg || !ConnectionBroken()) {
        g_watch.previous(type, context, text);
        return;
    }
    // Each thread that finds the connection broken says so, and the first
    // to say it used to end the process: one line is what the user sees.
    bool said;
    {
        std::lock_guard lock(g_watch.heldLock);
        said = std::find(g_watch.lostSaid.begin(), g_watch.lostSaid.end(), text) != g_watch.lostSaid.end();
        if (!said)
            g_watch.lostSaid.push_back(text);
    }
    if (!said)
        g_watch.previous(type, context, text);
    KeepSession();
}

}  // namespace

void EndFailedStart(const std::string& what) {
    // TRANSLATORS: %1 is the program's name, %2 one of Qt's platform plugins, %3 what went wrong with it.
    const std::string line =
        FillIn(Tr("%1: no display: the platform \"%2\" %3"), {g_watch.programName, g_watch.platform, what}) + "\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    // Mid-way through Qt's start nothing can be wound down: a
    // platform plugin that failed does not always let go of what it made.
    _exit(1);
}

void HoldToolkitMessages(const std::string& programName, const std::string& platform) {
    g_watch.programName = programName;
    g_watch.platform = platform;
    g_watch.programThread = pthread_self();
    g_watch.keeping.store(kWatching);
    g_watch.holding.store(true);
    QtMessageHandler previous = qInstallMessageHandler(OnToolkitMessage);
    if (previous != OnToolkitMessage)
        g_watch.previous = previous;
}

void PassToolkitMessages(WindowSystem::State& system) {
    std::vector<HeldMessage> held;
    {
        std::lock_guard lock(g_watch.heldLock);
        held.swap(g_watch.held);
    }
    g_watch.holding.store(false);
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        g_watch.previous(message.type, context, message.text);
    }
    // Asked of the platform plugin, not of the application object: nothing
    // here rests on what the instance is.
    if (QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface()) {
        if (QGuiApplication::platformName().startsWith("xcb"))
            g_watch.x.store(static_cast<xcb_connection_t*>(native->nativeResourceForIntegration("connection")));
        else if (QGuiApplication::platformName().startsWith("wayland"))
            g_watch.wayland.store(static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")));
    }
    auto& lost = system.displayLost;
    if (lost.pipe[0] < 0 && pipe2(lost.pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto notifier = std::make_unique<QSocketNotifier>(lost.pipe[0], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [&lost] {
            char bytes[16];
            while (read(lost.pipe[0], bytes, sizeof bytes) > 0) {
            }
            KeepSessionHere();
        });
        lost.notifier = std::move(notifier);
        g_watch.wake.store(lost.pipe[1]);
    }
}

void WatchThreadStart() {
    g_watch.threadNotMade = false;
    g_watch.watchingThreadStart = true;
}

bool ThreadStartFailed() {
    g_watch.watchingThreadStart = false;
    return g_watch.threadNotMade.load();
}

void StopWatchingToolkitMessages(WindowSystem::State& system) {
    if (g_watch.previous) {
        qInstallMessageHandler(g_watch.previous);
        g_watch.previous = nullptr;
    }
    g_watch.holding.store(false);
    {
        std::lock_guard lock(g_watch.heldLock);
        g_watch.held.clear();
        g_watch.lostSaid.clear();
    }
    g_watch.x.store(nullptr);
    g_watch.wayland.store(nullptr);
    g_watch.wake.store(-1);
    auto& lost = system.displayLost;
    lost.handler = {};
    lost.notifier.reset();
    for (int& fd : lost.pipe)
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
}

void SetDisplayLostHandler(std::function<void()> handler) {
    if (WindowSystem::State* system = LiveWindowSystem())
        system->displayLost.handler = std::move(handler);
}
