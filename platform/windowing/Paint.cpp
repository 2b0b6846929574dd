// Invalidation and paint: an update region and an erase flag per window, one
// coalesced paint request in the event queue, and each window's own device
// context.
#include "platform/windowing/QtAdapters.h"
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/WindowSystemState.h"

#include <QCoreApplication>

namespace {

// A view needs both its own surface and its frame exposed, with no expose still awaited; any other
// window only has to be visible.
bool CanPaint(WindowRecord& record) {
    if (record.kind == WindowKind::View) {
        // What is drawn before the frame itself is on screen is lost, and
        // what is drawn before an expected expose is drawn again for it.
        QWindow* top = record.widget ? record.widget->window()->windowHandle() : nullptr;
        return record.surface && record.surface->isExposed() && top && top->isExposed() && !AwaitingExpose(record);
    }
    return record.widget && record.widget->isVisible();
}

}  // namespace

// Posts at most one request at a time. WindowEvents::event clears paintPosted when the request
// arrives, so several invalidations in a row lead to one paint.
void SchedulePaint(WindowRecord& record) {
    if (record.paintPosted)
        return;
    record.paintPosted = true;
    QCoreApplication::postEvent(record.events.get(), new QEvent(QEvent::Type(PaintRequest)));
}

void PrepareSurface(WindowRecord& record) {
    if (record.surfaceResized && record.surface) {
        // Cleared before sending, so a nested call does not announce the same resize twice.
        record.surfaceResized = false;
        QEvent resized(SurfaceResizedEvent);
        QCoreApplication::sendEvent(record.surface.data(), &resized);
    }
}

void DispatchPaint(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    // When the window cannot paint yet, updatePending stays set, and the frame's expose handling
    // schedules the paint again.
    if (!record || !record->updatePending || !CanPaint(*record))
        return;
    PrepareSurface(*record);
    SendMessage(hwnd, WM_PAINT);
    // The handler may have destroyed the window, so the earlier pointer cannot be trusted after
    // the message.
    record = RecordOf(hwnd);
    if (!record)
        return;
    // A handler that did not begin painting must not make the window paint forever.
    record->updatePending = record->erasePending = false;
    // The frame may be holding back its own expose until the view has painted; ReleasePaint does
    // nothing if it is not.
    if (record->kind == WindowKind::View && record->widget)
        if (auto* frame = dynamic_cast<FrameWidget*>(record->widget->window()))
            frame->ReleasePaint();
}

// Ignores the rectangle and marks the whole client area.
BOOL InvalidateRect(HWND hwnd, LPCRECT, BOOL erase) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return FALSE;
    NoteCall(record->kind == WindowKind::View ? "InvalidateRect view" : "InvalidateRect");
    record->updatePending = true;
    // A pending erase is never cancelled here: a call with TRUE followed by one with FALSE still
    // erases at the next paint.
    if (erase)
        record->erasePending = true;
    SchedulePaint(*record);
    if (record->kind != WindowKind::View && record->widget)
        record->widget->update();
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return FALSE;
    // A request already in the queue still arrives, but DispatchPaint finds no pending update and
    // returns.
    record->updatePending = record->erasePending = false;
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!RecordOf(hwnd))
        return FALSE;
    // Paints at once instead of waiting for the queue. The result is TRUE even if nothing was
    // pending or the window could not paint.
    DispatchPaint(hwnd);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN, UINT flags) {
    if (!RecordOf(hwnd))
        return FALSE;
    // Invalidation comes first so that RDW_UPDATENOW has something to paint. RDW_ERASE counts only
    // together with RDW_INVALIDATE.
    if (flags & RDW_INVALIDATE)
        InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_UPDATENOW)
        UpdateWindow(hwnd);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || !record->updatePending)
        return FALSE;
    if (rect)
        GetClientRect(hwnd, rect);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return nullptr;
    const bool erase = record->erasePending;
    // Both flags are cleared before WM_ERASEBKGND goes out, hence the copy of the erase flag
    // above.
    record->updatePending = record->erasePending = false;
    const HDC hdc = DCOf(hwnd);
    BOOL erased = FALSE;
    if (erase)
        erased = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) != 0;
    if (paint) {
        paint->hdc = hdc;
        // Tells the painter to erase for itself: with an erase pending, a WM_ERASEBKGND handler
        // that returns 0 gives TRUE, and one that returns 1 gives FALSE.
        paint->fErase = erase && !erased;
        GetClientRect(hwnd, &paint->rcPaint);
    }
    return hdc;
}

// Nothing is left to do, as BeginPaint has already cleared the update state and the device context
// stays with the window.
BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

HDC GetDC(HWND hwnd) { return RecordOf(hwnd) ? DCOf(hwnd) : nullptr; }

int ReleaseDC(HWND hwnd, HDC hdc) {
    NoteCall("ReleaseDC");
    return RecordOf(hwnd) && hdc == DCOf(hwnd) ? 1 : 0;
}

HWND WindowFromDC(HDC hdc) {
    WindowRecord* record = RecordOfDC(hdc);
    return record ? record->handle : nullptr;
}
