// SIGTERM, SIGINT and SIGHUP end the program as closing its frame does. The
// handler only writes the signal's number to a pipe; the event loop reads it
// and winds the program down from the outside in: open menus and modal
// windows end as cancelled, innermost first, then every frame gets the close
// request its close box sends, and the program exits as it always does, its
// profile written. Further signals while that runs change nothing.
#include "platform/windowing/TerminationSignals.h"

#include "platform/windowing/EventLoop.h"
#include "platform/windowing/WindowSystemState.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler is handed nothing but the signal's number, so the pipe's
// writing end is the one thing it finds by itself; the window system that
// owns the pipe sets it and clears it again.
std::atomic<int> g_signalPipe{-1};

extern "C" void NoteTerminationSignal(int number) {
    const int fd = g_signalPipe.load(std::memory_order_relaxed);
    if (fd < 0)
        return;
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a request; losing this one loses nothing.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    errno = saved;
}

// One step of the wind-down; runs again until no modal window is left.
void CloseStep() {
    WindowSystem::State* system = LiveWindowSystem();
    if (!system)
        return;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        QTimer::singleShot(0, qApp, CloseStep);
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();  // Esc: dialogs, message boxes and file dialogs alike
        else
            modal->close();
        // The dialog's own loop returns before the next step runs.
        QTimer::singleShot(0, qApp, CloseStep);
        return;
    }
    system->termination.closing = false;
    // Closing a frame destroys its widgets there and then, other top-level
    // ones among them: pick the frames out before closing any.
    std::vector<QPointer<QWidget>> frames;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget) && HandleForWidget(widget))
            frames.emplace_back(widget);
    const bool framed = !frames.empty();
    for (const QPointer<QWidget>& frame : frames)
        if (frame)
            frame->close();  // the frame's close box: WM_CLOSE to the program
    if (!framed)
        PostQuitMessage(0);
}

void OnSignalPipe(WindowSystem::State& system) {
    unsigned char bytes[64];
    while (read(system.termination.pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (system.termination.closing)
        return;
    system.termination.closing = true;
    system.termination.requested = true;
    NoteCall("termination signal");
    QTimer::singleShot(0, qApp, CloseStep);
}

}  // namespace

void WatchTerminationSignals(WindowSystem::State& system) {
    auto& watch = system.termination;
    if (watch.pipe[0] >= 0 || pipe2(watch.pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto notifier = std::make_unique<QSocketNotifier>(watch.pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [&system] { OnSignalPipe(system); });
    watch.notifier = std::move(notifier);
    g_signalPipe.store(watch.pipe[1]);
    struct sigaction action {};
    action.sa_handler = NoteTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals) {
        struct sigaction previous {};
        if (sigaction(number, &action, &previous) == 0)
            watch.previous.emplace_back(number, previous);
    }
}

void StopWatchingTerminationSignals(WindowSystem::State& system) {
    auto& watch = system.termination;
    // A program that a signal asked to end is on its way out: a further
    // signal, however late in the exit, changes nothing, and the exit status
    // stays the clean one. Otherwise the earlier handlers come back.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const auto& [number, previous] : watch.previous)
        sigaction(number, watch.requested ? &ignore : &previous, nullptr);
    watch.previous.clear();
    g_signalPipe.store(-1);
    watch.notifier.reset();
    for (int& fd : watch.pipe)
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    watch.closing = false;
    watch.requested = false;
}
