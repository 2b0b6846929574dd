// The pixel formats the real display offers, asked lazily. Which
// configurations are formats, and in what order, is read eagerly from the same
// display; what a format's description must be is written out by hand for a
// few kinds of configuration the server offers, so the descriptor mapping is
// checked against values, not against a second copy of itself. Run with "x11"
// on a private Xvfb (GLX) or "wayland" on a private headless Weston (EGL).
#include "PrivateServers.h"
#include "platform/opengl/PixelFormatDisplay.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <qpa/qplatformnativeinterface.h>

#include <EGL/egl.h>
#include <GL/glx.h>

#include <span>
#include <string>

namespace {

// Either "x11" or "wayland" by the time a test runs: main refuses anything else. It decides which
// listing and which table the first test uses.
std::string g_platform;

// The flags that every row of both tables has. The requests further down build on them too, adding
// buffering, stereo or GDI bits.
constexpr DWORD kWindowGl = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;

// What tells the configurations apart on each display, as the display's own
// attributes say it, asked one by one.
struct GlxConfig {
    // Red stands for the whole accumulation buffer here, and the expected descriptions spell out
    // all four channels. The depth is that of the X visual, which is not the sum of the colour
    // channels: a 32-deep visual still has 24 colour bits in the table.
    int visualDepth, doubleBuffer, alpha, depth, stencil, accumRed;
    bool operator==(const GlxConfig&) const = default;
};
// There is no buffering field, unlike in GlxConfig: each row of the EGL table expects
// PFD_DOUBLEBUFFER, so it would tell nothing apart.
struct EglConfig {
    int red, green, blue, alpha, depth, stencil;
    bool operator==(const EglConfig&) const = default;
};

// A kind of configuration and the description every format of that kind has.
template <class Config>
struct Expected {
    // Printed when a format differs from its row, and when the server offers no configuration of
    // the kind.
    const char* what;
    // Compared as a whole with a listed configuration, so one that differs in a single field
    // belongs to no row and its description is not checked against the table.
    Config config;
    // Fields that a row leaves out are zero, and they are compared as well: a format that reports
    // auxiliary buffers or stereo fails against the rows here.
    PIXELFORMATDESCRIPTOR format;
};

// Xvfb's configurations have 8-bit channels in visuals whose masks are
// 0xff0000, 0xff00 and 0xff; Mesa gives alpha to 24-deep visuals too.
// clang-format off
const Expected<GlxConfig> kGlxFormats[] = {
    {"single-buffered, alpha, nothing else: the first format's kind",
     {.visualDepth = 24, .doubleBuffer = 0, .alpha = 8, .depth = 0, .stencil = 0, .accumRed = 0},
     {.nSize = 40, .nVersion = 1, .dwFlags = kWindowGl, .iPixelType = PFD_TYPE_RGBA, .cColorBits = 24,
      .cRedBits = 8, .cRedShift = 16, .cGreenBits = 8, .cGreenShift = 8, .cBlueBits = 8, .cBlueShift = 0,
      .cAlphaBits = 8, .cAlphaShift = 24}},
    {"an accumulation buffer: its four channels summed",
     {.visualDepth = 24, .doubleBuffer = 0, .alpha = 8, .depth = 0, .stencil = 0, .accumRed = 16},
     {.nSize = 40, .nVersion = 1, .dwFlags = kWindowGl, .iPixelType = PFD_TYPE_RGBA, .cColorBits = 24,
      .cRedBits = 8, .cRedShift = 16, .cGreenBits = 8, .cGreenShift = 8, .cBlueBits = 8, .cBlueShift = 0,
      .cAlphaBits = 8, .cAlphaShift = 24, .cAccumBits = 64, .cAccumRedBits = 16, .cAccumGreenBits = 16,
      .cAccumBlueBits = 16, .cAccumAlphaBits = 16}},
    {"double-buffered with depth and stencil, as the default visual has it",
     {.visualDepth = 24, .doubleBuffer = 1, .alpha = 8, .depth = 24, .stencil = 8, .accumRed = 0},
     {.nSize = 40, .nVersion = 1, .dwFlags = kWindowGl | PFD_DOUBLEBUFFER, .iPixelType = PFD_TYPE_RGBA,
      .cColorBits = 24, .cRedBits = 8, .cRedShift = 16, .cGreenBits = 8, .cGreenShift = 8, .cBlueBits = 8,
      .cBlueShift = 0, .cAlphaBits = 8, .cAlphaShift = 24, .cDepthBits = 24, .cStencilBits = 8}},
    {"a 32-deep visual, double-buffered: the same channels",
     {.visualDepth = 32, .doubleBuffer = 1, .alpha = 8, .depth = 16, .stencil = 0, .accumRed = 0},
     {.nSize = 40, .nVersion = 1, .dwFlags = kWindowGl | PFD_DOUBLEBUFFER, .iPixelType = PFD_TYPE_RGBA,
      .cColorBits = 24, .cRedBits = 8, .cRedShift = 16, .cGreenBits = 8, .cGreenShift = 8, .cBlueBits = 8,
      .cBlueShift = 0, .cAlphaBits = 8, .cAlphaShift = 24, .cDepthBits = 16}},
    {"no alpha, double-buffered, the deepest depth buffer: what the view asks for",
     {.visualDepth = 24, .doubleBuffer = 1, .alpha = 0, .depth = 32, .stencil = 0, .accumRed = 0},
     {.nSize = 40, .nVersion = 1, .dwFlags = kWindowGl | PFD_DOUBLEBUFFER, .iPixelType = PFD_TYPE_RGBA,
      .cColorBits = 24, .cRedBits = 8, .cRedShift = 16, .cGreenBits = 8, .cGreenShift = 8, .cBlueBits = 8,
      .cBlueShift = 0, .cDepthBits = 32}},
    {"no alpha, single-buffered, with every ancillary buffer",
     {.visualDepth = 24, .doubleBuffer = 0, .alpha = 0, .depth = 24, .stencil = 8, .accumRed = 16},
     {.nSize = 40, .nVersion = 1, .dwFlags = kWindowGl, .iPixelType = PFD_TYPE_RGBA, .cColorBits = 24,
      .cRedBits = 8, .cRedShift = 16, .cGreenBits = 8, .cGreenShift = 8, .cBlueBits = 8, .cBlueShift = 0,
      .cAccumBits = 64, .cAccumRedBits = 16, .cAccumGreenBits = 16, .cAccumBlueBits = 16, .cAccumAlphaBits = 16,
      .cDepthBits = 24, .cStencilBits = 8}},
};
// clang-format on

// Weston's configurations come in 10-, 8- and 5/6/5-bit channels, which
// Wayland packs as alpha, red, green, blue from the top bit down.
// clang-format off
const Expected<EglConfig> kEglFormats[] = {
    {"10-bit channels and 2 of alpha, nothing else: the first format's kind",
     {.red = 10, .green = 10, .blue = 10, .alpha = 2, .depth = 0, .stencil = 0},
     {.nSize = 40, .nVersion = 1, .dwFlags = kWindowGl | PFD_DOUBLEBUFFER, .iPixelType = PFD_TYPE_RGBA,
      .cColorBits = 30, .cRedBits = 10, .cRedShift = 20, .cGreenBits = 10, .cGreenShift = 10, .cBlueBits = 10,
      .cBlueShift = 0, .cAlphaBits = 2, .cAlphaShift = 30}},
    {"10-bit channels without alpha, with depth and stencil",
     {.red = 10, .green = 10, .blue = 10, .alpha = 0, .depth = 24, .stencil = 8},
     {.nSize = 40, .nVersion = 1, .dwFlags = kWindowGl | PFD_DOUBLEBUFFER, .iPixelType = PFD_TYPE_RGBA,
      .cColorBits = 30, .cRedBits = 10, .cRedShift = 20, .cGreenBits = 10, .cGreenShift = 10, .cBlueBits = 10,
      .cBlueShift = 0, .cDepthBits = 24, .cStencilBits = 8}},
    {"8-bit channels and alpha, with depth and stencil",
     {.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8},
     {.nSize = 40, .nVersion = 1, .dwFlags = kWindowGl | PFD_DOUBLEBUFFER, .iPixelType = PFD_TYPE_RGBA,
      .cColorBits = 24, .cRedBits = 8, .cRedShift = 16, .cGreenBits = 8, .cGreenShift = 8, .cBlueBits = 8,
      .cBlueShift = 0, .cAlphaBits = 8, .cAlphaShift = 24, .cDepthBits = 24, .cStencilBits = 8}},
    {"8-bit channels without alpha, the deepest depth buffer: what the view asks for",
     {.red = 8, .green = 8, .blue = 8, .alpha = 0, .depth = 32, .stencil = 0},
     {.nSize = 40, .nVersion = 1, .dwFlags = kWindowGl | PFD_DOUBLEBUFFER, .iPixelType = PFD_TYPE_RGBA,
      .cColorBits = 24, .cRedBits = 8, .cRedShift = 16, .cGreenBits = 8, .cGreenShift = 8, .cBlueBits = 8,
      .cBlueShift = 0, .cDepthBits = 32}},
    {"5/6/5 channels, channels of unequal width, with a 16-bit depth buffer",
     {.red = 5, .green = 6, .blue = 5, .alpha = 0, .depth = 16, .stencil = 0},
     {.nSize = 40, .nVersion = 1, .dwFlags = kWindowGl | PFD_DOUBLEBUFFER, .iPixelType = PFD_TYPE_RGBA,
      .cColorBits = 16, .cRedBits = 5, .cRedShift = 11, .cGreenBits = 6, .cGreenShift = 5, .cBlueBits = 5,
      .cBlueShift = 0, .cDepthBits = 16}},
};
// clang-format on

// Every window-capable RGBA configuration with a visual, in the server's order.
std::vector<GlxConfig> GlxListing() {
    // Returned empty when Qt is not on X11 or has no display. ExpectDescribedAsTabled turns that
    // into a failure, so nothing is reported from here.
    std::vector<GlxConfig> listing;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return listing;
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    for (int i = 0; i < count; ++i) {
        // A query that fails leaves the value at 0, which the filter below rejects for the
        // attributes it tests.
        auto attribute = [&](int name) {
            int value = 0;
            glXGetFBConfigAttrib(display, configs[i], name, &value);
            return value;
        };
        // What passes this filter, in this order, defines the expected numbering: the first
        // survivor is format 1. Loosening or reordering it shifts each later number against the
        // display's own, and the comparison by index then pairs the wrong configurations.
        if (!(attribute(GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) || !(attribute(GLX_RENDER_TYPE) & GLX_RGBA_BIT) ||
            !attribute(GLX_X_RENDERABLE) || attribute(GLX_VISUAL_ID) == 0)
            continue;
        // The depth is a property of the X visual and not of the framebuffer configuration, so it
        // is looked up by the visual's id. A visual that is not found gives depth 0, which matches
        // no row of the table, but the configuration still takes its place in the numbering.
        XVisualInfo wanted{};
        wanted.visualid = VisualID(attribute(GLX_VISUAL_ID));
        int visuals = 0;
        XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask, &wanted, &visuals);
        listing.push_back({.visualDepth = visual ? visual->depth : 0,
                           .doubleBuffer = attribute(GLX_DOUBLEBUFFER),
                           .alpha = attribute(GLX_ALPHA_SIZE),
                           .depth = attribute(GLX_DEPTH_SIZE),
                           .stencil = attribute(GLX_STENCIL_SIZE),
                           .accumRed = attribute(GLX_ACCUM_RED_SIZE)});
        // XGetVisualInfo allocates its result for each call, so it is released on each turn of the
        // loop.
        if (visual)
            XFree(visual);
    }
    // Only the array is ours to free. The configurations it names belong to the display.
    if (configs)
        XFree(configs);
    return listing;
}

// Every window-capable desktop-OpenGL RGB configuration of Qt's EGL
// display, in EGL's order.
std::vector<EglConfig> EglListing() {
    std::vector<EglConfig> listing;
    // Qt hands the display out as an untyped pointer. A null one becomes EGL_NO_DISPLAY and ends
    // in an empty listing.
    auto display = EGLDisplay(QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("egldisplay"));
    EGLint count = 0;
    // Without an array the call only reports how many configurations there are. The vector is
    // sized from that, and the second call fills it.
    if (display == EGL_NO_DISPLAY || !eglGetConfigs(display, nullptr, 0, &count))
        return listing;
    std::vector<EGLConfig> configs(static_cast<size_t>(count), nullptr);
    eglGetConfigs(display, configs.data(), count, &count);
    for (EGLConfig config : configs) {
        auto attribute = [&](EGLint name) {
            EGLint value = 0;
            eglGetConfigAttrib(display, config, name, &value);
            return value;
        };
        // As for GLX, the survivors' order is the expected numbering. The OpenGL bit leaves out
        // configurations that can only render OpenGL ES, and the buffer type leaves out luminance
        // ones.
        if (!(attribute(EGL_SURFACE_TYPE) & EGL_WINDOW_BIT) || !(attribute(EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) ||
            attribute(EGL_COLOR_BUFFER_TYPE) != EGL_RGB_BUFFER)
            continue;
        listing.push_back({.red = attribute(EGL_RED_SIZE),
                           .green = attribute(EGL_GREEN_SIZE),
                           .blue = attribute(EGL_BLUE_SIZE),
                           .alpha = attribute(EGL_ALPHA_SIZE),
                           .depth = attribute(EGL_DEPTH_SIZE),
                           .stencil = attribute(EGL_STENCIL_SIZE)});
    }
    return listing;
}

// Every field, so that two descriptors are the same when their texts are.
std::string Describe(const PIXELFORMATDESCRIPTOR& p) {
    // std::to_string has no overload for character types, so a BYTE is promoted to int and 8
    // prints as "8", not as a control character.
    auto n = [](auto value) { return std::to_string(value); };
    return "size " + n(p.nSize) + " version " + n(p.nVersion) + " flags " + n(p.dwFlags) + " type " + n(p.iPixelType) +
           " colour " + n(p.cColorBits) + " rgba " + n(p.cRedBits) + "/" + n(p.cGreenBits) + "/" + n(p.cBlueBits) +
           "/" + n(p.cAlphaBits) + " shifts " + n(p.cRedShift) + "/" + n(p.cGreenShift) + "/" + n(p.cBlueShift) + "/" +
           n(p.cAlphaShift) + " accum " + n(p.cAccumBits) + " = " + n(p.cAccumRedBits) + "/" + n(p.cAccumGreenBits) +
           "/" + n(p.cAccumBlueBits) + "/" + n(p.cAccumAlphaBits) + " depth " + n(p.cDepthBits) + " stencil " +
           n(p.cStencilBits) + " aux " + n(p.cAuxBuffers) + " layer " + n(p.iLayerType) + " reserved " +
           n(p.bReserved) + " masks " + n(p.dwLayerMask) + "/" + n(p.dwVisibleMask) + "/" + n(p.dwDamageMask);
}

// The display lists as many formats as `listing` has configurations, and
// describes each format of a kind in the table as the table has it.
template <class Config>
void ExpectDescribedAsTabled(const std::vector<Config>& listing, std::span<const Expected<Config>> table) {
    // This reports a display without formats as such, instead of as a row of missing kinds at the
    // end.
    ASSERT_FALSE(listing.empty()) << "the display offers no format at all";
    // Asked out of order, on a display that has matched nothing yet.
    auto display = MakePlatformDisplay();
    // An assertion and not an expectation, because the loop indexes the listing by the display's
    // numbers: a larger count would read past its end.
    ASSERT_EQ(display->Count(), int(listing.size()));
    std::vector<int> seen(table.size(), 0);
    // Format numbers start at 1 and the listing at 0, so format 1 is listing[0]. Going from the
    // last number down means that no description can lean on a lower-numbered one having been
    // asked for first.
    for (int number = display->Count(); number >= 1; --number) {
        const PIXELFORMATDESCRIPTOR described = display->Describe(number);
        for (size_t row = 0; row < table.size(); ++row)
            if (listing[size_t(number - 1)] == table[row].config) {
                // Counts the formats of each row's kind. Several formats may share a kind, and
                // each of them has to match the row.
                ++seen[row];
                EXPECT_EQ(Describe(described), Describe(table[row].format))
                    << "format " << number << ", " << table[row].what;
            }
    }
    // A row that met no configuration was never compared, and without this check it would pass
    // unnoticed when the server's offer changes.
    for (size_t row = 0; row < table.size(); ++row)
        EXPECT_GT(seen[row], 0) << "no configuration of the kind: " << table[row].what;
    // Numbers run from 1 to Count(). Just outside either end the display must answer with a
    // descriptor of size 0.
    EXPECT_EQ(display->Describe(0).nSize, 0);
    EXPECT_EQ(display->Describe(display->Count() + 1).nSize, 0);
}

// Builds a request with the size and version filled in. Whatever the parameters do not cover, such
// as shifts, accumulation and layer type, stays zero.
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

}  // namespace

TEST(PixelFormatListing, EveryFormatOfATabledKindIsDescribedAsTheTableHasIt) {
    // The template argument is spelled out because a built-in array does not deduce as a
    // std::span; once the type is known, the table converts to one.
    if (g_platform == "x11")
        ExpectDescribedAsTabled<GlxConfig>(GlxListing(), kGlxFormats);
    else
        ExpectDescribedAsTabled<EglConfig>(EglListing(), kEglFormats);
}

// Runs each request down two paths: BestCandidate over the display's lazily gathered candidates,
// and MatchPixelFormat over the complete list. Both must come to the same format number, 0
// included, which stands for no match.
TEST(PixelFormatListing, EveryRequestChoosesWhatTheFullListingChooses) {
    // Every format described, then matched: what the lazy candidates must agree with.
    const auto full = ListAllFormats(*MakePlatformDisplay());
    // With an empty list both paths could agree on 0 for each request and prove nothing.
    ASSERT_FALSE(full.empty());
    // The requests need not be satisfiable: for stereo, colour-index or bitmap drawing the point
    // is that both paths agree, even on no format. Colour bits range from 0 to 32 so that requests
    // lie below, at and above what the formats offer.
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
        // A new display for each request, so that nothing an earlier request made it look up can
        // help a later one.
        auto display = MakePlatformDisplay();
        const int chosen = BestCandidate(display->Candidates(requests[i]), requests[i]);
        EXPECT_EQ(chosen, MatchPixelFormat(full, requests[i]));
        // Only request 0, the view's own, can set this, so its place at the head of the array
        // matters.
        viewFound |= i == 0 && chosen != 0;
    }
    // The comparison above also holds when both paths find nothing, so the one request the program
    // depends on must really get a format.
    EXPECT_TRUE(viewFound) << "the view's request finds no format";
}

// Checks the candidates themselves, where the test above checks only the choice made from them:
// each must agree with the full description of the format whose number it carries.
TEST(PixelFormatListing, CandidatesCarryTheFieldsTheirDescriptionsHave) {
    auto display = MakePlatformDisplay();
    // Buffering and stereo are left open so that neither rules a format out. That is why the
    // number of candidates can be compared with Count().
    const PIXELFORMATDESCRIPTOR any =
        Request(kWindowGl | PFD_DOUBLEBUFFER_DONTCARE | PFD_STEREO_DONTCARE, PFD_TYPE_RGBA, 24, 24);
    const auto candidates = display->Candidates(any);
    EXPECT_EQ(int(candidates.size()), display->Count()) << "every format draws RGBA to a window with OpenGL";
    for (const NumberedFormat& candidate : candidates) {
        const PIXELFORMATDESCRIPTOR full = display->Describe(candidate.number);
        SCOPED_TRACE("format " + std::to_string(candidate.number) + ": " + Describe(full));
        // The lazy path let this format through, so the rules applied to its full description must
        // do the same.
        EXPECT_TRUE(PassesHardRules(full, any));
        // Only the pixel type and the colour, alpha, depth and stencil bits are compared. This
        // test makes no demand on a candidate's other fields.
        EXPECT_EQ(candidate.format.iPixelType, full.iPixelType);
        EXPECT_EQ(candidate.format.cColorBits, full.cColorBits);
        EXPECT_EQ(candidate.format.cAlphaBits, full.cAlphaBits);
        EXPECT_EQ(candidate.format.cDepthBits, full.cDepthBits);
        EXPECT_EQ(candidate.format.cStencilBits, full.cStencilBits);
    }
}

int main(int argc, char** argv) {
    // Goes first because it takes GoogleTest's own options out of argv, which leaves the
    // platform's name at argv[1] even when a filter is given.
    testing::InitGoogleTest(&argc, argv);
    g_platform = argc > 1 ? argv[1] : "";
    if (g_platform != "x11" && g_platform != "wayland") {
        std::fprintf(stderr, "usage: %s x11|wayland\n", argv[0]);
        return 2;
    }
    // The server has to be up before QApplication is made: starting it sets the variables from
    // which Qt picks its platform plugin and its display.
    if (!(g_platform == "x11" ? private_servers::StartXvfb() : private_servers::StartWeston())) {
        std::fprintf(stderr, "could not start %s\n", g_platform == "x11" ? "Xvfb" : "weston");
        // A start that failed halfway can leave a Weston process or its runtime directory behind,
        // and this clears up either.
        private_servers::StopServer();
        return 1;
    }
    // Up for the rest of the process, as in the program.
    new QApplication(argc, argv);
    // Stays 1 if Qt came up on another platform than the one asked for, since the tests would then
    // describe the wrong display.
    int result = 1;
    if (QGuiApplication::platformName() != (g_platform == "x11" ? "xcb" : "wayland"))
        std::fprintf(stderr, "running on %s\n", qPrintable(QGuiApplication::platformName()));
    else
        result = RUN_ALL_TESTS();
    // Ends the Xvfb. After a successful Weston start there is nothing left for it to do, as the
    // watcher process has taken over the clean-up.
    private_servers::StopServer();
    return result;
}
