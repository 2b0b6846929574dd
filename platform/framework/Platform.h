#pragma once
// The platform under the program, owned by whoever runs it: AfxWinMain on
// its stack, a test once per test. It holds the window system (Qt's
// application object, every window, timers, palettes, the call observer) and
// the OpenGL system (contexts with their display lists, the current binding,
// the display's pixel formats). Destroying it destroys every window left,
// while their handlers can still reach OpenGL, then the OpenGL system, then
// the window system: no widget, native window, context or timer remains.
#include "platform/opengl/OpenGLSystem.h"
#include "platform/windowing/Startup.h"
#include "platform/windowing/WindowSystem.h"

#include <string>

class Platform {
public:
    Platform() = default;
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Opens the display and makes Qt's application object, which
    // takes its own options out of argc and argv.
    PlatformStart Start(int& argc, char** argv, std::string& error);

private:
    WindowSystem m_windows;
    OpenGLSystem m_openGL;
};
