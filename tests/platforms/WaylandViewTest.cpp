// The program in-process on a private headless Weston: the view's first
// frame, frames after a resize and under a modal dialog, and every buffer
// swap the process makes counted at EGL, so a present that no paint asked
// for shows.
#include "PrivateServers.h"
#include "TestSupport.h"

#include "OpenGLProbe.h"
#include "WindowingProbe.h"
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/Windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWindow>

#include <EGL/egl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

using namespace testing_support;

namespace {
// Only ever grows, across all tests of the process. The fixture measures from a starting value
// instead of resetting it.
unsigned long g_eglSwaps = 0;
}  // namespace

// Every swap of the process lands here first (the executable exports it).
extern "C" EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    using Swap = EGLBoolean (*)(EGLDisplay, EGLSurface);
    // RTLD_NEXT looks past the executable to the next definition, the EGL library's. A plain call
    // by name would come straight back here. The lookup is done once, on the first swap.
    static const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "eglSwapBuffers"));
    ++g_eglSwaps;
    return real(display, surface);
}

namespace {

class WaylandView : public ::testing::Test {
protected:
    void SetUp() override {
        // The platform comes first, so that its name can be checked and both counters read before
        // the program draws. StartProgram then uses the platform that is already there.
        ASSERT_TRUE(StartPlatform());
        ASSERT_EQ(QGuiApplication::platformName().toStdString(), "wayland");
        swaps_ = g_eglSwaps;
        presents_ = FramesPresented();
        ASSERT_TRUE(StartProgram());
    }
    // By default this ends the platform too, so the next test's SetUp makes a new one.
    void TearDown() override { CloseProgram(); }
    unsigned long Swaps() const { return g_eglSwaps - swaps_; }
    unsigned long Presents() const { return FramesPresented() - presents_; }

    unsigned long swaps_ = 0, presents_ = 0;
};

QWidget* FrameWidget() { return GetWindowWidget(Frame()->m_hWnd); }

QDialog* OpenDialog() { return qobject_cast<QDialog*>(ActiveModal()); }

}  // namespace

TEST_F(WaylandView, TheFirstFrameIsDrawnOnceTheFrameIsOnScreenAndPresentedOnce) {
    ASSERT_TRUE(WaitForFirstFrame()) << "the view never painted";
    // Leaves time for a surplus frame to arrive, since the count below must be exactly one.
    Pump(300);
    HWND view = View()->m_hWnd;
    QWindow* surface = GetNativeSurface(view);
    ASSERT_TRUE(surface);
    EXPECT_TRUE(surface->isExposed());
    EXPECT_EQ(Presents(), 1u) << "one paint, one frame";
    EXPECT_EQ(Swaps(), Presents()) << "no swap outside a paint";
    // No seat, so no window is ever active here: the keyboard would go to
    // the frame's focus widget, which is the view.
    EXPECT_EQ(FrameWidget()->focusWidget(), GetWindowWidget(view)) << "the view has the keyboard";
    RECT rc;
    GetClientRect(view, &rc);
    // Qt measures the surface in device-independent units and the client rectangle is in pixels:
    // at a ratio of 2, a 450x350 surface must match 900x700.
    EXPECT_EQ(surface->size() * surface->devicePixelRatio(), QSize(rc.right, rc.bottom));
}

TEST_F(WaylandView, EachResizePaintsAtTheNewSizeWithOnePresentPerPaint) {
    ASSERT_TRUE(WaitForFirstFrame());
    Pump(100);
    const QSize sizes[] = {{900, 700}, {500, 400}, {640, 480}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        // Taken afresh for each size, so that one size's frames do not count towards the next.
        const unsigned long presents = Presents(), swaps = Swaps();
        FrameWidget()->resize(size);
        ASSERT_TRUE(PumpUntil([&] { return Presents() > presents; }, 3000)) << "no frame after the resize";
        Pump(200);
        EXPECT_EQ(Swaps() - swaps, Presents() - presents) << "every swap was a paint's";
        // The viewport reads x, y, width, height, so entries 2 and 3 are the size the last paint
        // drew at.
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        RECT rc;
        GetClientRect(View()->m_hWnd, &rc);
        EXPECT_EQ(viewport[2], rc.right);
        EXPECT_EQ(viewport[3], rc.bottom);
        // At most the frame's width and less than 40 pixels short of it: for 500, from 461 to 500.
        EXPECT_LT(rc.right, size.width() + 1);
        EXPECT_GT(rc.right, size.width() - 40) << "the view fills the frame's width";
    }
}

TEST_F(WaylandView, TheSpinPresentsUnderTheModalSettingsDialog) {
    ASSERT_TRUE(WaitForFirstFrame());
    View()->OnSpinStart();
    bool opened = false, spun = false;
    // Queued beforehand because OnSettings returns only when the dialog is closed; the timer fires
    // in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QDialog* dialog = OpenDialog();
        opened = dialog != nullptr;
        if (!dialog)
            return;
        EXPECT_EQ(dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr, FrameWidget())
            << "the dialog belongs to the frame";
        const unsigned long presents = Presents();
        // More than five further frames, so a stray repaint caused by the dialog's opening does
        // not pass for the spin.
        spun = PumpUntil([&] { return Presents() > presents + 5; }, 3000);
        EXPECT_EQ(Swaps(), Presents());
        // Closes the dialog so that OnSettings can return and the flags can be checked.
        dialog->reject();
    });
    Document()->OnSettings();
    View()->OnSpinStop();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(spun) << "timer ticks reach the view under the dialog";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!private_servers::StartWeston()) {
        std::fprintf(stderr, "could not start weston\n");
        return 1;
    }
    // The program writes its profile at exit, so it gets a configuration directory of its own, set
    // before the first test starts it.
    char dir[] = "/tmp/gyrolith-test-XXXXXX";
    const bool madeDir = mkdtemp(dir) != nullptr;
    if (madeDir)
        setenv("XDG_CONFIG_HOME", dir, 1);
    // Each test makes its platform and ends it (TestSupport.h).
    const int result = RUN_ALL_TESTS();
    if (madeDir) {
        std::error_code ignored;
        // With an error code the removal does not throw, so a failed clean-up leaves the tests'
        // result as it is.
        std::filesystem::remove_all(dir, ignored);
    }
    return result;
}
