#include "platform/windowing/ScreenFit.h"

#include <algorithm>
#include <cstdint>

namespace {

std::int64_t Overlap(const RECT& a, const RECT& b) {
    const std::int64_t width = std::int64_t(std::min(a.right, b.right)) - std::max(a.left, b.left);
    const std::int64_t height = std::int64_t(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// Where an extent of `size` starting at `start` goes so that it lies in
// [low, high); at `low` when it is too long to.
LONG Clamp(LONG start, LONG size, LONG low, LONG high) { return std::max(low, std::min(start, high - size)); }

}  // namespace

SIZE FittedSize(SIZE size, RECT frame, RECT area, SIZE minimum) {
    const LONG widest = area.right - area.left - frame.left - frame.right;
    const LONG tallest = area.bottom - area.top - frame.top - frame.bottom;
    return SIZE{std::max(minimum.cx, std::min(size.cx, widest)), std::max(minimum.cy, std::min(size.cy, tallest))};
}

std::optional<RECT> KeptOnScreens(RECT window, RECT frame, std::span<const RECT> workAreas, SIZE minimum) {
    const RECT outer{window.left - frame.left, window.top - frame.top, window.right + frame.right,
                     window.bottom + frame.bottom};
    const RECT* best = nullptr;
    std::int64_t bestOverlap = 0;
    for (const RECT& area : workAreas)
        if (const std::int64_t overlap = Overlap(outer, area); overlap > bestOverlap) {
            best = &area;
            bestOverlap = overlap;
        }
    if (!best)
        return std::nullopt;
    const SIZE size = FittedSize(SIZE{window.right - window.left, window.bottom - window.top}, frame, *best, minimum);
    const LONG outerLeft = Clamp(outer.left, size.cx + frame.left + frame.right, best->left, best->right);
    const LONG outerTop = Clamp(outer.top, size.cy + frame.top + frame.bottom, best->top, best->bottom);
    const LONG left = outerLeft + frame.left, top = outerTop + frame.top;
    return RECT{left, top, left + size.cx, top + size.cy};
}
