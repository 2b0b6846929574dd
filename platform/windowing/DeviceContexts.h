#pragma once
// Device contexts: each window has one of its own for its whole life, with
// the window's number (DeviceContexts.cpp).
#include "platform/windowing/WinTypes.h"

HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
HWND WindowFromDC(HDC hdc);

// For the layer itself:
struct WindowRecord;
// The window whose device context `hdc` is, if it still lives.
WindowRecord* RecordOfDC(HDC hdc);
HDC DCOf(HWND hwnd);
