// The frame's placement in the profile: written as plain decimal numbers in
// a section of its own, read back the same, and a damaged section refused
// whole with what is wrong, so the frame opens at its defaults.
#include "platform/framework/FramePlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes into a profile parsed from the given text, so a test can see which existing lines
// survive. Without that argument the result holds only what the writer itself adds.
std::string Written(const FramePlacement& placement, const std::string& before = "") {
    ProfileFile profile = ProfileFile::Parse(before);
    EXPECT_TRUE(WriteFramePlacement(profile, placement));
    return profile.Serialize();
}

// The rectangle holds edges, not a size: {150, 120, 750, 520} comes out as X=150, Y=120, Width=600
// and Height=400. The tool bar is left unset, which yields no ToolBar lines at all.
FramePlacement Placement(RECT rect, UINT showCmd = SW_SHOWNORMAL, UINT flags = 0) {
    FramePlacement placement;
    placement.window = WINDOWPLACEMENT{flags, showCmd, rect};
    return placement;
}

ToolBarDockState Docked(DWORD edge) {
    ToolBarDockState state;
    state.edge = edge;
    return state;
}

// Edge 0 means floating and is written as ToolBarDock=Floating. The corner reaches the text only
// because hasPosition is set.
ToolBarDockState FloatingAt(LONG x, LONG y) {
    ToolBarDockState state;
    state.edge = 0;
    state.hasPosition = true;
    state.position = POINT{x, y};
    return state;
}

TEST(FramePlacement, WhatIsWrittenIsTheSectionsTextAndReadsBackTheSame) {
    struct Case {
        const char* name;
        FramePlacement placement;
        const char* text;
    };
    FramePlacement left = Placement(RECT{150, 120, 750, 520});
    left.toolBar = Docked(CBRS_ALIGN_LEFT);
    // The rectangle stays that of the normal window, with Maximized=1 stored beside it. Its size
    // is -424 - -1024 = 600 by 200 - -200 = 400, and negative corners are valid on a screen to the
    // left of or above the first.
    FramePlacement maximized = Placement(RECT{-1024, -200, -424, 200}, SW_SHOWMAXIMIZED);
    maximized.toolBar = Docked(CBRS_ALIGN_BOTTOM);
    FramePlacement floating = Placement(RECT{0, 0, 640, 480});
    floating.toolBar = FloatingAt(900, -30);
    const Case cases[] = {
        {"docked on the left", left,
         "[Placement]\nX=150\nY=120\nWidth=600\nHeight=400\nMaximized=0\nToolBarDock=Left\n"},
        {"maximized, left of the first screen", maximized,
         "[Placement]\nX=-1024\nY=-200\nWidth=600\nHeight=400\nMaximized=1\nToolBarDock=Bottom\n"},
        {"a floating tool bar", floating,
         "[Placement]\nX=0\nY=0\nWidth=640\nHeight=480\nMaximized=0\nToolBarDock=Floating\nToolBarX=900\n"
         "ToolBarY=-30\n"},
        {"no tool bar", Placement(RECT{10, 20, 110, 220}),
         "[Placement]\nX=10\nY=20\nWidth=100\nHeight=200\nMaximized=0\n"},
    };
    for (const Case& c : cases) {
        const std::string text = Written(c.placement);
        EXPECT_EQ(text, c.text) << c.name;
        std::string damage;
        const std::optional<FramePlacement> read = ReadFramePlacement(ProfileFile::Parse(text), damage);
        ASSERT_TRUE(read) << c.name << ": " << damage;
        // Writing what was read must give the same text again. The literal comparison above is
        // needed as well, since a writer and a reader with the same mistake would agree with each
        // other.
        EXPECT_EQ(Written(*read), text) << c.name;
    }
}

TEST(FramePlacement, AWindowTheCompositorPlacedKeepsTheCornerTheSectionHas) {
    // With WPF_NOPOSITION the corner in the rectangle means nothing, so 0,0 must not be stored.
    // X=150 and Y=120 stay from the earlier text, while the size and Maximized are replaced.
    FramePlacement placed = Placement(RECT{0, 0, 600, 400}, SW_SHOWNORMAL, WPF_NOPOSITION);
    // A floating tool bar without a position follows the same rule: ToolBarDock is written and the
    // earlier ToolBarX and ToolBarY are kept.
    placed.toolBar = ToolBarDockState{0, false, POINT{}};
    const std::string before =
        "; mine\n[Placement]\nX=150\nY=120\nWidth=800\nHeight=600\nMaximized=1\nToolBarDock=Floating\n"
        "ToolBarX=900\nToolBarY=700\n[Other]\nk=v\n";
    EXPECT_EQ(Written(placed, before),
              "; mine\n[Placement]\nX=150\nY=120\nWidth=600\nHeight=400\nMaximized=0\nToolBarDock=Floating\n"
              "ToolBarX=900\nToolBarY=700\n[Other]\nk=v\n");
    // With no earlier section there is no corner to keep, so neither corner gets a line.
    EXPECT_EQ(Written(placed), "[Placement]\nWidth=600\nHeight=400\nMaximized=0\nToolBarDock=Floating\n");
    std::string damage;
    // Leaving out both X and Y is valid and comes back as WPF_NOPOSITION, which matches what the
    // writer does. One without the other counts as damage.
    const std::optional<FramePlacement> read =
        ReadFramePlacement(ProfileFile::Parse("[Placement]\nWidth=600\nHeight=400\n"), damage);
    ASSERT_TRUE(read) << damage;
    EXPECT_TRUE(read->window.flags & WPF_NOPOSITION);
    EXPECT_FALSE(read->toolBar) << "no edge said: the tool bar stays where the frame puts it";
}

TEST(FramePlacement, ADamagedSectionIsRefusedWholeAndSaysWhatIsWrong) {
    struct Case {
        const char* name;
        const char* section;
        const char* damage;  // empty: a missing section, nothing to say
    };
    // From the third row on, each section has a single fault, so the message can be tied to one
    // entry. The first two rows are refused as well, but with an empty message, because a section
    // without entries counts as absent. 40000 is past 32767, the top of X11's signed 16-bit
    // coordinates.
    const Case cases[] = {
        {"no section", "", ""},
        {"an empty section", "[Placement]\n", ""},
        {"a size that is no number", "[Placement]\nWidth=wide\nHeight=400\n", "Width is \"wide\""},
        {"trailing text", "[Placement]\nWidth=600px\nHeight=400\n", "Width is \"600px\""},
        {"a sign the writer never writes", "[Placement]\nWidth=+600\nHeight=400\n", "Width is \"+600\""},
        {"a decimal point", "[Placement]\nWidth=600.5\nHeight=400\n", "Width is \"600.5\""},
        {"no size at all", "[Placement]\nWidth=0\nHeight=400\n", "Width is \"0\""},
        {"beyond what X11 can place", "[Placement]\nX=40000\nY=0\nWidth=600\nHeight=400\n", "X is \"40000\""},
        {"out of an int's range", "[Placement]\nWidth=99999999999\nHeight=400\n", "Width is \"99999999999\""},
        {"half a corner", "[Placement]\nY=120\nWidth=600\nHeight=400\n", "Y without X"},
        {"half the tool bar's corner", "[Placement]\nWidth=600\nHeight=400\nToolBarDock=Floating\nToolBarX=5\n",
         "ToolBarX without ToolBarY"},
        {"a size missing", "[Placement]\nX=1\nY=2\nWidth=600\n", "Height is missing"},
        {"maximized neither yes nor no", "[Placement]\nWidth=600\nHeight=400\nMaximized=2\n", "Maximized is \"2\""},
        {"an edge there is none of", "[Placement]\nWidth=600\nHeight=400\nToolBarDock=Middle\n",
         "ToolBarDock is \"Middle\""},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that a reader which leaves the message alone is noticed; the first
        // two rows need it emptied.
        std::string damage = "left over";
        EXPECT_FALSE(ReadFramePlacement(ProfileFile::Parse(c.section), damage)) << c.name;
        EXPECT_EQ(damage, c.damage) << c.name;
    }
}

TEST(FramePlacement, NamesAndSpacingAreReadAsTheProfileReadsThem) {
    std::string damage;
    // Section and key names match in any case, and so does the value "right". Blanks around 600
    // and the quotes around 400 are dropped, CRLF line ends are accepted, and the unknown key
    // Later does not make the section damaged.
    const std::optional<FramePlacement> read = ReadFramePlacement(
        ProfileFile::Parse("[placement]\r\n  width = 600 \r\nHEIGHT=\"400\"\r\nToolBarDock=right\r\nLater=1\r\n"),
        damage);
    ASSERT_TRUE(read) << damage;
    EXPECT_EQ(read->window.rcNormalPosition.right - read->window.rcNormalPosition.left, 600);
    EXPECT_EQ(read->window.rcNormalPosition.bottom - read->window.rcNormalPosition.top, 400);
    ASSERT_TRUE(read->toolBar);
    EXPECT_EQ(read->toolBar->edge, CBRS_ALIGN_RIGHT);
}

}  // namespace
