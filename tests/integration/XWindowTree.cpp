// Kept apart: the X headers' macros clash with Qt's and the program's names.
#include "XWindowTree.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

namespace testing_support {

namespace {
// The mask that splits the server's resource ids into client and number.
unsigned long ResourceMask() {
    // xcb_connect never returns null: a failure comes back as a connection in an error state,
    // which still has to be disconnected. Both outcomes therefore share the exit below, and a
    // failure yields mask 0.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    unsigned long mask = 0;
    if (!xcb_connection_has_error(connection))
        mask = xcb_get_setup(connection)->resource_id_mask;
    xcb_disconnect(connection);
    return mask;
}

void Walk(Display* display, Window window, unsigned long mask, std::vector<XWindowInfo>& out) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        // With a mask of 0x1fffff, id 0x400003 splits into client 0x400000 and number 3. With mask
        // 0 the client is the whole id.
        XWindowInfo info{children[i], children[i] & ~mask, {}};
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            info.name = name;
            XFree(name);
        }
        // Appended before the descent, so a parent stands ahead of its own subtree.
        out.push_back(info);
        Walk(display, children[i], mask, out);
    }
    if (children)
        XFree(children);
}
}  // namespace

std::vector<XWindowInfo> XWindowTree() {
    std::vector<XWindowInfo> windows;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return windows;
    // Both connections take the server from DISPLAY, so the mask belongs to the server being
    // walked.
    Walk(display, DefaultRootWindow(display), ResourceMask(), windows);
    XCloseDisplay(display);
    return windows;
}

unsigned long XClientOf(unsigned long window) { return window & ~ResourceMask(); }

std::string Describe(const std::vector<XWindowInfo>& windows) {
    std::string text;
    for (const XWindowInfo& window : windows)
        text +=
            std::to_string(window.id) + " of client " + std::to_string(window.client) + " \"" + window.name + "\"\n";
    return text;
}

}  // namespace testing_support
