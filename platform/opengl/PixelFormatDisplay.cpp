/*
 * Matches pixel format requests against lists of formats and picks the kind of display that
 * supplies them. A match has two stages: PassesHardRules drops the formats that cannot serve the
 * request, then BestCandidate ranks the rest. ListedPixelFormats runs the first stage over a plain
 * vector, and MatchPixelFormat chains both. Numbers are 1-based, which leaves 0 free to mean no
 * match.
 */
#include "platform/opengl/PixelFormatDisplay.h"
#include "platform/opengl/EglPixelFormats.h"
#include "platform/opengl/GlxPixelFormats.h"
#include "platform/windowing/Surfaces.h"

#include <cstdlib>
#include <tuple>
#include <utility>

bool PassesHardRules(const PIXELFORMATDESCRIPTOR& f, const PIXELFORMATDESCRIPTOR& request) {
    const DWORD required =
        request.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI);
    // A format may offer more support than was asked, but not less. A request for window and
    // OpenGL support is 0x24: flags of 0x34 pass, 0x04 alone fails.
    if ((f.dwFlags & required) != required || f.iPixelType != request.iPixelType)
        return false;
    if (!(request.dwFlags & PFD_DOUBLEBUFFER_DONTCARE) &&
        ((f.dwFlags & PFD_DOUBLEBUFFER) != 0) != ((request.dwFlags & PFD_DOUBLEBUFFER) != 0))
        return false;
    if (!(request.dwFlags & PFD_STEREO_DONTCARE) &&
        ((f.dwFlags & PFD_STEREO) != 0) != ((request.dwFlags & PFD_STEREO) != 0))
        return false;
    return true;
}

int BestCandidate(const std::vector<NumberedFormat>& candidates, const PIXELFORMATDESCRIPTOR& request) {
    // Scores compare pair by pair, so colour settles it before depth counts. With 24 bits wanted,
    // 32 scores (0, 8) and 16 scores (1, 8), so 32 wins.
    auto distance = [](int have, int want) {
        // Enough is better than too little; then the closer the better.
        return std::make_pair(have < want ? 1 : 0, std::abs(have - want));
    };
    int best = 0;
    std::tuple<std::pair<int, int>, std::pair<int, int>, std::pair<int, int>, std::pair<int, int>> bestScore;
    for (const NumberedFormat& candidate : candidates) {
        const PIXELFORMATDESCRIPTOR& f = candidate.format;
        auto score =
            std::make_tuple(distance(f.cColorBits, request.cColorBits), distance(f.cDepthBits, request.cDepthBits),
                            distance(f.cAlphaBits, request.cAlphaBits), distance(f.cStencilBits, request.cStencilBits));
        // While best is 0 nothing has been scored, so bestScore means nothing yet. The strict
        // comparison keeps the earlier of two equals.
        if (best == 0 || score < bestScore) {
            best = candidate.number;
            bestScore = score;
        }
    }
    return best;
}

std::vector<NumberedFormat> ListedPixelFormats::Candidates(const PIXELFORMATDESCRIPTOR& request) {
    std::vector<NumberedFormat> candidates;
    for (size_t i = 0; i < formats_.size(); ++i)
        if (PassesHardRules(formats_[i], request))
            candidates.push_back({int(i) + 1, formats_[i]});
    return candidates;
}

PIXELFORMATDESCRIPTOR ListedPixelFormats::Describe(int number) {
    // A number out of range gives a zeroed descriptor.
    if (number < 1 || number > int(formats_.size()))
        return {};
    return formats_[size_t(number - 1)];
}

std::vector<PIXELFORMATDESCRIPTOR> ListAllFormats(PixelFormatDisplay& display) {
    std::vector<PIXELFORMATDESCRIPTOR> formats;
    const int count = display.Count();
    for (int number = 1; number <= count; ++number)
        formats.push_back(display.Describe(number));
    return formats;
}

int MatchPixelFormat(const std::vector<PIXELFORMATDESCRIPTOR>& formats, const PIXELFORMATDESCRIPTOR& request) {
    return BestCandidate(ListedPixelFormats(formats).Candidates(request), request);
}

std::unique_ptr<PixelFormatDisplay> MakePlatformDisplay() {
    if (ToolkitOnWayland())
        return MakeEglDisplay();
    return MakeGlxDisplay();
}
