// The owner of the OpenGL layer's state, and its teardown.
#include "platform/opengl/Contexts.h"
#include "platform/opengl/OpenGLState.h"

#include <cassert>

void PinLoadedGLDrivers();

namespace {
// The one OpenGL system alive, which the layer's free functions act on.
OpenGLSystem::State* g_live = nullptr;
}  // namespace

OpenGLSystem::State* LiveOpenGLSystem() { return g_live; }

OpenGLSystem::OpenGLSystem() : state_(std::make_unique<State>()) {
    assert(!g_live && "one OpenGL system at a time");
    g_live = state_.get();
    SetSurfaceClient(&state_->binding);
}

OpenGLSystem::~OpenGLSystem() {
    if (CurrentSurfaceClient() == &state_->binding)
        SetSurfaceClient(nullptr);
    if (RenderingContext* current = ContextOf(state_->current))
        current->context->doneCurrent();
    state_->current = nullptr;
    state_->currentDC = nullptr;
    state_->contexts.clear();
    state_->spareSurface.reset();
    state_->display.reset();
    // The display closes after this; the driver it loaded stays.
    PinLoadedGLDrivers();
    g_live = nullptr;
}
