// Messages: sent ones are calls to the window's sink, posted ones go through
// the toolkit's event queue to the window's receiver; what no sink handles
// gets the default.
#include "platform/windowing/Dialogs.h"
#include "platform/windowing/PostedEvents.h"
#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/windows/View.h"

#include <QCoreApplication>

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return 0;
    if (!record->sink)
        return DefWindowProc(hwnd, message, wParam, lParam);
    return record->sink->WindowProc(message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return FALSE;
    QCoreApplication::postEvent(record->events.get(), new PostedMessageEvent(message, wParam, lParam));
    return TRUE;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = RecordOf(hwnd);
    if (record && record->kind == WindowKind::Control)
        return ControlProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    default: return 0;
    }
}

void SendSizeMessage(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return;
    RECT rc{};
    GetClientRect(hwnd, &rc);
    if (rc.right == record->lastSize.cx && rc.bottom == record->lastSize.cy)
        return;
    record->lastSize = {rc.right, rc.bottom};
    // Views redraw whole when their size changes, as a window class with
    // horizontal and vertical redraw does: the new size is invalid before
    // the window hears of it.
    if (record->kind == WindowKind::View)
        NoteSurfaceEvent(hwnd, SurfaceSchedule::Event::Resized);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(rc.right), WORD(rc.bottom)));
}
