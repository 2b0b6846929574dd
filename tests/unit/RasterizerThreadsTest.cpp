// The screen size the rasterizer's thread count is chosen for, from whatever
// corners and pixel ratio Qt reports.
#include "platform/opengl/RasterizerThreads.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

TEST(RasterizerThreads, ScreenDevicePixelsNeverOverflow) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        long long left, top, right, bottom;
        double ratio;
        long long pixels;
    } cases[] = {
        {"a plain screen", 0, 0, 1279, 1023, 1.0, 1280LL * 1024},
        {"at a scale of 2", 0, 0, 639, 511, 2.0, 1280LL * 1024},
        {"beside another", 1280, 0, 3839, 1439, 1.0, 2560LL * 1440},
        // What a scale factor of nothing makes of a screen's corners.
        {"corners at the ends of int", 0, 0, INT_MAX, INT_MAX, 1.0, 1LL << 62},
        {"from one end to the other", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1.0, 1LL << 62},
        {"an infinite ratio", 0, 0, 1279, 1023, kInf, 1LL << 62},
        {"a ratio that is no number", 0, 0, 1279, 1023, std::nan(""), 0},
        {"no ratio", 0, 0, 1279, 1023, 0.0, 0},
        {"an empty screen", 0, 0, -1, -1, 1.0, 0},
        {"corners the wrong way round", INT_MAX, INT_MAX, INT_MIN, INT_MIN, 1.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenDevicePixels(c.left, c.top, c.right, c.bottom, c.ratio), c.pixels) << c.what;
}
