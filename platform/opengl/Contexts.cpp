// Rendering contexts: creating and deleting them, the current binding, the
// buffer swap, and the display lists each context keeps.
#include "platform/opengl/Contexts.h"

#include "platform/opengl/NoOpenGL.h"
#include "platform/opengl/OpenGLState.h"
#include "platform/opengl/PixelFormats.h"
#include "platform/windowing/AddressSpace.h"
#include "platform/windowing/CallObserver.h"
#include "platform/windowing/Catalogue.h"
#include "platform/windowing/DeviceContexts.h"
#include "platform/windowing/Surfaces.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <string>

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

// Mesa's software rasterizer, under a limit on the address space, checks
// neither what it maps as it loads nor what it allocates as it makes its
// context: with too little room left it writes through the null pointer
// calloc gave it, or LLVM ends the process as the first frame is compiled,
// and a driver that loaded into the last of the room leaves Qt none to
// paint with. Measured with llvmpipe under a limit, at 1280x1024:
// listing the pixel formats (loading the driver) maps 180 MiB; the context
// and a first frame of 800x540 take up to 15.5 MiB more, about 5 of them the
// view's three 32-bit buffers, and 11.5 MiB left were too few. So the room
// asked for is 180 MiB before the driver loads, and 12 MiB with three such
// buffers as large as the screen's work area, which the view may come to
// fill, before a context is made.
constexpr std::size_t kDriverRoom = 180u << 20;
constexpr std::size_t kContextRoom = 12u << 20;

std::optional<std::string> TooLittleRoomForOpenGL(bool driverLoaded) {
    const std::optional<std::size_t> left = AddressSpaceLeft();
    driverLoaded = driverLoaded || (left && DriverLoaded());
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!left || !screen)
        return std::nullopt;
    const QSize size = screen->availableSize() * screen->devicePixelRatio();
    const std::size_t buffers =
        3 * 4 * std::size_t(std::clamp(size.width(), 1, 1 << 15)) * std::size_t(std::clamp(size.height(), 1, 1 << 15));
    const std::size_t needed = (driverLoaded ? 0 : kDriverRoom) + kContextRoom + buffers;
    if (*left >= needed)
        return std::nullopt;
    const std::string leftMiB = std::to_string(*left >> 20), neededMiB = std::to_string((needed + (1 << 20) - 1) >> 20);
    if (driverLoaded)
        // TRANSLATORS: %1 and %2 are numbers of mebibytes; %3 says how far the address space is limited, or nothing.
        return FillIn(Tr("too little address space is left for the OpenGL driver to make a context (%1 MiB of the %2 "
                         "it takes)%3"),
                      {leftMiB, neededMiB, AddressSpaceNote()});
    // TRANSLATORS: %1 and %2 are numbers of mebibytes; %3 says how far the address space is limited, or nothing.
    return FillIn(Tr("too little address space is left to load the OpenGL driver (%1 MiB of the %2 it takes)%3"),
                  {leftMiB, neededMiB, AddressSpaceNote()});
}

HGLRC wglCreateContext(HDC hdc) {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    HWND hwnd = WindowFromDC(hdc);
    QWindow* surface = GetNativeSurface(hwnd);
    if (!system || !surface || !FormatAt(GetSurfacePixelFormat(hwnd)))
        return nullptr;
    if (const std::optional<std::string> tooLittle = TooLittleRoomForOpenGL(true)) {
        ReportNoOpenGL(*tooLittle);
        return nullptr;
    }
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
