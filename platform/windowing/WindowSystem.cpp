// The owner of the windowing layer's state, and its teardown.
#include "platform/windowing/WindowSystem.h"

#include "platform/windowing/TerminationSignals.h"
#include "platform/windowing/ToolkitMessages.h"
#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/Windows.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <cassert>

namespace {
// The one window system alive: the free functions of this layer reach the
// state through it, as Qt's own calls reach its application object.
WindowSystem::State* g_live = nullptr;
}  // namespace

WindowSystem::State* LiveWindowSystem() { return g_live; }

WindowSystem::WindowSystem() : state_(std::make_unique<State>()) {
    assert(!g_live && "one window system at a time");
    g_live = state_.get();
}

WindowSystem::~WindowSystem() {
    DestroyAllWindows();
    // Records a handler kept from going are dropped without messages, their
    // timers and event receivers while the application object still exists.
    for (HWND hwnd : state_->windows.Handles())
        if (std::unique_ptr<WindowRecord> record = state_->windows.Remove(hwnd))
            delete record->widget.data();
    state_->observer = nullptr;
    state_->idleHandler = {};
    StopWatchingTerminationSignals(*state_);
    StopWatchingToolkitMessages(*state_);
    state_->modalActivation.reset();
    state_->systemKeys.reset();
    state_->timerWakeup.reset();
    if (state_->fontFill.joinable())
        state_->fontFill.join();
    if (state_->app) {
        // Whatever Qt itself still queued for deletion goes now, while the
        // application object that would run it still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state_->app.reset();
    }
    g_live = nullptr;
}

void WindowSystem::DestroyAllWindows() {
    // Top-level windows take their subtrees with them; loop for windows
    // that handlers created on the way.
    for (int pass = 0; pass < 16 && !state_->windows.Empty(); ++pass)
        for (HWND hwnd : state_->windows.Handles())
            if (WindowRecord* record = RecordOf(hwnd); record && !RecordOf(record->parent))
                DestroyWindow(hwnd);
}
