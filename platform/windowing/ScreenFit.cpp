/*
 * Works out where a window may lie, as plain arithmetic on rectangles with no state kept between
 * calls. A command-line geometry is parsed into optional numbers, then laid over the window's
 * present rectangle. Fitting adds the decorations to get the outer rectangle, picks one work area,
 * shrinks and shifts the window into it, and takes the decorations off again. The pick goes by
 * largest overlap, or by distance when nothing overlaps.
 */
#include "platform/windowing/ScreenFit.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Both sides are tested before multiplying: for rectangles apart on both axes, sides of -80 and
// -20 would give a positive 1600.
std::int64_t Overlap(const RECT& a, const RECT& b) {
    const std::int64_t width = std::int64_t(std::min(a.right, b.right)) - std::max(a.left, b.left);
    const std::int64_t height = std::int64_t(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// Where an extent of `size` starting at `start` goes so that it lies in
// [low, high); at `low` when it is too long to.
LONG Clamp(LONG start, LONG size, LONG low, LONG high) { return std::max(low, std::min(start, high - size)); }

// Numbers the command line asks for are kept to this: far beyond any screen,
// and far from where sums of them could overflow.
constexpr std::int64_t kLargestAsked = 1 << 20;

// One number of a geometry: its sign or 'x' (a leading number is a width),
// then decimal digits. None where the text there is no such part.
std::optional<std::pair<char, LONG>> NextPart(std::string_view text, std::size_t& at) {
    if (at >= text.size())
        return std::nullopt;
    char sign = text[at];
    // A leading digit is not stepped over, so the loop below still reads it as part of the number.
    if (sign == '+' || sign == '-' || sign == 'x' || sign == 'X')
        ++at;
    else if (sign >= '0' && sign <= '9')
        sign = 'x';
    else
        return std::nullopt;
    // Capped after each digit, so a long run cannot overflow: 9999999 becomes 1048576, and further
    // digits leave it there.
    std::int64_t value = 0;
    const std::size_t digits = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min(kLargestAsked, value * 10 + (text[at] - '0'));
    if (at == digits)
        return std::nullopt;
    return std::pair{sign == 'X' ? 'x' : sign, LONG(value)};
}

}  // namespace

// The minimum is applied last, so it wins over an area too small for it. With side decorations of
// 4 each, a width of 2000 in an area 1920 wide becomes 1912.
SIZE FittedSize(SIZE size, RECT frame, RECT area, SIZE minimum) {
    const LONG widest = area.right - area.left - frame.left - frame.right;
    const LONG tallest = area.bottom - area.top - frame.top - frame.bottom;
    return SIZE{std::max(minimum.cx, std::min(size.cx, widest)), std::max(minimum.cy, std::min(size.cy, tallest))};
}

std::optional<RECT> KeptOnScreens(RECT window, RECT frame, std::span<const RECT> workAreas, SIZE minimum) {
    const RECT outer{window.left - frame.left, window.top - frame.top, window.right + frame.right,
                     window.bottom + frame.bottom};
    const RECT* best = nullptr;
    // Starting at 0 with a strict comparison leaves out areas that are merely touched and lets the
    // earlier of two equals stand.
    std::int64_t bestOverlap = 0;
    for (const RECT& area : workAreas)
        if (const std::int64_t overlap = Overlap(outer, area); overlap > bestOverlap) {
            best = &area;
            bestOverlap = overlap;
        }
    if (!best)
        return std::nullopt;
    const SIZE size = FittedSize(SIZE{window.right - window.left, window.bottom - window.top}, frame, *best, minimum);
    // The outer rectangle is what gets clamped. A window at 1700, 400 wide with side decorations
    // of 4, has its outer left at 1696; an area ending at 1920 pulls that to 1512, and the window
    // to 1516.
    const LONG outerLeft = Clamp(outer.left, size.cx + frame.left + frame.right, best->left, best->right);
    const LONG outerTop = Clamp(outer.top, size.cy + frame.top + frame.bottom, best->top, best->bottom);
    const LONG left = outerLeft + frame.left, top = outerTop + frame.top;
    return RECT{left, top, left + size.cx, top + size.cy};
}

RECT KeptOnNearestScreen(RECT window, RECT frame, std::span<const RECT> workAreas, SIZE minimum) {
    if (const std::optional<RECT> kept = KeptOnScreens(window, frame, workAreas, minimum))
        return *kept;
    const RECT outer{window.left - frame.left, window.top - frame.top, window.right + frame.right,
                     window.bottom + frame.bottom};
    // Distance between two ranges on one axis, 0 where they meet: 2000 to 2400 against 0 to 1920
    // gives 80.
    const auto gap = [](std::int64_t low, std::int64_t high, std::int64_t areaLow, std::int64_t areaHigh) {
        return std::max<std::int64_t>({0, areaLow - high, low - areaHigh});
    };
    const RECT* nearest = nullptr;
    std::int64_t nearestDistance = 0;
    for (const RECT& area : workAreas) {
        // An empty area can overlap nothing, so the fit at the end would fail on it.
        if (area.right <= area.left || area.bottom <= area.top)
            continue;
        const std::int64_t dx = gap(outer.left, outer.right, area.left, area.right);
        const std::int64_t dy = gap(outer.top, outer.bottom, area.top, area.bottom);
        const std::int64_t distance = dx * dx + dy * dy;
        if (!nearest || distance < nearestDistance) {
            nearest = &area;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return window;
    // Moved next to the area first, so that it overlaps it and no other.
    const LONG width = window.right - window.left, height = window.bottom - window.top;
    const LONG left = Clamp(outer.left, width + frame.left + frame.right, nearest->left, nearest->right) + frame.left;
    const LONG top = Clamp(outer.top, height + frame.top + frame.bottom, nearest->top, nearest->bottom) + frame.top;
    const RECT beside{left, top, left + width, top + height};
    // Only the chosen area is offered, since a window larger than it may still reach into a
    // neighbour and be fitted there instead.
    const RECT only[] = {*nearest};
    return KeptOnScreens(beside, frame, only, minimum).value_or(beside);
}

AskedGeometry ParseAskedGeometry(std::string_view text) {
    AskedGeometry asked;
    std::size_t at = 0;
    if (!text.empty() && text.front() == '=')
        ++at;  // X11's old form
    // Four parts at most: "600x400+10-20" yields width 600, height 400, x 10, and y 20 from the
    // bottom. A third size or a third offset ends the reading.
    for (int part = 0; part < 4; ++part) {
        const std::optional<std::pair<char, LONG>> next = NextPart(text, at);
        if (!next)
            break;
        const auto [sign, value] = *next;
        if (sign == 'x') {
            if (!asked.width)
                asked.width = value;
            else if (!asked.height)
                asked.height = value;
            else
                break;
        } else if (!asked.x) {
            asked.x = value;
            asked.fromRight = sign == '-';
        } else if (!asked.y) {
            asked.y = value;
            asked.fromBottom = sign == '-';
        } else {
            break;
        }
    }
    return asked;
}

RECT AskedRectangle(const AskedGeometry& asked, RECT window, RECT frame, RECT desktop) {
    const LONG width = std::max<LONG>(1, asked.width.value_or(window.right - window.left));
    const LONG height = std::max<LONG>(1, asked.height.value_or(window.bottom - window.top));
    const std::int64_t outerWidth = std::int64_t(width) + frame.left + frame.right;
    const std::int64_t outerHeight = std::int64_t(height) + frame.top + frame.bottom;
    // An axis without an asked offset keeps the window's place. For "-10" on a desktop ending at
    // 1920, an outer width of 608 puts the outer left at 1302.
    std::int64_t left = window.left, top = window.top;
    if (asked.x)
        left = (asked.fromRight ? desktop.right - outerWidth - *asked.x : desktop.left + *asked.x) + frame.left;
    if (asked.y)
        top = (asked.fromBottom ? desktop.bottom - outerHeight - *asked.y : desktop.top + *asked.y) + frame.top;
    // Limited while still 64 bits wide, so narrowing to LONG loses nothing.
    const auto kept = [](std::int64_t value) {
        return LONG(std::clamp<std::int64_t>(value, -kLargestAsked, kLargestAsked));
    };
    return RECT{kept(left), kept(top), kept(left) + width, kept(top) + height};
}
