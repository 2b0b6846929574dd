#pragma once
// What the live OpenGL system holds. Only the OpenGL layer sees it.
#include "platform/opengl/ContextLists.h"
#include "platform/opengl/OpenGL.h"
#include "platform/opengl/OpenGLSystem.h"
#include "platform/windowing/Surfaces.h"

#include <QObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct RenderingContext {
    std::unique_ptr<QOpenGLContext> context;
    HDC dc = nullptr;
    std::map<ContextListKey, GLuint> lists;
};

// Catches a view's surface up with its new size before the first frame
// drawn at it (Contexts.cpp).
class SurfaceBinding : public SurfaceClient {
public:
    void RebindSurface(HWND view) override;
};

struct OpenGLSystem::State {
    std::unique_ptr<PixelFormatDisplay> display;
    // The display is the machine's own, not one a test put in place.
    bool platformDisplay = false;
    // Why there is no OpenGL has been said (NoOpenGL.cpp).
    bool noOpenGLSaid = false;
    // Why the platform's formats were not listed, when it was decided
    // before the GL driver loaded (too little address space for it).
    std::string noOpenGLCause;
    // What the display in place has said, asked once each; replacing the
    // display forgets it.
    struct FormatMemo {
        std::optional<int> count;
        std::map<int, PIXELFORMATDESCRIPTOR> described;
    } formats;
    // What a GLX context is bound to for a moment while its window takes a
    // new size; made when first needed.
    std::unique_ptr<QOffscreenSurface> spareSurface;

    std::map<std::uintptr_t, std::unique_ptr<RenderingContext>> contexts;
    std::uintptr_t nextContext = 1;
    HGLRC current = nullptr;
    HDC currentDC = nullptr;
    unsigned long framesPresented = 0;
    SurfaceBinding binding;
};

OpenGLSystem::State* LiveOpenGLSystem();
RenderingContext* ContextOf(HGLRC handle);
const PIXELFORMATDESCRIPTOR* FormatAt(int index);
// Says once, on stderr, why the display gives no OpenGL: no GLX on the X
// display, no driver to be found or loaded (out of memory among the
// reasons), or a driver that made no context.
void ReportNoOpenGL(const std::string& cause = {});
// Under a limit on the address space, why it leaves too little room for the
// GL driver to load and make a context with its first frame; none where it
// leaves enough, or there is no limit (Contexts.cpp).
std::optional<std::string> TooLittleRoomForOpenGL(bool driverLoaded);
// Whether a DRI driver is mapped into the process (on Wayland the toolkit's
// EGL display loads it at start).
bool DriverLoaded();
