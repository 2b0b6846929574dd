// Keeping a window on the screens present: moved onto the screen it overlaps
// most, decorations included, shrunk to fit, and given up when it is on none.
#include "platform/windowing/ScreenFit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::string Text(const std::optional<RECT>& r) {
    if (!r)
        return "none";
    return std::to_string(r->left) + "," + std::to_string(r->top) + " " + std::to_string(r->right - r->left) + "x" +
           std::to_string(r->bottom - r->top);
}

RECT At(LONG x, LONG y, LONG width, LONG height) { return RECT{x, y, x + width, y + height}; }

const RECT kNoFrame{0, 0, 0, 0};
const RECT kTitleBar{1, 20, 1, 5};  // as openbox decorates the frame
const SIZE kMinimum{100, 80};
// A 1280x1024 screen with a panel along its bottom, and a second screen to
// its left, higher up.
const std::vector<RECT> kOneScreen{At(0, 0, 1280, 1000)};
const std::vector<RECT> kTwoScreens{At(0, 0, 1280, 1000), At(-1024, -200, 1024, 768)};

TEST(ScreenFit, AWindowIsKeptOnTheScreenItOverlapsMostOrGivenUp) {
    struct Case {
        const char* name;
        RECT window;
        RECT frame;
        std::vector<RECT> areas;
        std::optional<RECT> expected;
    };
    const std::vector<Case> cases = {
        {"on the screen", At(200, 120, 600, 400), kTitleBar, kOneScreen, At(200, 120, 600, 400)},
        {"past the right and bottom edges", At(1000, 900, 600, 400), kTitleBar, kOneScreen,
         At(1280 - 1 - 600, 1000 - 5 - 400, 600, 400)},
        {"its title bar above the screen", At(300, 5, 600, 400), kTitleBar, kOneScreen, At(300, 20, 600, 400)},
        {"larger than the screen", At(-50, -50, 2000, 1500), kTitleBar, kOneScreen, At(1, 20, 1278, 975)},
        {"off every screen", At(5000, 5000, 600, 400), kTitleBar, kTwoScreens, std::nullopt},
        {"just touching an edge from outside", At(1280, 100, 600, 400), kNoFrame, kOneScreen, std::nullopt},
        {"mostly on the second screen", At(-900, 400, 600, 400), kNoFrame, kTwoScreens,
         At(-900, -200 + 768 - 400, 600, 400)},
        {"half on each: the first", At(-300, 100, 600, 400), kNoFrame, kTwoScreens, At(0, 100, 600, 400)},
        {"shrunk no further than the minimum", At(10, 10, 600, 400), kNoFrame, {At(0, 0, 50, 50)}, At(0, 0, 100, 80)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(KeptOnScreens(c.window, c.frame, c.areas, kMinimum)), Text(c.expected)) << c.name;
}

TEST(ScreenFit, ASizeAloneIsFittedToTheAreaWithItsDecorations) {
    const RECT area = At(0, 0, 1280, 1000);
    const SIZE fitted = FittedSize(SIZE{3000, 300}, kTitleBar, area, kMinimum);
    EXPECT_EQ(fitted.cx, 1278);
    EXPECT_EQ(fitted.cy, 300);
    const SIZE tiny = FittedSize(SIZE{10, 10}, kTitleBar, area, kMinimum);
    EXPECT_EQ(tiny.cx, 100);
    EXPECT_EQ(tiny.cy, 80);
}

TEST(ScreenFit, AWindowWhoseScreenWentAwayGoesOntoTheNearestLeft) {
    struct Case {
        const char* name;
        RECT window;
        std::vector<RECT> areas;
        RECT expected;
    };
    const std::vector<Case> cases = {
        {"partly on a screen left", At(1100, 100, 500, 400), kOneScreen, At(779, 100, 500, 400)},
        {"beyond the right edge", At(1500, 100, 500, 400), kOneScreen, At(779, 100, 500, 400)},
        {"below and left of both", At(-2000, 1500, 500, 400), kTwoScreens, At(-1023, 163, 500, 400)},
        {"larger than the screen nearest", At(3000, 0, 2000, 1500), kOneScreen, At(1, 20, 1278, 975)},
        {"no screen at all", At(1500, 100, 500, 400), {}, At(1500, 100, 500, 400)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(KeptOnNearestScreen(c.window, kTitleBar, c.areas, kMinimum)), Text(c.expected)) << c.name;
}

TEST(ScreenFit, TheCommandLinesGeometryIsReadAsQtReadsIt) {
    const RECT desktop = At(0, 0, 1280, 1024);
    const RECT now = At(100, 50, 800, 640);
    struct Case {
        const char* text;
        RECT expected;  // AskedRectangle of what was read, from `now`, with the title bar
    };
    const std::vector<Case> cases = {
        {"400x300+40+50", At(41, 70, 400, 300)},
        {"400x300-10-20", At(1280 - 402 - 10 + 1, 1024 - 325 - 20 + 20, 400, 300)},  // frames flush at -0
        {"=400x300", At(100, 50, 400, 300)},
        {"+40+50", At(41, 70, 800, 640)},
        {"400", At(100, 50, 400, 640)},
        {"x300", At(100, 50, 300, 640)},  // a first number is a width, after an x too
        // Numbers past any screen are kept to 2^20; what is no number ends the reading.
        {"99999999999x2147483647", At(100, 50, 1 << 20, 1 << 20)},
        {"99999x99999+-5+-5", At(100, 50, 99999, 99999)},
        {"400x300+x", At(100, 50, 400, 300)},
        {"nonsense", At(100, 50, 800, 640)},
        {"", At(100, 50, 800, 640)},
        {"0x0", At(100, 50, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(AskedRectangle(ParseAskedGeometry(c.text), now, kTitleBar, desktop)), Text(c.expected))
            << '"' << c.text << '"';
}

}  // namespace
