// The surface interface the OpenGL layer draws through.
#include "platform/windowing/Surfaces.h"

#include "platform/windowing/TerminationSignals.h"
#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/windows/View.h"

#include <QGuiApplication>

#include <utility>

QWindow* GetNativeSurface(HWND hwnd) {
    ViewPart* view = PartOf<ViewPart>(hwnd);
    return view ? view->surface.data() : nullptr;
}

int GetSurfacePixelFormat(HWND hwnd) {
    ViewPart* view = PartOf<ViewPart>(hwnd);
    return view ? view->pixelFormat : 0;
}

bool SetSurfacePixelFormat(HWND hwnd, int format) {
    ViewPart* view = PartOf<ViewPart>(hwnd);
    if (!view || !view->surface || view->pixelFormat != 0 || format <= 0)
        return false;
    view->pixelFormat = format;
    return true;
}

bool SurfaceMayPresent(HWND hwnd) {
    // A program that a signal asked to end presents nothing more: no one
    // would see it, and on Wayland each frame is one more answer the
    // compositor owes before the window may go (TerminationSignals.cpp).
    if (TerminationRequested())
        return false;
    return NoteSurfaceEvent(hwnd, SurfaceSchedule::Event::PresentDue) & SurfaceSchedule::Present;
}

void SurfacePresented(HWND hwnd) { NoteSurfaceEvent(hwnd, SurfaceSchedule::Event::Presented); }

bool ToolkitOnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

SurfaceClient* SetSurfaceClient(SurfaceClient* client) {
    WindowSystem::State* system = LiveWindowSystem();
    return system ? std::exchange(system->surfaceClient, client) : nullptr;
}

SurfaceClient* CurrentSurfaceClient() {
    WindowSystem::State* system = LiveWindowSystem();
    return system ? system->surfaceClient : nullptr;
}
