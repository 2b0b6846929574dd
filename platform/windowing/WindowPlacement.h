#pragma once
// A top-level window's normal rectangle and state (WindowPlacement.cpp).
#include "platform/windowing/Windowing.h"

// Where a top-level window is, its size and whether it is maximized
// (WINDOWPLACEMENT, in WinTypes.h).
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
// Puts a top-level window at rcNormalPosition kept on the screens present:
// moved onto the screen it overlaps most and no larger than that screen's
// work area, decorations included. A rectangle on no screen keeps its size
// but not its place, which is then the X window manager's, as it always is
// where the desktop places windows itself (WPF_NOPOSITION). Then shows the
// window as ShowWindow does with showCmd: with SW_HIDE, a window not shown
// yet stays so, placed.
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
