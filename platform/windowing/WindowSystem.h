#pragma once
// The owner of everything the windowing layer holds: Qt's
// application object, the handle table with every window record, the
// timers, the palette model and the call observer. One lives at a time and
// the layer's free functions act on it; whoever runs the program makes it
// (on the stack of the entry point, or once per test).
#include "platform/windowing/Windowing.h"

#include <memory>

class WindowSystem {
public:
    WindowSystem();
    // Destroys every window left, children first, then the application
    // object: no widget, native window or timer outlives it.
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // Destroys every window still there, each with its whole subtree.
    void DestroyAllWindows();

    struct State;

private:
    std::unique_ptr<State> state_;
};
