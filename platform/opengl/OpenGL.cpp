#include "platform/opengl/OpenGL.h"

#include "platform/windowing/WindowRecord.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <QSurfaceFormat>

#include <algorithm>
#include <map>
#include <optional>

struct RenderingContext {
    std::unique_ptr<QOpenGLContext> context;
    HDC dc = nullptr;
};

namespace {

std::unique_ptr<PixelFormatDisplay>& DisplaySlot() {
    static std::unique_ptr<PixelFormatDisplay> display;
    return display;
}

// What the display in place has described, asked once each; replacing the
// display forgets it (a new display may well sit at the old one's address).
struct FormatMemo {
    std::optional<int> count;
    std::map<int, PIXELFORMATDESCRIPTOR> described;
};

FormatMemo& Memo() {
    static FormatMemo memo;
    return memo;
}

int FormatCount() {
    auto& count = Memo().count;
    if (!count)
        count = CurrentPixelFormatDisplay().Count();
    return *count;
}

HGLRC g_currentContext = nullptr;
unsigned long g_framesPresented = 0;
HDC g_currentDC = nullptr;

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
    if (index < 1 || index > FormatCount())
        return nullptr;
    auto& described = Memo().described;
    auto it = described.find(index);
    if (it == described.end())
        it = described.emplace(index, CurrentPixelFormatDisplay().Describe(index)).first;
    return &it->second;
}

}  // namespace

std::unique_ptr<PixelFormatDisplay> SetPixelFormatDisplay(std::unique_ptr<PixelFormatDisplay> display) {
    auto previous = std::move(DisplaySlot());
    DisplaySlot() = std::move(display);
    Memo() = {};
    return previous;
}

PixelFormatDisplay& CurrentPixelFormatDisplay() {
    if (!DisplaySlot())
        DisplaySlot() = MakePlatformDisplay();
    return *DisplaySlot();
}

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* request) {
    if (!WindowFromDC(hdc) || !request)
        return 0;
    return BestCandidate(CurrentPixelFormatDisplay().Candidates(*request), *request);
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
    const int count = FormatCount();
    if (descriptor) {
        const PIXELFORMATDESCRIPTOR* pfd = FormatAt(format);
        if (!pfd || bytes < sizeof(PIXELFORMATDESCRIPTOR))
            return 0;
        *descriptor = *pfd;
    }
    return count;
}

namespace {
// The driver takes a window's size when it binds a context to the window
// (EGL also meets a native surface made anew there). After a size change,
// let go of the window and bind it again, so that the next frame is drawn at
// the new size; presenting instead would show a buffer nothing was drawn
// into. GLX keeps its drawable while the context stays current, so there the
// context is bound to a spare surface for a moment; on EGL a spare surface
// of the toolkit's would be a window of its own, and releasing is enough.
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
    if (!g_currentContext || WindowFromDC(g_currentDC) != hwnd || !hwnd->surface || !hwnd->surface->isExposed())
        return;
    QOpenGLContext* context = g_currentContext->context.get();
    static const bool egl = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (egl) {
        context->doneCurrent();
    } else {
        QOffscreenSurface* spare = SpareSurface(context);
        if (spare->isValid())
            context->makeCurrent(spare);
    }
    context->makeCurrent(hwnd->surface);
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
