#pragma once
// Messages: sent ones are calls, posted ones go through the event queue
// (Dispatch.cpp). PeekMessage is the timers' (Timers.h).
#include "platform/windowing/Windowing.h"

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// For the layer itself:
// Sends WM_SIZE when the window's client size is not the one it last heard.
void SendSizeMessage(HWND hwnd);
