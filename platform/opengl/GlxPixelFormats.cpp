// The X server's GLX framebuffer configurations as pixel formats. The
// formats are the window-capable RGBA configurations with a visual, in the
// server's order; a lookup reads only what it needs of them.
#include "platform/opengl/PixelFormatDisplay.h"

#include <QGuiApplication>

#include <GL/glx.h>

#include <bit>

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
        for (size_t i = 0; i < usable_.size(); ++i) {
            GLXFBConfig config = configs_[usable_[i]];
            PIXELFORMATDESCRIPTOR pfd{};
            pfd.iPixelType = PFD_TYPE_RGBA;
            pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
            if (!(request.dwFlags & PFD_DOUBLEBUFFER_DONTCARE) && Attribute(config, GLX_DOUBLEBUFFER))
                pfd.dwFlags |= PFD_DOUBLEBUFFER;
            if (!(request.dwFlags & PFD_STEREO_DONTCARE) && Attribute(config, GLX_STEREO))
                pfd.dwFlags |= PFD_STEREO;
            if (!PassesHardRules(pfd, request))
                continue;
            pfd.cColorBits = BYTE(Attribute(config, GLX_RED_SIZE) + Attribute(config, GLX_GREEN_SIZE) +
                                  Attribute(config, GLX_BLUE_SIZE));
            pfd.cAlphaBits = BYTE(Attribute(config, GLX_ALPHA_SIZE));
            pfd.cDepthBits = BYTE(Attribute(config, GLX_DEPTH_SIZE));
            pfd.cStencilBits = BYTE(Attribute(config, GLX_STENCIL_SIZE));
            candidates.push_back({int(i) + 1, pfd});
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

    // Which configurations are formats, found once per X connection.
    bool Listed() {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        Display* display = x11 ? x11->display() : nullptr;
        if (display != display_) {
            if (configs_)
                XFree(configs_);
            configs_ = nullptr;
            usable_.clear();
            display_ = display;
            if (display_) {
                int count = 0;
                configs_ = glXGetFBConfigs(display_, DefaultScreen(display_), &count);
                for (int i = 0; configs_ && i < count; ++i)
                    if ((Attribute(configs_[i], GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) &&
                        (Attribute(configs_[i], GLX_RENDER_TYPE) & GLX_RGBA_BIT) &&
                        Attribute(configs_[i], GLX_X_RENDERABLE) && Attribute(configs_[i], GLX_VISUAL_ID) != 0)
                        usable_.push_back(size_t(i));
            }
        }
        return display_ != nullptr;
    }

    Display* display_ = nullptr;
    GLXFBConfig* configs_ = nullptr;
    std::vector<size_t> usable_;
};

}  // namespace

std::unique_ptr<PixelFormatDisplay> MakeGlxDisplay() { return std::make_unique<GlxDisplay>(); }
