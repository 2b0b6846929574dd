#pragma once
// Creating and destroying windows, and what they show: visibility, text,
// size, focus and activation (Windows.cpp).
#include "platform/windowing/Windowing.h"

#include <string>

HWND CreateWindowRecord(const WindowCreateParams& params);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
MessageSink* GetWindowSink(HWND hwnd);
void DetachWindowSink(HWND hwnd);
HWND GetParent(HWND hwnd);
UINT GetDlgCtrlID(HWND hwnd);
// SW_HIDE hides the window; SW_SHOWNORMAL shows it neither minimized nor
// maximized, SW_SHOWMINIMIZED and SW_SHOWMAXIMIZED so; SW_SHOW as it was.
BOOL ShowWindow(HWND hwnd, int nCmdShow);
BOOL IsWindowVisible(HWND hwnd);
// A top-level window's text is its caption; a view's is its name for
// assistive technologies, as a child window's text is on the desktop.
BOOL SetWindowText(HWND hwnd, LPCSTR text);
// What assistive technologies say of the window beyond its name.
BOOL SetWindowDescription(HWND hwnd, LPCSTR text);
std::string GetWindowText(HWND hwnd);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL SetWindowPos(HWND hwnd, int x, int y, int cx, int cy);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
BOOL SetForegroundWindow(HWND hwnd);

class QWidget;

// After a modal window closes its owner is active again, as the system makes
// it; on a desktop without a window manager nobody else would.
void ReactivateOwner(QWidget* owner);
