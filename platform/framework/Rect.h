/*
 * Adds constructors, size arithmetic and pointer conversions to RECT but no data, so a CRect can
 * be passed where a RECT pointer is expected.
 */
#pragma once
#include "platform/windowing/WinTypes.h"

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    CRect(const RECT& rc) : RECT(rc) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    /* Inverted rectangles count as empty too: left 10 and right 4 give a width of -6. */
    BOOL IsRectEmpty() const { return Width() <= 0 || Height() <= 0; }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};
