// Kept apart: the X headers' macros clash with Qt's names.
#include "platform/windowing/PlatformChoice.h"

#include <X11/Xlib.h>

DisplayProbe::~DisplayProbe() {
    if (x_)
        XCloseDisplay(static_cast<Display*>(x_));
}

bool DisplayProbe::CanOpenX() {
    if (!x_)
        x_ = XOpenDisplay(nullptr);
    return x_ != nullptr;
}
