#pragma once
// Invalidation and paint: an update region and an erase flag per window, one
// coalesced paint request in the event queue, each window's own device
// context. InvalidateRect, UpdateWindow, BeginPaint and the rest are in
// Windowing.h; these are the layer's own steps of it.
#include "platform/windowing/WindowRecord.h"

// Marks the whole window invalid, as InvalidateRect does, without asking
// its kind what follows.
void MarkInvalid(WindowRecord& record, bool erase);
// Posts the window's one coalesced paint, unless it is posted already.
void SchedulePaint(WindowRecord& record);
// Sends WM_PAINT now if the window is invalid and its kind lets it paint.
void DispatchPaint(HWND hwnd);
