#include "OpenGLProbe.h"

#include "platform/opengl/OpenGLState.h"

unsigned long FramesPresented() {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    return system ? system->framesPresented : 0;
}
