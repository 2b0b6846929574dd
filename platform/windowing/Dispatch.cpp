// Messages: sent ones are calls to the window's sink, posted ones go through
// Qt's event queue to the window's receiver; what no sink handles gets the
// default, or the kind's own where it has one (a control's).
#include "platform/windowing/Dispatch.h"

#include "platform/windowing/HandleTable.h"
#include "platform/windowing/Paint.h"
#include "platform/windowing/PostedEvents.h"
#include "platform/windowing/Windows.h"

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
    if (WindowRecord* record = RecordOf(hwnd))
        if (LRESULT result = 0; record->part->DefaultMessage(*record, message, wParam, lParam, result))
            return result;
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
    record->part->Sized(*record);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(rc.right), WORD(rc.bottom)));
}
