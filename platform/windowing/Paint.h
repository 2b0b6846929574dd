#pragma once
// Invalidation and paint: an update region and an erase flag per window, one
// coalesced paint request in the event queue, each window's own device
// context (Paint.cpp).
#include "platform/windowing/Windowing.h"

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, LPCRECT rect);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// For the layer itself:
struct WindowRecord;
// Marks the whole window invalid, as InvalidateRect does, without asking
// its kind what follows.
void MarkInvalid(WindowRecord& record, bool erase);
// Posts the window's one coalesced paint, unless it is posted already.
void SchedulePaint(WindowRecord& record);
// Sends WM_PAINT now if the window is invalid and its kind lets it paint.
void DispatchPaint(HWND hwnd);
