#include "platform/windowing/SurfaceExposure.h"

#include "platform/windowing/Surfaces.h"
#include "platform/windowing/WindowRecord.h"

#include <QTimer>

void RevealViewSurface(HWND view) {
    WindowRecord* record = RecordOf(view);
    if (!record || !record->surface || !record->widget)
        return;
    const bool wayland = ToolkitOnWayland();
    QWindow* top = record->widget->window()->windowHandle();
    QWindow* surface = record->surface;
    if (!wayland || !top || !top->isExposed() || !surface->isVisible() || surface->isExposed() ||
        surface->property("revealPending").toBool())
        return;
    // Once the parent's own expose has run its course. Showing again makes
    // a new native surface: whoever draws there hears of it, as of a new
    // size, before the next frame.
    surface->setProperty("revealPending", true);
    QTimer::singleShot(0, surface, [view, surface] {
        surface->setProperty("revealPending", false);
        WindowRecord* shown = RecordOf(view);
        if (!shown || !surface->isVisible() || surface->isExposed())
            return;
        shown->surfaceResized = true;
        surface->hide();
        surface->show();
    });
}
