// Invalidation and paint: an update region and an erase flag per window, one
// coalesced paint request in the event queue, and each window's own device
// context.
// A view's paints go as its surface schedule decides (windows/View.h).
#include "platform/windowing/PostedEvents.h"
#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/windows/View.h"

#include <QCoreApplication>

using SurfaceEvent = SurfaceSchedule::Event;

namespace {

bool CanPaint(WindowRecord& record) {
    if (record.kind == WindowKind::View)
        return ViewMayPaint(record.handle);
    return record.widget && record.widget->isVisible();
}

}  // namespace

void SchedulePaint(WindowRecord& record) {
    if (record.paintPosted)
        return;
    record.paintPosted = true;
    QCoreApplication::postEvent(record.events.get(), new QEvent(QEvent::Type(PaintRequest)));
}

void DispatchPaint(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || !record->updatePending || !CanPaint(*record))
        return;
    const bool view = record->kind == WindowKind::View;
    if (view)
        NoteSurfaceEvent(hwnd, SurfaceEvent::DrawDue);
    SendMessage(hwnd, WM_PAINT);
    record = RecordOf(hwnd);
    if (!record)
        return;
    // A handler that did not begin painting must not make the window paint forever.
    record->updatePending = record->erasePending = false;
    if (view)
        NoteSurfaceEvent(hwnd, SurfaceEvent::Painted);
}

BOOL InvalidateRect(HWND hwnd, LPCRECT, BOOL erase) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return FALSE;
    NoteCall(record->kind == WindowKind::View ? "InvalidateRect view" : "InvalidateRect");
    record->updatePending = true;
    if (erase)
        record->erasePending = true;
    if (record->kind == WindowKind::View) {
        NoteSurfaceEvent(hwnd, SurfaceEvent::PaintAsked);
        return TRUE;
    }
    SchedulePaint(*record);
    if (record->widget)
        record->widget->update();
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return FALSE;
    record->updatePending = record->erasePending = false;
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!RecordOf(hwnd))
        return FALSE;
    DispatchPaint(hwnd);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN, UINT flags) {
    if (!RecordOf(hwnd))
        return FALSE;
    if (flags & RDW_INVALIDATE)
        InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    if (flags & RDW_UPDATENOW)
        UpdateWindow(hwnd);
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return nullptr;
    const bool erase = record->erasePending;
    record->updatePending = record->erasePending = false;
    const HDC hdc = DCOf(hwnd);
    BOOL erased = FALSE;
    if (erase)
        erased = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) != 0;
    if (paint) {
        paint->hdc = hdc;
        paint->fErase = erase && !erased;
        GetClientRect(hwnd, &paint->rcPaint);
    }
    return hdc;
}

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
