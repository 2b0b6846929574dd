// The surface interface the OpenGL layer draws through.
#include "platform/windowing/Surfaces.h"

#include "platform/windowing/WindowSystemState.h"

#include <QGuiApplication>

QWindow* GetNativeSurface(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record ? record->surface.data() : nullptr;
}

// The count comes from the record, not from the surface, so it can be read without touching the
// toolkit's window; an unknown handle reads as 0.
unsigned long SurfaceSizeChanges(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record ? record->surfaceSizeChanges : 0;
}

int GetSurfacePixelFormat(HWND hwnd) {
    WindowRecord* record = RecordOf(hwnd);
    return record ? record->pixelFormat : 0;
}

// 0 in the record means no format taken yet, so only positive formats are accepted. After
// SetSurfacePixelFormat(view, 3) succeeds, a second call fails, even with 3 again.
bool SetSurfacePixelFormat(HWND hwnd, int format) {
    WindowRecord* record = RecordOf(hwnd);
    if (!record || !record->surface || record->pixelFormat != 0 || format <= 0)
        return false;
    record->pixelFormat = format;
    return true;
}

bool ToolkitOnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }
