// The view's logical palette on a palette-indexed display, and the frame's
// re-realization of it when the system palette changes.
#include "OpenGLProbe.h"
#include "TestSupport.h"
#include "WindowingProbe.h"

#include "platform/opengl/Contexts.h"
#include "platform/opengl/PixelFormatDisplay.h"
#include "platform/opengl/PixelFormats.h"
#include "platform/windowing/DeviceContexts.h"
#include "platform/windowing/Dispatch.h"
#include "platform/windowing/Paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace testing_support;

namespace {

// An 8-bit 3-3-2 display; its one format asks for a palette.
PIXELFORMATDESCRIPTOR IndexedFormat() {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = 40;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_NEED_PALETTE;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 8;
    pfd.cRedBits = 3;
    pfd.cRedShift = 0;
    pfd.cGreenBits = 3;
    pfd.cGreenShift = 3;
    pfd.cBlueBits = 2;
    pfd.cBlueShift = 6;
    pfd.cDepthBits = 32;
    return pfd;
}

class IndexedDisplay : public ListedPixelFormats {
public:
    IndexedDisplay() : ListedPixelFormats({IndexedFormat()}) {}
};

size_t IndexOf(const std::vector<std::string>& trace, const std::string& call, size_t from = 0) {
    return size_t(std::find(trace.begin() + long(from), trace.end(), call) - trace.begin());
}
long CountOf(const std::vector<std::string>& trace, const std::string& call) {
    return std::count(trace.begin(), trace.end(), call);
}

PALETTEENTRY SystemEntry(UINT index) {
    PALETTEENTRY entry{};
    GetSystemPaletteEntries(GetDC(View()->m_hWnd), index, 1, &entry);
    return entry;
}

class IndexedPalette : public ::testing::Test {
protected:
    // The platform is this test's own: what is set here goes with it.
    void SetUp() override {
        ASSERT_TRUE(StartPlatform());
        SetPixelFormatDisplay(std::make_unique<IndexedDisplay>());
        SetPaletteIndexedDisplay(true);
    }
    void TearDown() override {
        CloseProgram();
        SetCallTracing(false);
    }
};

}  // namespace

TEST_F(IndexedPalette, TheViewBuildsSelectsAndRealizesItsPaletteBeforeTheContext) {
    SetCallTracing(true);
    ASSERT_TRUE(StartProgram());
    const auto trace = TakeCallTrace();
    const size_t created = IndexOf(trace, "CreatePalette 256");
    const size_t selected = IndexOf(trace, "SelectPalette", created);
    const size_t realized = IndexOf(trace, "RealizePalette", selected);
    ASSERT_LT(realized, trace.size());
    EXPECT_LT(realized, IndexOf(trace, "wglCreateContext"));

    CGyrolithView* view = View();
    ASSERT_NE(view->m_palette.GetSafeHandle(), nullptr);
    ASSERT_NE(view->m_pOldPalette, nullptr);
    EXPECT_EQ(view->m_pOldPalette->GetSafeHandle(), GetDefaultPalette());
    EXPECT_EQ(GetCurrentPalette(GetDC(view->m_hWnd)), view->m_palette.GetSafeHandle());
    EXPECT_NE(wglGetCurrentContext(), nullptr);
    // The first colour the statics lack, (36, 0, 0), took the first free slot.
    const PALETTEENTRY first = SystemEntry(10);
    EXPECT_EQ(first.peRed, 36);
    EXPECT_EQ(first.peGreen | first.peBlue, 0);
}

// Read back from the display through the view's device context: the
// hardware palette holds the twenty static colours at its ends and every
// other colour of the view's palette between them, in the palette's order,
// so the display shows the view's colours as they are.
TEST_F(IndexedPalette, TheDisplayShowsEveryColourOfTheViewsPalette) {
    ASSERT_TRUE(StartProgram());
    Pump(100);
    std::vector<PALETTEENTRY> hardware(256);
    ASSERT_EQ(GetSystemPaletteEntries(GetDC(View()->m_hWnd), 0, 256, hardware.data()), 256u);
    const auto same = [](const PALETTEENTRY& a, const PALETTEENTRY& b) {
        return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
    };
    std::vector<PALETTEENTRY> statics(hardware.begin(), hardware.begin() + 10);
    statics.insert(statics.end(), hardware.end() - 10, hardware.end());
    std::vector<PALETTEENTRY> others;
    for (const PALETTEENTRY& entry : CGyrolithView::PaletteEntriesFor(IndexedFormat()))
        if (std::none_of(statics.begin(), statics.end(), [&](const PALETTEENTRY& s) { return same(s, entry); }))
            others.push_back(entry);
    ASSERT_EQ(others.size(), 236u) << "the view's palette holds every static colour";
    for (size_t i = 0; i < others.size(); ++i)
        EXPECT_TRUE(same(hardware[10 + i], others[i])) << "slot " << 10 + i;
}

TEST_F(IndexedPalette, TheFrameReRealizesForChangesOtherWindowsCauseAndRepaintsWhenEntriesMoved) {
    ASSERT_TRUE(StartProgram());
    Pump(100);
    HWND frame = Frame()->m_hWnd;
    HWND view = View()->m_hWnd;
    HWND toolbar = Frame()->m_wndToolBar.m_hWnd;
    ASSERT_NE(toolbar, nullptr);

    // Colours none of the static entries show, so each one takes a slot.
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + 235 * sizeof(PALETTEENTRY));
    auto* description = reinterpret_cast<LOGPALETTE*>(block.data());
    description->palVersion = 0x300;
    description->palNumEntries = 236;
    for (int i = 0; i < 236; ++i)
        description->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(i), 1, 0};
    CPalette foreign;
    ASSERT_TRUE(foreign.CreatePalette(description));

    struct Case {
        const char* name;
        HWND causer;
        bool frameReacts;
    };
    const Case cases[] = {{"the frame", frame, false}, {"the toolbar", toolbar, true}, {"the view", view, true}};
    SetCallTracing(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessage(frame, WM_QUERYNEWPALETTE);  // the view's colours in place
        ValidateRect(frame, nullptr);
        TakeCallTrace();

        HDC dc = GetDC(c.causer);
        HPALETTE old = SelectPalette(dc, foreign, FALSE);
        const UINT changed = RealizePalette(dc);
        SelectPalette(dc, old, FALSE);
        ReleaseDC(c.causer, dc);
        EXPECT_EQ(changed, 236u);

        const auto trace = TakeCallTrace();
        // Ours, then the frame's, then the frame's again for the change its
        // own realization made through the view, which moves nothing.
        EXPECT_EQ(CountOf(trace, "RealizePalette"), c.frameReacts ? 3 : 1);
        EXPECT_EQ(GetPendingPaint(frame).update && GetPendingPaint(frame).erase, c.frameReacts);
        EXPECT_EQ(SystemEntry(10).peBlue, c.frameReacts ? 0 : 1);
        EXPECT_EQ(GetCurrentPalette(GetDC(view)), View()->m_palette.GetSafeHandle());
    }

    // A change from elsewhere that left the view's colours in place still
    // re-realizes, but there is nothing to repaint.
    ValidateRect(frame, nullptr);
    TakeCallTrace();
    SendMessage(frame, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(toolbar));
    EXPECT_EQ(CountOf(TakeCallTrace(), "RealizePalette"), 1);
    EXPECT_FALSE(GetPendingPaint(frame).update);
}

TEST_F(IndexedPalette, ClosingSelectsThePreviousPaletteBackBeforeReleasingTheDC) {
    ASSERT_TRUE(StartProgram());
    Pump(100);
    SetCallTracing(true);
    TakeCallTrace();
    CloseProgram();
    const auto trace = TakeCallTrace();
    const size_t selected = IndexOf(trace, "SelectPalette");
    ASSERT_LT(selected, trace.size());
    EXPECT_LT(IndexOf(trace, "ReleaseDC", selected), trace.size());
    EXPECT_EQ(IndexOf(trace, "ReleaseDC"), IndexOf(trace, "ReleaseDC", selected)) << "no release before it";
}

TEST(TrueColourPalette, NoPaletteIsCreatedSelectedOrRealizedAndNoneIsSelectedBack) {
    SetCallTracing(true);
    ASSERT_TRUE(StartProgram());
    Pump(100);
    auto trace = TakeCallTrace();
    EXPECT_EQ(
        std::count_if(trace.begin(), trace.end(), [](const std::string& s) { return s.starts_with("CreatePalette"); }),
        0);
    EXPECT_EQ(CountOf(trace, "SelectPalette"), 0);
    // The frame may realize its view's empty palette on activation; the
    // view's set-up itself realizes nothing.
    EXPECT_GT(IndexOf(trace, "RealizePalette"), IndexOf(trace, "wglCreateContext"));
    EXPECT_EQ(View()->m_palette.GetSafeHandle(), nullptr);
    EXPECT_EQ(View()->m_pOldPalette, nullptr);
    CloseProgram();
    EXPECT_EQ(CountOf(TakeCallTrace(), "SelectPalette"), 0);
    SetCallTracing(false);
}
