#pragma once
// What the live OpenGL system holds. Only the OpenGL layer sees it.
#include "platform/opengl/ContextLists.h"
#include "platform/opengl/OpenGL.h"
#include "platform/opengl/OpenGLSystem.h"
#include "platform/opengl/PixelFormatDisplay.h"
#include "platform/windowing/Surfaces.h"

#include <QObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <map>
#include <memory>
#include <optional>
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
