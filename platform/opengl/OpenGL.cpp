#include "platform/opengl/OpenGL.h"

#include "platform/windowing/WindowRecord.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <QSurfaceFormat>

#include <GL/glx.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <optional>
#include <tuple>

struct RenderingContext {
    std::unique_ptr<QOpenGLContext> context;
    HDC dc = nullptr;
};

namespace {

std::unique_ptr<PixelFormatDisplay>& DisplaySlot() {
    static std::unique_ptr<PixelFormatDisplay> display;
    return display;
}

// The formats of the display in place, asked once; replacing the display
// forgets them (a new display may well sit at the old one's address).
std::optional<std::vector<PIXELFORMATDESCRIPTOR>>& FormatCache() {
    static std::optional<std::vector<PIXELFORMATDESCRIPTOR>> formats;
    return formats;
}

std::vector<PIXELFORMATDESCRIPTOR>& CachedFormats() {
    auto& formats = FormatCache();
    if (!formats)
        formats = CurrentPixelFormatDisplay().Formats();
    return *formats;
}

HGLRC g_currentContext = nullptr;
unsigned long g_framesPresented = 0;
HDC g_currentDC = nullptr;

BYTE ShiftOf(unsigned long mask) { return mask ? BYTE(std::countr_zero(mask)) : 0; }

class GlxDisplay : public PixelFormatDisplay {
public:
    std::vector<PIXELFORMATDESCRIPTOR> Formats() override {
        std::vector<PIXELFORMATDESCRIPTOR> formats;
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        Display* display = x11 ? x11->display() : nullptr;
        if (!display)
            return formats;
        int count = 0;
        GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
        for (int i = 0; i < count; ++i) {
            auto attribute = [&](int name) {
                int value = 0;
                glXGetFBConfigAttrib(display, configs[i], name, &value);
                return value;
            };
            if (!(attribute(GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) || !(attribute(GLX_RENDER_TYPE) & GLX_RGBA_BIT) ||
                !attribute(GLX_X_RENDERABLE) || attribute(GLX_VISUAL_ID) == 0)
                continue;
            PIXELFORMATDESCRIPTOR pfd{};
            pfd.nSize = sizeof pfd;
            pfd.nVersion = 1;
            pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | (attribute(GLX_DOUBLEBUFFER) ? PFD_DOUBLEBUFFER : 0) |
                          (attribute(GLX_STEREO) ? PFD_STEREO : 0);
            pfd.iPixelType = PFD_TYPE_RGBA;
            pfd.cRedBits = BYTE(attribute(GLX_RED_SIZE));
            pfd.cGreenBits = BYTE(attribute(GLX_GREEN_SIZE));
            pfd.cBlueBits = BYTE(attribute(GLX_BLUE_SIZE));
            pfd.cAlphaBits = BYTE(attribute(GLX_ALPHA_SIZE));
            pfd.cColorBits = BYTE(pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits);
            if (XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i])) {
                pfd.cRedShift = ShiftOf(visual->red_mask);
                pfd.cGreenShift = ShiftOf(visual->green_mask);
                pfd.cBlueShift = ShiftOf(visual->blue_mask);
                XFree(visual);
            }
            pfd.cAlphaShift = BYTE(pfd.cAlphaBits ? pfd.cColorBits : 0);
            pfd.cAccumRedBits = BYTE(attribute(GLX_ACCUM_RED_SIZE));
            pfd.cAccumGreenBits = BYTE(attribute(GLX_ACCUM_GREEN_SIZE));
            pfd.cAccumBlueBits = BYTE(attribute(GLX_ACCUM_BLUE_SIZE));
            pfd.cAccumAlphaBits = BYTE(attribute(GLX_ACCUM_ALPHA_SIZE));
            pfd.cAccumBits = BYTE(pfd.cAccumRedBits + pfd.cAccumGreenBits + pfd.cAccumBlueBits + pfd.cAccumAlphaBits);
            pfd.cDepthBits = BYTE(attribute(GLX_DEPTH_SIZE));
            pfd.cStencilBits = BYTE(attribute(GLX_STENCIL_SIZE));
            pfd.cAuxBuffers = BYTE(attribute(GLX_AUX_BUFFERS));
            formats.push_back(pfd);
        }
        if (configs)
            XFree(configs);
        return formats;
    }
};

QSurfaceFormat SurfaceFormatFor(const PIXELFORMATDESCRIPTOR& pfd) {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    // Channel sizes are minimums to Qt; an 8-bit indexed layout maps to the
    // smallest true-colour configuration the server has.
    format.setRedBufferSize(std::min<int>(pfd.cRedBits, 8));
    format.setGreenBufferSize(std::min<int>(pfd.cGreenBits, 8));
    format.setBlueBufferSize(std::min<int>(pfd.cBlueBits, 8));
    format.setAlphaBufferSize(pfd.cAlphaBits);
    format.setDepthBufferSize(pfd.cDepthBits);
    format.setStencilBufferSize(pfd.cStencilBits);
    format.setSwapBehavior((pfd.dwFlags & PFD_DOUBLEBUFFER) ? QSurfaceFormat::DoubleBuffer
                                                            : QSurfaceFormat::SingleBuffer);
    format.setSwapInterval(0);  // the spin timer paces the frames, not the display
    return format;
}

const PIXELFORMATDESCRIPTOR* FormatAt(int index) {
    const auto& formats = CachedFormats();
    if (index < 1 || index > int(formats.size()))
        return nullptr;
    return &formats[size_t(index - 1)];
}

}  // namespace

std::unique_ptr<PixelFormatDisplay> MakeGlxDisplay() { return std::make_unique<GlxDisplay>(); }

std::unique_ptr<PixelFormatDisplay> SetPixelFormatDisplay(std::unique_ptr<PixelFormatDisplay> display) {
    auto previous = std::move(DisplaySlot());
    DisplaySlot() = std::move(display);
    FormatCache().reset();
    return previous;
}

PixelFormatDisplay& CurrentPixelFormatDisplay() {
    if (!DisplaySlot())
        DisplaySlot() = MakeGlxDisplay();
    return *DisplaySlot();
}

int MatchPixelFormat(const std::vector<PIXELFORMATDESCRIPTOR>& formats, const PIXELFORMATDESCRIPTOR& request) {
    auto distance = [](int have, int want) {
        // Enough is better than too little; then the closer the better.
        return std::make_pair(have < want ? 1 : 0, std::abs(have - want));
    };
    const DWORD required = request.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL |
                                              PFD_SUPPORT_GDI);
    int best = 0;
    std::tuple<std::pair<int, int>, std::pair<int, int>, std::pair<int, int>, std::pair<int, int>> bestScore;
    for (size_t i = 0; i < formats.size(); ++i) {
        const PIXELFORMATDESCRIPTOR& f = formats[i];
        if ((f.dwFlags & required) != required || f.iPixelType != request.iPixelType)
            continue;
        if (!(request.dwFlags & PFD_DOUBLEBUFFER_DONTCARE) &&
            ((f.dwFlags & PFD_DOUBLEBUFFER) != 0) != ((request.dwFlags & PFD_DOUBLEBUFFER) != 0))
            continue;
        if (!(request.dwFlags & PFD_STEREO_DONTCARE) &&
            ((f.dwFlags & PFD_STEREO) != 0) != ((request.dwFlags & PFD_STEREO) != 0))
            continue;
        auto score = std::make_tuple(distance(f.cColorBits, request.cColorBits),
                                     distance(f.cDepthBits, request.cDepthBits),
                                     distance(f.cAlphaBits, request.cAlphaBits),
                                     distance(f.cStencilBits, request.cStencilBits));
        if (best == 0 || score < bestScore) {
            best = int(i) + 1;
            bestScore = score;
        }
    }
    return best;
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* request) {
    if (!WindowFromDC(hdc) || !request)
        return 0;
    return MatchPixelFormat(CachedFormats(), *request);
}

BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*) {
    HWND hwnd = WindowFromDC(hdc);
    const PIXELFORMATDESCRIPTOR* pfd = FormatAt(format);
    // A window takes its pixel format once, for good.
    if (!hwnd || !pfd || hwnd->pixelFormat != 0 || !hwnd->surface)
        return FALSE;
    if (!CurrentPixelFormatDisplay().CanSetFormat(format))
        return FALSE;
    hwnd->pixelFormat = format;
    hwnd->surface->setFormat(SurfaceFormatFor(*pfd));
    hwnd->surface->create();
    return TRUE;
}

int GetPixelFormat(HDC hdc) {
    HWND hwnd = WindowFromDC(hdc);
    return hwnd ? hwnd->pixelFormat : 0;
}

int DescribePixelFormat(HDC hdc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
    if (!WindowFromDC(hdc))
        return 0;
    const int count = int(CachedFormats().size());
    if (descriptor) {
        const PIXELFORMATDESCRIPTOR* pfd = FormatAt(format);
        if (!pfd || bytes < sizeof(PIXELFORMATDESCRIPTOR))
            return 0;
        *descriptor = *pfd;
    }
    return count;
}

namespace {
// The driver takes a window's size when it first binds a context to the
// window. After a size change, bind the context elsewhere for a moment, which
// lets the driver forget the window, and then back, so that the next frame is
// drawn at the new size; presenting instead would show a buffer nothing was
// drawn into.
QOffscreenSurface* SpareSurface(QOpenGLContext* context) {
    static QPointer<QOffscreenSurface> spare;
    if (!spare) {
        spare = new QOffscreenSurface(nullptr, qApp);
        spare->setFormat(context->format());
        spare->create();
    }
    return spare;
}

void RefreshAfterResize(HWND hwnd) {
    if (g_currentContext && WindowFromDC(g_currentDC) == hwnd && hwnd->surface && hwnd->surface->isExposed()) {
        QOpenGLContext* context = g_currentContext->context.get();
        QOffscreenSurface* spare = SpareSurface(context);
        if (spare->isValid())
            context->makeCurrent(spare);
        context->makeCurrent(hwnd->surface);
    }
}
}  // namespace

HGLRC wglCreateContext(HDC hdc) {
    SetSurfaceResizeHook(&RefreshAfterResize);
    HWND hwnd = WindowFromDC(hdc);
    const PIXELFORMATDESCRIPTOR* pfd = hwnd ? FormatAt(hwnd->pixelFormat) : nullptr;
    if (!pfd || !hwnd->surface)
        return nullptr;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(hwnd->surface->format());
    if (!context->create())
        return nullptr;
    TraceCall("wglCreateContext");
    return new RenderingContext{std::move(context), hdc};
}

BOOL wglMakeCurrent(HDC hdc, HGLRC context) {
    TraceCall(context ? "wglMakeCurrent context" : "wglMakeCurrent null");
    if (!context) {
        if (g_currentContext)
            g_currentContext->context->doneCurrent();
        g_currentContext = nullptr;
        g_currentDC = nullptr;
        return TRUE;
    }
    HWND hwnd = WindowFromDC(hdc);
    if (!hwnd || !hwnd->surface || !context->context->makeCurrent(hwnd->surface))
        return FALSE;
    g_currentContext = context;
    g_currentDC = hdc;
    return TRUE;
}

HGLRC wglGetCurrentContext() { return g_currentContext; }

HDC wglGetCurrentDC() { return g_currentDC; }

BOOL wglDeleteContext(HGLRC context) {
    if (!context)
        return FALSE;
    TraceCall("wglDeleteContext");
    if (context == g_currentContext) {
        context->context->doneCurrent();
        g_currentContext = nullptr;
        g_currentDC = nullptr;
    }
    delete context;
    return TRUE;
}

BOOL SwapBuffers(HDC hdc) {
    HWND hwnd = WindowFromDC(hdc);
    if (!hwnd || !hwnd->surface || !g_currentContext || g_currentDC != hdc || !hwnd->surface->isExposed())
        return FALSE;
    g_currentContext->context->swapBuffers(hwnd->surface);
    ++g_framesPresented;
    return TRUE;
}

unsigned long FramesPresented() { return g_framesPresented; }
