// The message loop, quitting and idle.
#include "platform/windowing/WindowSystemState.h"

#include <QApplication>

BOOL IsPlatformReady() {
    WindowSystem::State* system = LiveWindowSystem();
    return system && system->app;
}

int RunMessageLoop() {
    WindowSystem::State* system = LiveWindowSystem();
    if (!system || !system->app)
        return 1;
    // A quit posted before the loop runs ends it at once, as WM_QUIT waiting in the queue does.
    if (std::exchange(system->quitPending, false))
        return system->quitCode;
    system->loopRunning = true;
    const int code = QApplication::exec();
    system->loopRunning = false;
    return code;
}

void PostQuitMessage(int exitCode) {
    WindowSystem::State* system = LiveWindowSystem();
    if (!system || !system->app)
        return;
    if (system->loopRunning) {
        QCoreApplication::exit(exitCode);
    } else {
        // Qt would end every later event loop at once, modal dialogs' included.
        system->quitPending = true;
        system->quitCode = exitCode;
    }
}

void SetIdleHandler(std::function<void()> handler) {
    if (WindowSystem::State* system = LiveWindowSystem())
        system->idleHandler = std::move(handler);
}
