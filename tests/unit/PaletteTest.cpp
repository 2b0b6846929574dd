#include "view/GyrolithView.h"

#include "platform/windowing/PaletteModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

PIXELFORMATDESCRIPTOR Format(BYTE colorBits, BYTE red, BYTE redShift, BYTE green, BYTE greenShift, BYTE blue,
                             BYTE blueShift, DWORD flags = PFD_NEED_PALETTE) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = 40;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | flags;
    pfd.cColorBits = colorBits;
    pfd.cRedBits = red;
    pfd.cRedShift = redShift;
    pfd.cGreenBits = green;
    pfd.cGreenShift = greenShift;
    pfd.cBlueBits = blue;
    pfd.cBlueShift = blueShift;
    return pfd;
}

using Rgb = std::tuple<int, int, int>;
// Leaves out peFlags, which the 3-3-2 test therefore compares separately.
Rgb Of(const PALETTEENTRY& e) { return {e.peRed, e.peGreen, e.peBlue}; }

// v * 255 / (2^bits - 1), rounded; independent of the view's tables.
int Scaled(unsigned value, unsigned bits) {
    // Also keeps a width of 0 away from the division below, where max would be 0.
    if (bits < 1 || bits > 3)
        return 0;
    const unsigned max = (1u << bits) - 1;
    // Adding half the divisor rounds to nearest. For value 2 in 3 bits, (510 + 3) / 7 gives 73,
    // where 510 / 7 would be cut to 72.
    return int(((value & max) * 255 + max / 2) / max);
}
Rgb ByRule(int i, const PIXELFORMATDESCRIPTOR& f) {
    return {Scaled(unsigned(i) >> f.cRedShift, f.cRedBits), Scaled(unsigned(i) >> f.cGreenShift, f.cGreenBits),
            Scaled(unsigned(i) >> f.cBlueShift, f.cBlueBits)};
}

// The colours the system reserves in a hardware palette, as the windowing
// layer's default palette holds them.
std::vector<Rgb> StaticColours() {
    const PaletteModel model;
    std::vector<Rgb> colours;
    for (const PALETTEENTRY& e : *model.Find(model.Default()))
        colours.push_back(Of(e));
    return colours;
}

TEST(ComponentFromIndex, ScalesTheShiftedChannelValueAndIgnoresOtherWidths) {
    for (unsigned v = 0; v < 8; ++v) {
        // Higher bits above the channel and the bits below the shift are dropped.
        const int index = int((0x5Au << 5) | (v << 2) | 0x3u);
        for (UINT bits : {1u, 2u, 3u})
            EXPECT_EQ(CGyrolithView::ComponentFromIndex(index, bits, 2), Scaled(v, bits)) << v << " " << bits;
        for (UINT bits : {0u, 4u, 5u, 8u})
            EXPECT_EQ(CGyrolithView::ComponentFromIndex(index, bits, 2), 0) << bits;
    }
}

// A 3-3-2 palette holds every static colour, so that the display needs to
// map none of the view's colours away: the eight the rule gives where the
// rule puts them, and the twelve it misses, in the system palette's order,
// at these entries.
TEST(PaletteEntries, ThreeThreeTwoFollowsTheRuleExceptWhereItHoldsTheStaticColoursItMisses) {
    const size_t kMissedAt[] = {3, 24, 27, 64, 67, 88, 173, 181, 236, 247, 164, 91};
    const auto format = Format(8, 3, 0, 3, 3, 2, 6);
    const auto entries = CGyrolithView::PaletteEntriesFor(format);
    ASSERT_EQ(entries.size(), 256u);
    EXPECT_EQ(Of(entries[0]), Rgb(0, 0, 0));
    EXPECT_EQ(Of(entries[255]), Rgb(255, 255, 255));

    std::vector<Rgb> byRule;
    for (int i = 0; i < 256; ++i)
        byRule.push_back(ByRule(i, format));
    std::vector<Rgb> missed;
    for (const Rgb& colour : StaticColours())
        if (std::find(byRule.begin(), byRule.end(), colour) == byRule.end())
            missed.push_back(colour);
    ASSERT_EQ(missed.size(), std::size(kMissedAt));

    std::vector<Rgb> expected = byRule;
    for (size_t k = 0; k < missed.size(); ++k)
        expected[kMissedAt[k]] = missed[k];
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(Of(entries[i]), expected[i]) << i;
        EXPECT_EQ(entries[i].peFlags, 0) << i;
    }
}

TEST(PaletteEntries, OtherLayoutsAreComputedWithoutOverrides) {
    struct Case {
        const char* name;
        PIXELFORMATDESCRIPTOR format;
        size_t count;
    };
    // The count is two to the power of the colour bits, 16 for 4 and 64 for 6. The second row
    // differs from the 3-3-2 layout above by one green shift, which is enough to drop the fixed
    // colours.
    const Case cases[] = {
        {"8-bit, blue 3 bits at shift 0", Format(8, 2, 6, 3, 3, 3, 0), 256},
        {"8-bit 3-3-2 with green at shift 2", Format(8, 3, 0, 3, 2, 2, 6), 256},
        {"4-bit 1-2-1", Format(4, 1, 0, 2, 1, 1, 3), 16},
        {"8-bit, red 0 bits, blue 4 bits", Format(8, 0, 0, 3, 0, 4, 3), 256},
        {"6-bit, green 5 bits", Format(6, 1, 5, 5, 0, 0, 0), 64},
    };
    for (const Case& c : cases) {
        const auto entries = CGyrolithView::PaletteEntriesFor(c.format);
        ASSERT_EQ(entries.size(), c.count) << c.name;
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(Of(entries[i]), ByRule(int(i), c.format)) << c.name << " entry " << i;
    }
    // Channels of 0 bits and of 4 bits or more stay dark throughout.
    for (const PALETTEENTRY& e : CGyrolithView::PaletteEntriesFor(Format(8, 0, 0, 3, 0, 4, 3)))
        EXPECT_TRUE(e.peRed == 0 && e.peBlue == 0);
}

TEST(PaletteEntries, NoPaletteWithoutTheNeedOrBeyondFifteenColourBits) {
    // The same 3-3-2 layout that gives 256 entries above, now without PFD_NEED_PALETTE.
    EXPECT_TRUE(CGyrolithView::PaletteEntriesFor(Format(8, 3, 0, 3, 3, 2, 6, 0)).empty());
    EXPECT_TRUE(CGyrolithView::PaletteEntriesFor(Format(24, 8, 16, 8, 8, 8, 0, 0)).empty());
    // Here the flag is set, so the 16 colour bits alone must rule the palette out; 15 bits still
    // give 32768 entries.
    EXPECT_TRUE(CGyrolithView::PaletteEntriesFor(Format(16, 5, 11, 6, 5, 5, 0)).empty());
    EXPECT_EQ(CGyrolithView::PaletteEntriesFor(Format(15, 5, 10, 5, 5, 5, 0)).size(), size_t(1) << 15);
}

}  // namespace
