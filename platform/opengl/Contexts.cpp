// Rendering contexts: creating and deleting them, the current binding, the
// buffer swap, and the display lists each context keeps.
#include "platform/opengl/Contexts.h"

#include "platform/opengl/NoOpenGL.h"
#include "platform/opengl/OpenGLState.h"
#include "platform/opengl/PixelFormats.h"
#include "platform/windowing/CallObserver.h"
#include "platform/windowing/DeviceContexts.h"
#include "platform/windowing/Surfaces.h"

#include <QOffscreenSurface>
#include <QWindow>

RenderingContext* ContextOf(HGLRC handle) {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    if (!system || !handle)
        return nullptr;
    auto it = system->contexts.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == system->contexts.end() ? nullptr : it->second.get();
}

// The driver takes a window's size when it binds a context to the window
// (EGL also meets a native surface made anew there). After a size change the
// window system asks for the window to be let go and bound again, so that
// the next frame is drawn at the new size; presenting instead would show a
// buffer nothing was drawn into. It asks only where a bind is needed (GLX
// takes the size anew in the first frame after each present: see the
// window system's surface schedule). GLX keeps its drawable while the
// context stays current, so there the context is bound to a spare surface
// for a moment; on EGL a spare surface of Qt's would be a window of
// its own, and releasing is enough.
namespace {
QOffscreenSurface* SpareSurface(OpenGLSystem::State& system, QOpenGLContext* context) {
    if (!system.spareSurface) {
        system.spareSurface = std::make_unique<QOffscreenSurface>();
        system.spareSurface->setFormat(context->format());
        system.spareSurface->create();
    }
    return system.spareSurface.get();
}
}  // namespace

void SurfaceBinding::RebindSurface(HWND view) {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    RenderingContext* current = system ? ContextOf(system->current) : nullptr;
    QWindow* surface = GetNativeSurface(view);
    if (!current || !surface || WindowFromDC(system->currentDC) != view || !surface->isExposed())
        return;
    QOpenGLContext* context = current->context.get();
    if (ToolkitOnWayland()) {
        context->doneCurrent();
        context->makeCurrent(surface);
        return;
    }
    NoteCall("bind view surface again");
    QOffscreenSurface* spare = SpareSurface(*system, context);
    if (spare->isValid())
        context->makeCurrent(spare);
    context->makeCurrent(surface);
}

HGLRC wglCreateContext(HDC hdc) {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    HWND hwnd = WindowFromDC(hdc);
    QWindow* surface = GetNativeSurface(hwnd);
    if (!system || !surface || !FormatAt(GetSurfacePixelFormat(hwnd)))
        return nullptr;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(surface->format());
    if (!context->create()) {
        ReportNoOpenGL();
        return nullptr;
    }
    NoteCall("wglCreateContext");
    const std::uintptr_t number = system->nextContext++;
    system->contexts.emplace(number, std::make_unique<RenderingContext>(RenderingContext{std::move(context), hdc, {}}));
    return reinterpret_cast<HGLRC>(number);
}

BOOL wglMakeCurrent(HDC hdc, HGLRC handle) {
    NoteCall(handle ? "wglMakeCurrent context" : "wglMakeCurrent null");
    OpenGLSystem::State* system = LiveOpenGLSystem();
    if (!system)
        return FALSE;
    if (!handle) {
        if (RenderingContext* current = ContextOf(system->current))
            current->context->doneCurrent();
        system->current = nullptr;
        system->currentDC = nullptr;
        return TRUE;
    }
    RenderingContext* context = ContextOf(handle);
    QWindow* surface = GetNativeSurface(WindowFromDC(hdc));
    if (!context || !surface || !context->context->makeCurrent(surface))
        return FALSE;
    system->current = handle;
    system->currentDC = hdc;
    return TRUE;
}

HGLRC wglGetCurrentContext() {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    return system ? system->current : nullptr;
}

HDC wglGetCurrentDC() {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    return system ? system->currentDC : nullptr;
}

BOOL wglDeleteContext(HGLRC handle) {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    RenderingContext* context = ContextOf(handle);
    if (!context)
        return FALSE;
    NoteCall("wglDeleteContext");
    if (handle == system->current) {
        context->context->doneCurrent();
        system->current = nullptr;
        system->currentDC = nullptr;
    }
    // Its display lists go with it: the driver's die with the context, and
    // the names kept for it here with its record.
    system->contexts.erase(reinterpret_cast<std::uintptr_t>(handle));
    return TRUE;
}

BOOL SwapBuffers(HDC hdc) {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    RenderingContext* current = system ? ContextOf(system->current) : nullptr;
    const HWND view = WindowFromDC(hdc);
    QWindow* surface = GetNativeSurface(view);
    if (!current || !surface || system->currentDC != hdc || !SurfaceMayPresent(view))
        return FALSE;
    current->context->swapBuffers(surface);
    SurfacePresented(view);
    ++system->framesPresented;
    return TRUE;
}

GLuint FindContextList(const ContextListKey& key) {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    RenderingContext* current = system ? ContextOf(system->current) : nullptr;
    if (!current)
        return 0;
    auto it = current->lists.find(key);
    return it == current->lists.end() ? 0 : it->second;
}

bool KeepContextList(const ContextListKey& key, GLuint list) {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    RenderingContext* current = system ? ContextOf(system->current) : nullptr;
    if (!current)
        return false;
    current->lists[key] = list;
    return true;
}
