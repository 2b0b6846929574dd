// Invalidation and paint: an update region and an erase flag per window, one
// coalesced paint request in the event queue, and each window's own device
// context. What follows an invalidation, and whether a paint may go, is the
// window kind's (WindowPart.h).
#include "platform/windowing/Paint.h"

#include "platform/windowing/DeviceContexts.h"
#include "platform/windowing/Dispatch.h"
#include "platform/windowing/HandleTable.h"
#include "platform/windowing/PostedEvents.h"
#include "platform/windowing/Windows.h"

#include <QCoreApplication>

void MarkInvalid(WindowRecord& record, bool erase) {
    NoteCall([&] { return std::string("InvalidateRect ") + record.part->Name(); });
    record.updatePending = true;
    if (erase)
        record.erasePending = true;
}

// Posts at most one request at a time. WindowEvents::event clears paintPosted when the request
// arrives, so several invalidations in a row lead to one paint.
void SchedulePaint(WindowRecord& record) {
    if (record.paintPosted)
        return;
    record.paintPosted = true;
    QCoreApplication::postEvent(record.events.get(), new QEvent(QEvent::Type(PaintRequest)));
}

void DispatchPaint(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || !record->updatePending || !record->part->MayPaint(*record))
        return;
    record->part->PaintDue(*record);
    SendMessage(hwnd, WM_PAINT);
    record = RecordOf(hwnd);
    if (!record)
        return;
    // A handler that did not begin painting must not make the window paint forever.
    record->updatePending = record->erasePending = false;
    record->part->Painted(*record);
}

BOOL InvalidateRect(HWND hwnd, LPCRECT, BOOL erase) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record)
        return FALSE;
    MarkInvalid(*record, erase != FALSE);
    record->part->Invalidated(*record);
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
