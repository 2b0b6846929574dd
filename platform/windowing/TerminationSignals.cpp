// SIGTERM, SIGINT and SIGHUP end the program as closing its frame does. The
// handler only notes the request and writes the signal's number to a pipe;
// the event loop reads it and winds the program down from the outside in:
// open menus and modal windows end as cancelled, innermost first, then every
// frame gets the close request its close box sends, and the program exits as
// it always does, its profile written. Further signals while that runs
// change nothing. The handlers are in place from the first step of the
// platform's start: a signal that comes before the event loop runs (while a
// display is asked, the GL driver loads, the first windows are made) waits
// in the pipe, and the steps that could wait for long look at the request.
// On Wayland no window is taken down while the compositor has a frame of it
// to answer (FrameAnswers, below).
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
#include <QWindow>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler is handed nothing but the signal's number, so the pipe's
// writing end is the one thing it finds by itself; the window system that
// owns the pipe sets it and clears it again.
std::atomic<int> g_signalPipe{-1};
std::atomic<bool> g_requested{false};

extern "C" void NoteTerminationSignal(int number) {
    g_requested.store(true, std::memory_order_relaxed);
    const int fd = g_signalPipe.load(std::memory_order_relaxed);
    if (fd < 0)
        return;
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a request; losing this one loses nothing.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    errno = saved;
}

void ScheduleCloseStep();

// Qt 6.4's Wayland plugin asks the compositor to answer each frame a window
// presents (a frame callback) and handles the answer on a thread of its
// own, which takes no lock against the window's teardown: it destroys the
// callback, then wakes the window's waits. A window hidden or destroyed on
// the program's thread meanwhile destroys the callback a second time and
// frees what that thread is still using; libwayland then aborts on the
// callback's count ("wl_proxy_unref: Assertion `proxy->refcount > 0'"). A
// window shown a moment ago, or spinning, has a frame unanswered at almost
// any time, and a signal is taken at once: so the wind-down waits for the
// compositor's answers before it takes any window down.
//
// Qt delivers a window's update request only once it has no frame
// unanswered, and asking for one takes the lock that thread holds while it
// handles an answer: an update request delivered, then asked for once more,
// leaves no answer in flight. Meanwhile views present nothing more
// (SurfaceMayPresent), and a widget that paints presents again: its window
// waits for that answer too.
class FrameAnswers : public QObject {
public:
    // Long enough for a compositor that shows the window to answer within a
    // few of its frames on a loaded machine; one that has not answered by
    // then is not drawing the window (it is hidden, or the output is off),
    // and the wind-down goes on without its answer.
    static constexpr int kWaitMs = 250;

    FrameAnswers() {
        qApp->installEventFilter(this);
        wait_.setSingleShot(true);
        QObject::connect(&wait_, &QTimer::timeout, this, [this] {
            over_ = true;
            ScheduleCloseStep();
        });
        wait_.start(kWaitMs);
    }

    // Whether every window shown has had its frames answered; asks for the
    // answers of those not seen before.
    bool AllAnswered() {
        bool all = true;
        for (QWindow* window : QGuiApplication::allWindows()) {
            if (!window->handle() || !window->isVisible())
                continue;  // no surface, nothing to answer
            Watched* watched = Find(window);
            if (!watched) {
                watched = &watched_.emplace_back(Watched{window, false});
                window->requestUpdate();
            }
            all = all && watched->answered;
        }
        return all || over_;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::UpdateRequest && object->isWindowType()) {
            Watched* watched = Find(static_cast<QWindow*>(object));
            if (!watched)
                return false;
            if (!watched->answered) {
                watched->answered = true;
                watched->window->requestUpdate();  // returns once the answer is handled
                ScheduleCloseStep();
            }
            return true;  // a widget's window would paint and present anew
        }
        if (type == QEvent::Paint && object->isWidgetType())
            if (Watched* watched = Find(static_cast<QWidget*>(object)->window()->windowHandle());
                watched && watched->answered) {
                watched->answered = false;
                watched->window->requestUpdate();
            }
        return false;
    }

private:
    struct Watched {
        QPointer<QWindow> window;
        bool answered;
    };
    Watched* Find(QWindow* window) {
        for (Watched& watched : watched_)
            if (window && watched.window == window)
                return &watched;
        return nullptr;
    }

    std::vector<Watched> watched_;
    QTimer wait_;
    bool over_ = false;
};

// Whether the wind-down may take a window down now. On Wayland the first
// call starts the wait for the compositor's answers; the next step is due
// as each comes.
bool FramesAnswered(WindowSystem::State& system) {
    if (!ToolkitOnWayland())
        return true;
    auto& answers = system.termination.frameAnswers;
    if (!answers)
        answers = std::make_unique<FrameAnswers>();
    return static_cast<FrameAnswers*>(answers.get())->AllAnswered();
}

// One step of the wind-down; runs again until no modal window is left.
void CloseStep() {
    WindowSystem::State* system = LiveWindowSystem();
    if (!system)
        return;
    auto& watch = system->termination;
    watch.stepDue = false;
    if (!watch.closing || !FramesAnswered(*system))
        return;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        ScheduleCloseStep();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();  // Esc: dialogs, message boxes and file dialogs alike
        else
            modal->close();
        // The dialog's own loop returns before the next step runs.
        ScheduleCloseStep();
        return;
    }
    watch.closing = false;
    // A drag in progress ends first: nothing it holds may outlive its window.
    for (HWND hwnd : AllWindows())
        if (WindowRecord* record = RecordOf(hwnd))
            record->part->CutShort(*record);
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
    watch.frameAnswers.reset();
    if (!framed)
        PostQuitMessage(0);
}

// The steps run one at a time, each at the event loop's next turn.
void ScheduleCloseStep() {
    WindowSystem::State* system = LiveWindowSystem();
    if (!system || std::exchange(system->termination.stepDue, true))
        return;
    QTimer::singleShot(0, qApp, CloseStep);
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
    ScheduleCloseStep();
}

}  // namespace

void CatchTerminationSignals(WindowSystem::State& system) {
    auto& watch = system.termination;
    if (watch.pipe[0] >= 0 || pipe2(watch.pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_requested.store(false);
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

void WatchTerminationSignals(WindowSystem::State& system) {
    auto& watch = system.termination;
    CatchTerminationSignals(system);
    if (watch.pipe[0] < 0 || watch.notifier)
        return;
    auto notifier = std::make_unique<QSocketNotifier>(watch.pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [&system] { OnSignalPipe(system); });
    watch.notifier = std::move(notifier);
}

bool TerminationRequested() { return g_requested.load(std::memory_order_relaxed); }

int TerminationSignalPipe() {
    WindowSystem::State* system = LiveWindowSystem();
    return system ? system->termination.pipe[0] : -1;
}

void StopWatchingTerminationSignals(WindowSystem::State& system) {
    auto& watch = system.termination;
    // A program that a signal asked to end is on its way out: a further
    // signal, however late in the exit, changes nothing, and the exit status
    // stays the clean one. Otherwise the earlier handlers come back.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    const bool requested = watch.requested || g_requested.load();
    for (const auto& [number, previous] : watch.previous)
        sigaction(number, requested ? &ignore : &previous, nullptr);
    watch.previous.clear();
    g_signalPipe.store(-1);
    watch.notifier.reset();
    watch.frameAnswers.reset();
    for (int& fd : watch.pipe)
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    watch.closing = false;
    watch.stepDue = false;
    watch.requested = false;
    g_requested.store(false);
}
