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
    // A surface that has presented has been seen: it is only waiting for the
    // compositor's next frame, and showing it again would throw its picture away.
    if (!wayland || !top || !top->isExposed() || !surface->isVisible() || surface->isExposed() ||
        record->pictureKept || surface->property("revealPending").toBool())
        return;
    // Once the parent's own expose has run its course. Showing again makes
    // a new native surface: whoever draws there hears of it, as of a new
    // size, before the next frame.
    surface->setProperty("revealPending", true);
    QTimer::singleShot(0, surface, [view, surface] {
        surface->setProperty("revealPending", false);
        WindowRecord* shown = RecordOf(view);
        if (!shown || !surface->isVisible() || surface->isExposed() || shown->pictureKept)
            return;
        shown->surfaceResized = true;
        shown->pictureKept = false;
        surface->hide();
        surface->show();
    });
}
