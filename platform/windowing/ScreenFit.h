#pragma once
// Keeping a window on the screens present, as plain data: rectangles in the
// desktop's logical pixels, right and bottom edges outside, so that the rule
// can be checked without a display.
#include "platform/windowing/WinTypes.h"

#include <optional>
#include <span>

// `window` is a window's own rectangle, `frame` the widths of the window
// manager's decorations around it (left, top, right, bottom) and `workAreas`
// the parts of the screens that windows may take. The answer is the window
// moved, and shrunk where it is larger, so that it lies in the work area its
// outer rectangle overlaps most (the first of equals) with its decorations;
// none when it overlaps none, for a place on no screen is no place to come
// back to. No size goes below `minimum`.
std::optional<RECT> KeptOnScreens(RECT window, RECT frame, std::span<const RECT> workAreas, SIZE minimum);

// The size alone, for a window the manager places: no larger than `area`
// with the decorations, no smaller than `minimum`.
SIZE FittedSize(SIZE size, RECT frame, RECT area, SIZE minimum);
