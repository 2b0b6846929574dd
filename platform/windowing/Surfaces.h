#pragma once
// What the OpenGL layer may know of a window: its native surface and the
// pixel format it took. No window record crosses this line.
#include "platform/windowing/Windowing.h"

#include <QEvent>

class QWindow;

// The window's native OpenGL surface; null unless the window is a view.
QWindow* GetNativeSurface(HWND hwnd);
int GetSurfacePixelFormat(HWND hwnd);
// A window takes its pixel format once, for good.
bool SetSurfacePixelFormat(HWND hwnd, int format);
// How many times the view's native surface has been given a new size,
// counted when the size is asked for, before the surface hears of it.
unsigned long SurfaceSizeChanges(HWND hwnd);

// The view's surface presented a frame: what it shows now stays on screen
// where the compositor keeps it.
void SurfacePresented(HWND hwnd);

// Whether the toolkit runs on a Wayland compositor rather than an X server.
bool ToolkitOnWayland();

// Sent to a view's surface before the first frame drawn after its size
// changed, so that whoever draws there can catch up with the new size.
inline constexpr QEvent::Type SurfaceResizedEvent = QEvent::Type(QEvent::User + 100);
