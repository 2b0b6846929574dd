/*
 * Turns windows into device contexts and back by casting the one number they share; apart from the
 * bare casts, lookups go through the window table, so a context stops resolving once its window's
 * record is gone.
 */
#include "platform/windowing/DeviceContexts.h"

#include "platform/windowing/HandleTable.h"

// A window's device context has the window's number.
WindowRecord* RecordOfDC(HDC hdc) { return RecordOf(reinterpret_cast<HWND>(hdc)); }

HDC DCOf(HWND hwnd) { return reinterpret_cast<HDC>(hwnd); }

HDC GetDC(HWND hwnd) { return RecordOf(hwnd) ? DCOf(hwnd) : nullptr; }

int ReleaseDC(HWND hwnd, HDC hdc) {
    NoteCall("ReleaseDC");
    return RecordOf(hwnd) && hdc == DCOf(hwnd) ? 1 : 0;
}

HWND WindowFromDC(HDC hdc) {
    WindowRecord* record = RecordOfDC(hdc);
    return record ? record->handle : nullptr;
}
