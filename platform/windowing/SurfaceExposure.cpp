#include "platform/windowing/SurfaceExposure.h"

#include "platform/windowing/WindowRecord.h"

#include <QGuiApplication>
#include <QTimer>

void RevealViewSurface(HWND view) {
    if (!IsLiveRecord(view) || !view->surface || !view->widget)
        return;
    static const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    QWindow* top = view->widget->window()->windowHandle();
    QWindow* surface = view->surface;
    if (!wayland || !top || !top->isExposed() || !surface->isVisible() || surface->isExposed() ||
        surface->property("revealPending").toBool())
        return;
    // Once the parent's own expose has run its course. Showing again makes
    // a new native surface: the context is bound to it before the next frame.
    surface->setProperty("revealPending", true);
    QTimer::singleShot(0, surface, [view, surface] {
        surface->setProperty("revealPending", false);
        if (!IsLiveRecord(view) || !surface->isVisible() || surface->isExposed())
            return;
        view->surfaceResized = true;
        surface->hide();
        surface->show();
    });
}
