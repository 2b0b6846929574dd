#pragma once
// What the OpenGL layer may know of a window: its native surface and the
// pixel format it took, and the one call it hears of the surface's changes
// through. No window record crosses this line.
#include "platform/windowing/Windowing.h"

class QWindow;

// The window's native OpenGL surface; null unless the window is a view.
QWindow* GetNativeSurface(HWND hwnd);
int GetSurfacePixelFormat(HWND hwnd);
// A window takes its pixel format once, for good.
bool SetSurfacePixelFormat(HWND hwnd, int format);
// Whether a frame drawn on the view may be presented now (the view's
// surface schedule decides), and that it was.
bool SurfaceMayPresent(HWND hwnd);
void SurfacePresented(HWND hwnd);

// Whether Qt runs on a Wayland compositor rather than an X server.
bool ToolkitOnWayland();

// Whoever draws on views hears through this when a view's surface changes
// under it. The OpenGL layer registers one while it lives.
class SurfaceClient {
public:
    // The view's surface took a new size, or is a new native surface, and
    // the view is about to draw: bind what draws there to the surface again,
    // so that the frame is drawn at the surface's size.
    virtual void RebindSurface(HWND view) = 0;

protected:
    ~SurfaceClient() = default;
};
// Registers the client of the live window system (null removes it) and
// returns the one it replaced. The window system does not own it.
SurfaceClient* SetSurfaceClient(SurfaceClient* client);
SurfaceClient* CurrentSurfaceClient();
