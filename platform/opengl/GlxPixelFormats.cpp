// The X server's GLX framebuffer configurations as pixel formats. The
// formats are the window-capable RGBA configurations with a visual, in the
// server's order; a lookup reads only what it needs of them.
//
// Each attribute query costs the client library a walk over every
// configuration of the display (it checks the handle first), so the sets of
// configurations are found with glXChooseFBConfig, one call each, and single
// attributes are read only of the configurations that can match.
#include "platform/opengl/GlxPixelFormats.h"

#include "platform/opengl/PixelFormatDisplay.h"

#include <QGuiApplication>

#include <GL/glx.h>

#include <algorithm>
#include <bit>
#include <unordered_map>

namespace {

BYTE ShiftOf(unsigned long mask) { return mask ? BYTE(std::countr_zero(mask)) : 0; }

class GlxDisplay : public PixelFormatDisplay {
public:
    ~GlxDisplay() override {
        if (configs_)
            XFree(configs_);
    }

    int Count() override { return Listed() ? int(usable_.size()) : 0; }

    std::vector<NumberedFormat> Candidates(const PIXELFORMATDESCRIPTOR& request) override {
        std::vector<NumberedFormat> candidates;
        // Every format here draws to a window with OpenGL in RGBA, and none
        // to a bitmap or with GDI: other requests need no questions asked.
        if (request.iPixelType != PFD_TYPE_RGBA || (request.dwFlags & (PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI)) ||
            !Listed())
            return candidates;
        const int doubleBuffer = (request.dwFlags & PFD_DOUBLEBUFFER_DONTCARE) ? int(GLX_DONT_CARE)
                                 : (request.dwFlags & PFD_DOUBLEBUFFER)        ? True
                                                                               : False;
        const int stereo = (request.dwFlags & PFD_STEREO_DONTCARE) ? int(GLX_DONT_CARE)
                           : (request.dwFlags & PFD_STEREO)        ? True
                                                                   : False;
        for (int number : Numbers(Choose(doubleBuffer, stereo))) {
            GLXFBConfig config = configs_[usable_[size_t(number - 1)]];
            PIXELFORMATDESCRIPTOR pfd{};
            pfd.iPixelType = PFD_TYPE_RGBA;
            pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
            if (doubleBuffer == True)
                pfd.dwFlags |= PFD_DOUBLEBUFFER;
            if (stereo == True)
                pfd.dwFlags |= PFD_STEREO;
            // An RGBA configuration's buffer size is its four channels' sum.
            pfd.cAlphaBits = BYTE(Attribute(config, GLX_ALPHA_SIZE));
            pfd.cColorBits = BYTE(Attribute(config, GLX_BUFFER_SIZE) - pfd.cAlphaBits);
            pfd.cDepthBits = BYTE(Attribute(config, GLX_DEPTH_SIZE));
            pfd.cStencilBits = BYTE(Attribute(config, GLX_STENCIL_SIZE));
            candidates.push_back({number, pfd});
        }
        return candidates;
    }

    PIXELFORMATDESCRIPTOR Describe(int number) override {
        PIXELFORMATDESCRIPTOR pfd{};
        if (!Listed() || number < 1 || number > int(usable_.size()))
            return pfd;
        GLXFBConfig config = configs_[usable_[size_t(number - 1)]];
        auto attribute = [&](int name) { return Attribute(config, name); };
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
        if (XVisualInfo* visual = glXGetVisualFromFBConfig(display_, config)) {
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
        return pfd;
    }

private:
    int Attribute(GLXFBConfig config, int name) const {
        int value = 0;
        glXGetFBConfigAttrib(display_, config, name, &value);
        return value;
    }

    // The usable configurations with the given double buffering and stereo
    // (True, False or GLX_DONT_CARE), in the order the library sorts them.
    std::vector<GLXFBConfig> Choose(int doubleBuffer, int stereo) const {
        // Everything not named here is left to the library's defaults, which
        // ask for no minimum size; a transparent pixel and a caveat do not
        // keep a configuration from being a format.
        const int attributes[] = {GLX_DRAWABLE_TYPE,
                                  GLX_WINDOW_BIT,
                                  GLX_RENDER_TYPE,
                                  GLX_RGBA_BIT,
                                  GLX_X_RENDERABLE,
                                  True,
                                  GLX_DOUBLEBUFFER,
                                  doubleBuffer,
                                  GLX_STEREO,
                                  stereo,
                                  GLX_TRANSPARENT_TYPE,
                                  int(GLX_DONT_CARE),
                                  GLX_CONFIG_CAVEAT,
                                  int(GLX_DONT_CARE),
                                  None};
        int count = 0;
        GLXFBConfig* chosen = glXChooseFBConfig(display_, DefaultScreen(display_), attributes, &count);
        std::vector<GLXFBConfig> configs(chosen, chosen + (chosen ? count : 0));
        if (chosen)
            XFree(chosen);
        return configs;
    }

    // Format numbers of the configurations, in number order.
    std::vector<int> Numbers(const std::vector<GLXFBConfig>& configs) const {
        std::vector<int> numbers;
        numbers.reserve(configs.size());
        for (GLXFBConfig config : configs)
            if (auto it = numberOf_.find(config); it != numberOf_.end())
                numbers.push_back(it->second);
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    // Which configurations are formats, found once per X connection: those
    // that draw to a window in RGBA and have a visual (which is what being
    // X renderable means), in the server's order.
    bool Listed() {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        Display* display = x11 ? x11->display() : nullptr;
        if (display != display_) {
            if (configs_)
                XFree(configs_);
            configs_ = nullptr;
            usable_.clear();
            numberOf_.clear();
            display_ = display;
            if (display_) {
                int count = 0;
                configs_ = glXGetFBConfigs(display_, DefaultScreen(display_), &count);
                std::unordered_map<GLXFBConfig, size_t> indexOf;
                indexOf.reserve(size_t(configs_ ? count : 0));
                for (int i = 0; configs_ && i < count; ++i)
                    indexOf.emplace(configs_[i], size_t(i));
                for (GLXFBConfig config : Choose(GLX_DONT_CARE, GLX_DONT_CARE))
                    if (auto it = indexOf.find(config); it != indexOf.end())
                        usable_.push_back(it->second);
                std::sort(usable_.begin(), usable_.end());
                for (size_t i = 0; i < usable_.size(); ++i)
                    numberOf_.emplace(configs_[usable_[i]], int(i) + 1);
            }
        }
        return display_ != nullptr;
    }

    Display* display_ = nullptr;
    GLXFBConfig* configs_ = nullptr;
    std::vector<size_t> usable_;
    std::unordered_map<GLXFBConfig, int> numberOf_;
};

}  // namespace

std::unique_ptr<PixelFormatDisplay> MakeGlxDisplay() { return std::make_unique<GlxDisplay>(); }
