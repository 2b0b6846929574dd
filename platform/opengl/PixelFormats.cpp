// Pixel formats: the formats the display offers, the match by the system's
// rules, and a window's one format for good.
#include "platform/opengl/PixelFormats.h"

#include "platform/opengl/NoOpenGL.h"
#include "platform/opengl/OpenGLState.h"
#include "platform/windowing/DeviceContexts.h"
#include "platform/windowing/Surfaces.h"

#include <QGuiApplication>
#include <QSurfaceFormat>
#include <QWindow>

#include <algorithm>

namespace {

// Just the colour channels are capped: 10 bits of red become a request for at least 8, while
// alpha, depth and stencil sizes pass through unchanged.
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

}  // namespace

namespace {
// With no OpenGL system alive there is nothing to list.
class NoDisplay : public PixelFormatDisplay {
public:
    int Count() override { return 0; }
    std::vector<NumberedFormat> Candidates(const PIXELFORMATDESCRIPTOR&) override { return {}; }
    PIXELFORMATDESCRIPTOR Describe(int) override { return {}; }
    bool CanSetFormat(int) override { return false; }
};

// An empty optional means the display has not been asked yet, so one that answered 0 is not asked
// again.
int FormatCount() {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    if (!system)
        return 0;
    auto& count = system->formats.count;
    if (!count)
        count = CurrentPixelFormatDisplay().Count();
    return *count;
}
}  // namespace

// Makes the platform's display on first use, unless one is already in place. With no system alive
// the static NoDisplay answers instead, so callers get a valid reference either way.
PixelFormatDisplay& CurrentPixelFormatDisplay() {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    if (!system) {
        static NoDisplay none;
        return none;
    }
    if (!system->display) {
        system->display = MakePlatformDisplay();
        system->platformDisplay = true;
    }
    return *system->display;
}

const PIXELFORMATDESCRIPTOR* FormatAt(int index) {
    OpenGLSystem::State* system = LiveOpenGLSystem();
    if (!system || index < 1 || index > FormatCount())
        return nullptr;
    auto& described = system->formats.described;
    auto it = described.find(index);
    // A std::map does not move its entries on insertion, so a pointer returned earlier stays good
    // while more formats are described. It dangles once the memo is cleared or the system is
    // destroyed.
    if (it == described.end())
        it = described.emplace(index, CurrentPixelFormatDisplay().Describe(index)).first;
    return &it->second;
}

// Returns 0 without a window behind the DC, without a request, or when no format passes the hard
// rules.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* request) {
    if (!WindowFromDC(hdc) || !request)
        return 0;
    if (FormatCount() == 0)
        ReportNoOpenGL();
    return BestCandidate(CurrentPixelFormatDisplay().Candidates(*request), *request);
}

// The descriptor argument is ignored: the format number alone decides.
BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*) {
    HWND hwnd = WindowFromDC(hdc);
    const PIXELFORMATDESCRIPTOR* pfd = FormatAt(format);
    QWindow* surface = GetNativeSurface(hwnd);
    // A window takes its pixel format once, for good.
    if (!pfd || !surface || GetSurfacePixelFormat(hwnd) != 0)
        return FALSE;
    // Asked before anything is recorded, so a refusal leaves the window free to try another
    // number.
    if (!CurrentPixelFormatDisplay().CanSetFormat(format))
        return FALSE;
    SetSurfacePixelFormat(hwnd, format);
    // Qt reads the requested format when it creates the native window, so this has to come before
    // create().
    surface->setFormat(SurfaceFormatFor(*pfd));
    surface->create();
    return TRUE;
}

int GetPixelFormat(HDC hdc) { return GetSurfacePixelFormat(WindowFromDC(hdc)); }

int DescribePixelFormat(HDC hdc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
    if (!WindowFromDC(hdc))
        return 0;
    const int count = FormatCount();
    // Without a descriptor the format number goes unchecked and the call just counts. With one, a
    // bad number or a size under 40 bytes returns 0 and leaves the descriptor untouched.
    if (descriptor) {
        const PIXELFORMATDESCRIPTOR* pfd = FormatAt(format);
        if (!pfd || bytes < sizeof(PIXELFORMATDESCRIPTOR))
            return 0;
        *descriptor = *pfd;
    }
    return count;
}
