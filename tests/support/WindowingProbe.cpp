/*
 * Looks into the windowing layer's own records on a test's behalf, and drives Qt's event queue and
 * the palette state directly.
 */
#include "WindowingProbe.h"

#include "platform/windowing/EventLoop.h"
#include "platform/windowing/WindowSystemState.h"

#include <QCoreApplication>

QWidget* GetWindowWidget(HWND hwnd) { return WidgetOf(hwnd); }

HWND WindowFromWidget(const QWidget* widget) { return HandleForWidget(widget); }

PendingPaint GetPendingPaint(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    // A handle without a record reads as nothing pending, the same as a window with no paint
    // waiting.
    return record ? PendingPaint{record->updatePending, record->erasePending} : PendingPaint{};
}

void PumpPendingMessages() {
    if (!IsPlatformReady())
        return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SetPaletteIndexedDisplay(bool indexed) {
    // Without a live window system the call does nothing, so a test must have one up before
    // switching.
    if (WindowSystem::State* system = LiveWindowSystem()) {
        system->palettes.indexed = indexed;
        system->palettes.ResetSystem();
    }
}
