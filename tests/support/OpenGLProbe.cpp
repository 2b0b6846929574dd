#include "OpenGLProbe.h"

#include "platform/opengl/OpenGLState.h"

unsigned long FramesPresented() {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    return system ? system->framesPresented : 0;
}

std::unique_ptr<PixelFormatDisplay> SetPixelFormatDisplay(std::unique_ptr<PixelFormatDisplay> display) {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    if (!system)
        return display;
    auto previous = std::move(system->display);
    system->display = std::move(display);
    system->platformDisplay = false;
    // A new display may well sit at the old one's address: forget what it said.
    system->formats = {};
    return previous;
}
