// Kept apart: the X headers' macros clash with Qt's names.
#include "platform/windowing/PlatformChoice.h"

#include <X11/Xlib.h>

DisplayProbe::~DisplayProbe() {
    if (x_)
        XCloseDisplay(static_cast<Display*>(x_));
}

bool DisplayProbe::CanOpenX(const std::string& name) {
    if (!x_)
        x_ = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    return x_ != nullptr;
}
