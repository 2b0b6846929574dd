// The EGL configurations of Qt's display as pixel formats, on
// Wayland: those that draw to a window with desktop OpenGL in RGB, in EGL's
// order. EGL has no channel masks; the shifts are those of the packed
// alpha-red-green-blue layout that Wayland's buffers use, as an X visual of
// the same sizes has them.
#include "platform/opengl/EglPixelFormats.h"

#include "platform/opengl/PixelFormatDisplay.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <EGL/egl.h>

namespace {

class EglDisplay : public PixelFormatDisplay {
public:
    int Count() override { return Listed() ? int(usable_.size()) : 0; }

    std::vector<NumberedFormat> Candidates(const PIXELFORMATDESCRIPTOR& request) override {
        std::vector<NumberedFormat> candidates;
        // Every format here draws double-buffered to a window with OpenGL
        // in RGBA, never in stereo, to a bitmap or with GDI.
        PIXELFORMATDESCRIPTOR shape{};
        shape.dwFlags = Flags();
        shape.iPixelType = PFD_TYPE_RGBA;
        if (!PassesHardRules(shape, request) || !Listed())
            return candidates;
        for (size_t i = 0; i < usable_.size(); ++i) {
            EGLConfig config = usable_[i];
            PIXELFORMATDESCRIPTOR pfd = shape;
            pfd.cColorBits = BYTE(Attribute(config, EGL_RED_SIZE) + Attribute(config, EGL_GREEN_SIZE) +
                                  Attribute(config, EGL_BLUE_SIZE));
            pfd.cAlphaBits = BYTE(Attribute(config, EGL_ALPHA_SIZE));
            pfd.cDepthBits = BYTE(Attribute(config, EGL_DEPTH_SIZE));
            pfd.cStencilBits = BYTE(Attribute(config, EGL_STENCIL_SIZE));
            candidates.push_back({int(i) + 1, pfd});
        }
        return candidates;
    }

    PIXELFORMATDESCRIPTOR Describe(int number) override {
        PIXELFORMATDESCRIPTOR pfd{};
        if (!Listed() || number < 1 || number > int(usable_.size()))
            return pfd;
        EGLConfig config = usable_[size_t(number - 1)];
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        pfd.dwFlags = Flags();
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cRedBits = BYTE(Attribute(config, EGL_RED_SIZE));
        pfd.cGreenBits = BYTE(Attribute(config, EGL_GREEN_SIZE));
        pfd.cBlueBits = BYTE(Attribute(config, EGL_BLUE_SIZE));
        pfd.cAlphaBits = BYTE(Attribute(config, EGL_ALPHA_SIZE));
        pfd.cColorBits = BYTE(pfd.cRedBits + pfd.cGreenBits + pfd.cBlueBits);
        pfd.cBlueShift = 0;
        pfd.cGreenShift = pfd.cBlueBits;
        pfd.cRedShift = BYTE(pfd.cBlueBits + pfd.cGreenBits);
        pfd.cAlphaShift = BYTE(pfd.cAlphaBits ? pfd.cColorBits : 0);
        pfd.cDepthBits = BYTE(Attribute(config, EGL_DEPTH_SIZE));
        pfd.cStencilBits = BYTE(Attribute(config, EGL_STENCIL_SIZE));
        return pfd;
    }

private:
    // A window surface renders to its back buffer and presents on swap.
    static DWORD Flags() { return PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER; }

    EGLint Attribute(EGLConfig config, EGLint name) const {
        EGLint value = 0;
        eglGetConfigAttrib(display_, config, name, &value);
        return value;
    }

    // Which configurations are formats, found once per EGL display.
    bool Listed() {
        EGLDisplay display = EGL_NO_DISPLAY;
        if (QPlatformNativeInterface* native = qGuiApp ? QGuiApplication::platformNativeInterface() : nullptr)
            display = EGLDisplay(native->nativeResourceForIntegration("egldisplay"));
        if (display != display_) {
            usable_.clear();
            display_ = display;
            EGLint count = 0;
            if (display_ != EGL_NO_DISPLAY && eglGetConfigs(display_, nullptr, 0, &count) && count > 0) {
                std::vector<EGLConfig> configs(size_t(count), nullptr);
                eglGetConfigs(display_, configs.data(), count, &count);
                configs.resize(size_t(count));
                for (EGLConfig config : configs)
                    if ((Attribute(config, EGL_SURFACE_TYPE) & EGL_WINDOW_BIT) &&
                        (Attribute(config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) &&
                        Attribute(config, EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER)
                        usable_.push_back(config);
            }
        }
        return display_ != EGL_NO_DISPLAY;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    std::vector<EGLConfig> usable_;
};

}  // namespace

std::unique_ptr<PixelFormatDisplay> MakeEglDisplay() { return std::make_unique<EglDisplay>(); }
