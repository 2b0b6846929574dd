// SIGTERM, SIGINT and SIGHUP end the program as closing its frame does. The
// handler only writes the signal's number to a pipe; the event loop reads it
// and winds the program down from the outside in: open menus and modal
// windows end as cancelled, innermost first, then every frame gets the close
// request its close box sends, and the program exits as it always does, its
// profile written. Further signals while that runs change nothing.
#include "platform/windowing/WindowRecord.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
bool g_closing = false;

extern "C" void NoteTerminationSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a request; losing this one loses nothing.
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    errno = saved;
}

// One step of the wind-down; runs again until no modal window is left.
void CloseStep() {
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
    g_closing = false;
    bool framed = false;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget) && RecordForWidget(widget)) {
            framed = true;
            widget->close();  // the frame's close box: WM_CLOSE to the program
        }
    if (!framed)
        PostQuitMessage(0);
}

void OnSignalPipe() {
    unsigned char bytes[64];
    while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (g_closing)
        return;
    g_closing = true;
    TraceCall("termination signal");
    QTimer::singleShot(0, qApp, CloseStep);
}

}  // namespace

void WatchTerminationSignals() {
    if (g_pipe[0] >= 0 || pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { OnSignalPipe(); });
    struct sigaction action{};
    action.sa_handler = NoteTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        sigaction(number, &action, nullptr);
}
