#pragma once
// A top-level window's normal rectangle and state (WindowPlacement.cpp).
#include "platform/windowing/WindowSystem.h"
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

// For the layer itself:
struct AskedGeometry;
class QWidget;
// Puts a top-level window where the command line asked, kept on the
// screens present as a placement from the profile is.
void PlaceAsAsked(QWidget* window, const AskedGeometry& asked);
// From now on a window on a screen that goes away moves onto the nearest
// screen left (X11; on Wayland the compositor places windows).
void KeepWindowsOnScreens(WindowSystem::State& system);
