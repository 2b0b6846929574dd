#pragma once
// Keeping a window on the screens present, as plain data: rectangles in the
// desktop's logical pixels, right and bottom edges outside, so that the rule
// can be checked without a display.
#include "platform/windowing/WinTypes.h"

#include <optional>
#include <span>
#include <string_view>

// `window` is a window's own rectangle, `frame` the widths of the window
// manager's decorations around it (left, top, right, bottom) and `workAreas`
// the parts of the screens that windows may take. The answer is the window
// moved, and shrunk where it is larger, so that it lies in the work area its
// outer rectangle overlaps most (the first of equals) with its decorations;
// none when it overlaps none, for a place on no screen is no place to come
// back to. No size goes below `minimum`.
std::optional<RECT> KeptOnScreens(RECT window, RECT frame, std::span<const RECT> workAreas, SIZE minimum);

// The same for a window already on the desktop whose screen went away: one
// that overlaps no screen left goes onto the nearest. Unchanged where there
// is no screen at all.
RECT KeptOnNearestScreen(RECT window, RECT frame, std::span<const RECT> workAreas, SIZE minimum);

// The size alone, for a window the manager places: no larger than `area`
// with the decorations, no smaller than `minimum`.
SIZE FittedSize(SIZE size, RECT frame, RECT area, SIZE minimum);

// A window's size and corner as X11 programs take them on their command line
// (-geometry 600x400+10-20): a size, a corner or both, each offset from the
// left or top edge of the desktop, or after a '-' from its right or bottom
// edge. Read as Qt reads it: from the start up to the first part
// that is no such number, so that "600x400+x" is a size alone.
struct AskedGeometry {
    std::optional<LONG> width, height;
    std::optional<LONG> x, y;
    bool fromRight = false, fromBottom = false;
    bool HasCorner() const { return x || y; }
};
AskedGeometry ParseAskedGeometry(std::string_view text);

// The rectangle a window asked for so takes before it is kept on the
// screens: `window` is where it is otherwise, `frame` its decorations,
// `desktop` the rectangle around every screen.
RECT AskedRectangle(const AskedGeometry& asked, RECT window, RECT frame, RECT desktop);
