/*
 * Asks the X server, over Qt's own connection, whether the compositing manager selection of the
 * screen has an owner; Wayland is answered without asking, and a missing connection or reply
 * counts as no compositor.
 */
#include "platform/windowing/Compositing.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

bool CompositorKeepsPictures() {
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        return true;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // ":0.1" gives screen 1; ":0" has no dot after the colon and stays at 0, as does an unset
    // DISPLAY.
    int screen = 0;
    // The screen Qt shows on: DISPLAY's, after its last colon.
    if (const char* display = std::getenv("DISPLAY"))
        if (const char* colon = std::strrchr(display, ':'))
            if (const char* dot = std::strchr(colon, '.'))
                screen = std::atoi(dot + 1);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    // The 1 asks for the atom only if it exists, so a name nobody has interned comes back as none
    // and no owner is looked up.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.c_str()), nullptr);
    if (!atom)
        return false;
    bool owned = false;
    if (atom->atom != XCB_ATOM_NONE)
        if (xcb_get_selection_owner_reply_t* owner =
                xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr)) {
            owned = owner->owner != XCB_WINDOW_NONE;
            std::free(owner);
        }
    std::free(atom);
    return owned;
}
