// The surface interface the OpenGL layer draws through.
#include "platform/windowing/Surfaces.h"

#include "platform/windowing/WindowSystemState.h"

#include <QGuiApplication>
#include <QWidget>

#include <utility>

QWindow* GetNativeSurface(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record ? record->surface.data() : nullptr;
}

unsigned long SurfaceSizeChanges(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record ? record->surfaceSizeChanges : 0;
}

int GetSurfacePixelFormat(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record ? record->pixelFormat : 0;
}

bool SetSurfacePixelFormat(HWND hwnd, int format) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || !record->surface || record->pixelFormat != 0 || format <= 0)
        return false;
    record->pixelFormat = format;
    return true;
}

void SurfacePresented(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || !record->surface || std::exchange(record->pictureKept, true))
        return;
    // A compositor may show a subsurface's first buffer only at its next
    // repaint of the output, which the subsurface's own commit does not ask
    // for (Weston assigns the new view its output during a repaint); the
    // top-level's commit does. One pixel of the frame painted again brings
    // that repaint, and the frame callback the toolkit waits for, at once.
    if (ToolkitOnWayland() && record->widget)
        record->widget->window()->update(0, 0, 1, 1);
}

bool ToolkitOnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }
