#pragma once
// The pixel formats a display offers, behind one interface: GLX framebuffer
// configurations on X11, EGL configurations on Wayland, and the displays the
// tests make up. Formats are numbered from 1, in the order the display lists
// them. A display answers only as far as it is asked: matching reads a few
// fields of the formats that can match, and a format is described in full
// only when asked for by its number.
#include "platform/opengl/OpenGL.h"

#include <memory>
#include <vector>

struct NumberedFormat {
    int number = 0;
    PIXELFORMATDESCRIPTOR format{};
};

class PixelFormatDisplay {
public:
    virtual ~PixelFormatDisplay() = default;
    // How many formats there are.
    virtual int Count() = 0;
    // The formats that pass the request's hard rules (PassesHardRules), in
    // number order, with at least the fields the scoring reads filled in:
    // cColorBits, cAlphaBits, cDepthBits, cStencilBits.
    virtual std::vector<NumberedFormat> Candidates(const PIXELFORMATDESCRIPTOR& request) = 0;
    // Format `number` (1 to Count()) in full.
    virtual PIXELFORMATDESCRIPTOR Describe(int number) = 0;
    // Whether a window may take the format; a display can refuse one it lists.
    virtual bool CanSetFormat(int) { return true; }
};

// A display whose formats are all known up front.
class ListedPixelFormats : public PixelFormatDisplay {
public:
    explicit ListedPixelFormats(std::vector<PIXELFORMATDESCRIPTOR> formats = {}) : formats_(std::move(formats)) {}
    int Count() override { return int(formats_.size()); }
    std::vector<NumberedFormat> Candidates(const PIXELFORMATDESCRIPTOR& request) override;
    PIXELFORMATDESCRIPTOR Describe(int number) override;

protected:
    std::vector<PIXELFORMATDESCRIPTOR> formats_;
};

// What a format must have to match at all: the requested window, bitmap,
// OpenGL and GDI support, the pixel type, and double buffering and stereo as
// asked unless the request does not care.
bool PassesHardRules(const PIXELFORMATDESCRIPTOR& format, const PIXELFORMATDESCRIPTOR& request);
// The best of the candidates by the scoring rules: enough colour, depth,
// alpha and stencil before too little, then the closest, in that order; the
// earliest wins a tie. Its number, or 0 when there is none.
int BestCandidate(const std::vector<NumberedFormat>& candidates, const PIXELFORMATDESCRIPTOR& request);
// Every format of the display, described one by one.
std::vector<PIXELFORMATDESCRIPTOR> ListAllFormats(PixelFormatDisplay& display);

// The display of the platform Qt runs on: EGL on Wayland, else GLX.
std::unique_ptr<PixelFormatDisplay> MakePlatformDisplay();
// The best match among listed formats by the system's rules, 1-based, or 0.
int MatchPixelFormat(const std::vector<PIXELFORMATDESCRIPTOR>& formats, const PIXELFORMATDESCRIPTOR& request);
