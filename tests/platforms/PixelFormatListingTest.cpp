// The pixel formats the real display offers, asked lazily, against the full
// listing read eagerly from the same display: the same count, the same
// description of every format, the same choice for every request. Run with
// "x11" on a private Xvfb (GLX) or "wayland" on a private headless Weston (EGL).
#include "PrivateServers.h"
#include "platform/opengl/PixelFormatDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <qpa/qplatformnativeinterface.h>

#include <EGL/egl.h>
#include <GL/glx.h>

#include <bit>
#include <cstring>
#include <string>

namespace {

std::string g_platform;

// Position of the lowest set bit: 0xff0000 gives 16. A zero mask is caught first, since
// countr_zero would return the full width of the type for it.
BYTE ShiftOf(unsigned long mask) { return mask ? BYTE(std::countr_zero(mask)) : 0; }

// Every window-capable RGBA configuration with a visual, each asked for
// every attribute, in the server's order.
std::vector<PIXELFORMATDESCRIPTOR> FullGlxListing() {
    std::vector<PIXELFORMATDESCRIPTOR> formats;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return formats;
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    for (int i = 0; i < count; ++i) {
        // A query that fails leaves the value at 0, so the attribute reads as absent instead of as
        // garbage.
        auto attribute = [&](int name) {
            int value = 0;
            glXGetFBConfigAttrib(display, configs[i], name, &value);
            return value;
        };
        // The filter decides the numbering as well as the content: a format's number is its place
        // among the configurations that pass, so one too many or too few here shifts every later
        // comparison.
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
        // Colour depth leaves alpha out: 8/8/8 with 8 bits of alpha is 24, not 32.
        pfd.cColorBits = BYTE(pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits);
        // The channel positions come from the X visual's masks, not from the sizes. If no visual
        // is returned, the shifts keep the zero they were initialised with. The visual is a copy
        // the caller must free.
        if (XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i])) {
            pfd.cRedShift = ShiftOf(visual->red_mask);
            pfd.cGreenShift = ShiftOf(visual->green_mask);
            pfd.cBlueShift = ShiftOf(visual->blue_mask);
            XFree(visual);
        }
        // Alpha is placed just above the colour bits, at 24 for 8/8/8/8, and at 0 when there is
        // none.
        pfd.cAlphaShift = BYTE(pfd.cAlphaBits ? pfd.cColorBits : 0);
        pfd.cAccumRedBits = BYTE(attribute(GLX_ACCUM_RED_SIZE));
        pfd.cAccumGreenBits = BYTE(attribute(GLX_ACCUM_GREEN_SIZE));
        pfd.cAccumBlueBits = BYTE(attribute(GLX_ACCUM_BLUE_SIZE));
        pfd.cAccumAlphaBits = BYTE(attribute(GLX_ACCUM_ALPHA_SIZE));
        // Unlike the colour depth, this sum includes alpha: four channels of 16 bits make 64.
        pfd.cAccumBits = BYTE(pfd.cAccumRedBits + pfd.cAccumGreenBits + pfd.cAccumBlueBits + pfd.cAccumAlphaBits);
        pfd.cDepthBits = BYTE(attribute(GLX_DEPTH_SIZE));
        pfd.cStencilBits = BYTE(attribute(GLX_STENCIL_SIZE));
        pfd.cAuxBuffers = BYTE(attribute(GLX_AUX_BUFFERS));
        formats.push_back(pfd);
    }
    // Only the array is freed; the configurations it lists belong to the display.
    if (configs)
        XFree(configs);
    return formats;
}

// Every window-capable desktop-OpenGL RGB configuration of the toolkit's EGL
// display, each asked for every attribute, in EGL's order.
std::vector<PIXELFORMATDESCRIPTOR> FullEglListing() {
    std::vector<PIXELFORMATDESCRIPTOR> formats;
    // The toolkit's own EGL display is used, already initialised by it, so both sides of the
    // comparison read the same configurations. This needs the QApplication to exist.
    auto display = EGLDisplay(QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("egldisplay"));
    EGLint count = 0;
    // With a null array the call only reports how many configurations there are, which sizes the
    // vector for the second call.
    if (display == EGL_NO_DISPLAY || !eglGetConfigs(display, nullptr, 0, &count))
        return formats;
    std::vector<EGLConfig> configs(static_cast<size_t>(count), nullptr);
    eglGetConfigs(display, configs.data(), count, &count);
    for (EGLConfig config : configs) {
        auto attribute = [&](EGLint name) {
            EGLint value = 0;
            eglGetConfigAttrib(display, config, name, &value);
            return value;
        };
        if (!(attribute(EGL_SURFACE_TYPE) & EGL_WINDOW_BIT) || !(attribute(EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) ||
            attribute(EGL_COLOR_BUFFER_TYPE) != EGL_RGB_BUFFER)
            continue;
        PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        // EGL has no double-buffer attribute to ask for, so the flag is set on every format.
        // Stereo, accumulation and auxiliary buffers likewise stay at zero from the
        // initialisation.
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cRedBits = BYTE(attribute(EGL_RED_SIZE));
        pfd.cGreenBits = BYTE(attribute(EGL_GREEN_SIZE));
        pfd.cBlueBits = BYTE(attribute(EGL_BLUE_SIZE));
        pfd.cAlphaBits = BYTE(attribute(EGL_ALPHA_SIZE));
        pfd.cColorBits = BYTE(pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits);
        // No visual is consulted here; the layout is computed with blue lowest, then green, red
        // and alpha. For 8/8/8/8 that gives blue 0, green 8, red 16, alpha 24; for 5/6/5 it gives
        // green 5 and red 11, with alpha at 0.
        pfd.cGreenShift = pfd.cBlueBits;
        pfd.cRedShift = BYTE(pfd.cBlueBits + pfd.cGreenBits);
        pfd.cAlphaShift = BYTE(pfd.cAlphaBits ? pfd.cColorBits : 0);
        pfd.cDepthBits = BYTE(attribute(EGL_DEPTH_SIZE));
        pfd.cStencilBits = BYTE(attribute(EGL_STENCIL_SIZE));
        formats.push_back(pfd);
    }
    return formats;
}

// Depends on main having set g_platform and created the QApplication; anything other than "x11" is
// read through EGL.
std::vector<PIXELFORMATDESCRIPTOR> FullListing() { return g_platform == "x11" ? FullGlxListing() : FullEglListing(); }

// Text for failure messages only. It shows a selection of the fields, while the test compares
// whole structures.
std::string Describe(const PIXELFORMATDESCRIPTOR& p) {
    return "flags " + std::to_string(p.dwFlags) + " type " + std::to_string(p.iPixelType) + " rgba " +
           std::to_string(p.cRedBits) + "/" + std::to_string(p.cGreenBits) + "/" + std::to_string(p.cBlueBits) + "/" +
           std::to_string(p.cAlphaBits) + " shifts " + std::to_string(p.cRedShift) + "/" +
           std::to_string(p.cGreenShift) + "/" + std::to_string(p.cBlueShift) + "/" + std::to_string(p.cAlphaShift) +
           " depth " + std::to_string(p.cDepthBits) + " stencil " + std::to_string(p.cStencilBits) + " accum " +
           std::to_string(p.cAccumBits) + " aux " + std::to_string(p.cAuxBuffers);
}

// Whatever is not passed stays zero, including the separate red, green and blue sizes, so a
// request states its colour only as a total depth.
PIXELFORMATDESCRIPTOR Request(DWORD flags, BYTE type, BYTE colour, BYTE depth, BYTE alpha = 0, BYTE stencil = 0) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = flags;
    pfd.iPixelType = type;
    pfd.cColorBits = colour;
    pfd.cDepthBits = depth;
    pfd.cAlphaBits = alpha;
    pfd.cStencilBits = stencil;
    return pfd;
}

constexpr DWORD kWindowGl = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;

}  // namespace

TEST(PixelFormatListing, EveryFormatIsDescribedAsTheFullListingHasIt) {
    // Read before the lazy display is made; the two must agree on order too, since formats are
    // compared number by number.
    const auto full = FullListing();
    ASSERT_FALSE(full.empty()) << "the display offers no format at all";
    // Asked out of order, on a display that has matched nothing yet.
    auto display = MakePlatformDisplay();
    ASSERT_EQ(display->Count(), int(full.size()));
    for (int number = display->Count(); number >= 1; --number) {
        const PIXELFORMATDESCRIPTOR described = display->Describe(number);
        // Format numbers start at 1 and the vector at 0, so format 1 is full[0].
        const PIXELFORMATDESCRIPTOR& expected = full[size_t(number - 1)];
        // Compares every byte, so a field that one side fills and the other leaves at zero fails
        // the test even if it is not in the printed text.
        EXPECT_EQ(std::memcmp(&described, &expected, sizeof described), 0)
            << "format " << number << ": " << Describe(described) << " where the listing has " << Describe(expected);
    }
    // The numbers on either side of the valid range 1 to Count() give a description whose nSize is
    // 0, which marks it as no format.
    EXPECT_EQ(display->Describe(0).nSize, 0);
    EXPECT_EQ(display->Describe(display->Count() + 1).nSize, 0);
}

TEST(PixelFormatListing, EveryRequestChoosesWhatTheFullListingChooses) {
    const auto full = FullListing();
    ASSERT_FALSE(full.empty());
    // The view's request must stay at index 0, because the loop below ties viewFound to that
    // index. The others vary buffering, stereo, depths and pixel type, and some ask for things the
    // listings never offer, such as colour-index pixels or drawing to a bitmap.
    const PIXELFORMATDESCRIPTOR requests[] = {
        Request(kWindowGl | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA, 24, 32),  // the view's own
        Request(kWindowGl, PFD_TYPE_RGBA, 24, 16),
        Request(kWindowGl | PFD_DOUBLEBUFFER_DONTCARE, PFD_TYPE_RGBA, 24, 24, 8, 8),
        Request(kWindowGl | PFD_DOUBLEBUFFER | PFD_STEREO_DONTCARE, PFD_TYPE_RGBA, 16, 0),
        Request(kWindowGl | PFD_DOUBLEBUFFER | PFD_STEREO, PFD_TYPE_RGBA, 24, 24),
        Request(kWindowGl | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA, 32, 24, 8),
        Request(kWindowGl | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA, 30, 24, 2),
        Request(kWindowGl | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA, 0, 0),
        Request(kWindowGl | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA, 8, 32, 0, 8),
        Request(kWindowGl | PFD_DOUBLEBUFFER, PFD_TYPE_COLORINDEX, 8, 16),
        Request(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL, PFD_TYPE_RGBA, 24, 16),
        Request(kWindowGl | PFD_SUPPORT_GDI, PFD_TYPE_RGBA, 24, 16),
        Request(0, PFD_TYPE_RGBA, 24, 24),
    };
    bool viewFound = false;
    for (size_t i = 0; i < std::size(requests); ++i) {
        SCOPED_TRACE("request " + std::to_string(i) + ": " + Describe(requests[i]));
        // A new display for each request keeps whatever an earlier request has already looked up
        // from influencing the next choice.
        auto display = MakePlatformDisplay();
        const int chosen = BestCandidate(display->Candidates(requests[i]), requests[i]);
        // Both sides may be 0, meaning that nothing fits, and that counts as agreement. This is
        // why the view's request is also checked for a real match.
        EXPECT_EQ(chosen, MatchPixelFormat(full, requests[i]));
        viewFound |= i == 0 && chosen != 0;
    }
    EXPECT_TRUE(viewFound) << "the view's request finds no format";
}

TEST(PixelFormatListing, CandidatesCarryTheFieldsTheirDescriptionsHave) {
    auto display = MakePlatformDisplay();
    // Both don't-care flags are set so that neither single-buffered nor stereo formats are left
    // out. Depths are preferences in this request, not limits, so the candidate count can be held
    // against the full Count().
    const PIXELFORMATDESCRIPTOR any =
        Request(kWindowGl | PFD_DOUBLEBUFFER_DONTCARE | PFD_STEREO_DONTCARE, PFD_TYPE_RGBA, 24, 24);
    const auto candidates = display->Candidates(any);
    EXPECT_EQ(int(candidates.size()), display->Count()) << "every format draws RGBA to a window with OpenGL";
    for (const NumberedFormat& candidate : candidates) {
        // A candidate is checked against the description under its own number, so a wrong number
        // shows up as well as a wrong field. Only the fields compared below have to be filled in a
        // candidate.
        const PIXELFORMATDESCRIPTOR full = display->Describe(candidate.number);
        SCOPED_TRACE("format " + std::to_string(candidate.number) + ": " + Describe(full));
        EXPECT_TRUE(PassesHardRules(full, any));
        EXPECT_EQ(candidate.format.iPixelType, full.iPixelType);
        EXPECT_EQ(candidate.format.cColorBits, full.cColorBits);
        EXPECT_EQ(candidate.format.cAlphaBits, full.cAlphaBits);
        EXPECT_EQ(candidate.format.cDepthBits, full.cDepthBits);
        EXPECT_EQ(candidate.format.cStencilBits, full.cStencilBits);
    }
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Read after InitGoogleTest, which removes its own flags from argv, so the platform is the
    // first argument left over.
    g_platform = argc > 1 ? argv[1] : "";
    if (g_platform != "x11" && g_platform != "wayland") {
        std::fprintf(stderr, "usage: %s x11|wayland\n", argv[0]);
        return 2;
    }
    // The server has to be up before the QApplication is made: starting it sets the environment
    // variables from which the toolkit picks its platform and display.
    if (!(g_platform == "x11" ? private_servers::StartXvfb() : private_servers::StartWeston())) {
        std::fprintf(stderr, "could not start %s\n", g_platform == "x11" ? "Xvfb" : "weston");
        // A start can fail halfway, with a process or a runtime directory already made, so this is
        // called on failure too.
        private_servers::StopServer();
        return 1;
    }
    // Up for the rest of the process, as in the program.
    new QApplication(argc, argv);
    // Stays 1 if the toolkit came up on another platform, so a run that tested nothing does not
    // pass. For "x11" Qt's platform name is "xcb".
    int result = 1;
    if (QGuiApplication::platformName() != (g_platform == "x11" ? "xcb" : "wayland"))
        std::fprintf(stderr, "running on %s\n", qPrintable(QGuiApplication::platformName()));
    else
        result = RUN_ALL_TESTS();
    // Ends the Xvfb. After a successful StartWeston this does nothing, because the server has been
    // handed over to a watcher process that waits for this one to end.
    private_servers::StopServer();
    return result;
}
