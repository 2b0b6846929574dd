// Start-up, the frame, the view's OpenGL set-up, resizing and closing.
#include "TestSupport.h"

#include "OpenGLProbe.h"
#include "WindowingProbe.h"
#include "platform/opengl/Contexts.h"
#include "platform/opengl/PixelFormatDisplay.h"
#include "platform/opengl/PixelFormats.h"
#include "platform/windowing/Dispatch.h"
#include "platform/windowing/Startup.h"
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/ToolBars.h"
#include "platform/windowing/Windows.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QMainWindow>
#include <QPaintEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <string>

using namespace testing_support;

namespace {

// Each test starts the program itself; the fixture only closes it. TearDown also runs when an
// ASSERT has ended the test body early, so the next test finds neither a running window nor
// tracing left on.
class Startup : public ::testing::Test {
protected:
    void TearDown() override {
        CloseProgram();
        SetCallTracing(false);
    }
};

// Needs a current context. glGetFloatv is not told the buffer's size, so count must be at least
// the number of values OpenGL writes for name: 16 for a matrix, 4 for a colour. A smaller count
// would let it write past the vector.
std::vector<float> GetFloats(GLenum name, int count) {
    std::vector<float> values(static_cast<size_t>(count));
    glGetFloatv(name, values.data());
    return values;
}

}  // namespace

TEST_F(Startup, CreatesDocumentFrameViewToolbarInOrderWithFixedTitle) {
    // Tracing goes on before the platform exists; StartPlatform sees the flag and installs the
    // observer, so that creation is traced from its first call.
    SetCallTracing(true);
    ASSERT_TRUE(StartProgram());
    std::vector<std::string> trace = TakeCallTrace();
    std::vector<std::string> creation;
    // Only creation calls are kept, since others may fall between them. The whole list is then
    // compared, so a missing, repeated or additional creation fails as surely as a wrong order.
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(creation),
                 [](const std::string& call) { return call.starts_with("Create") || call == "wglCreateContext"; });
    const std::vector<std::string> expected = {"CreateObject CGyrolithDoc", "CreateObject CMainFrame",
                                               "CreateWindow frame",        "CreateWindow view",
                                               "wglCreateContext",          "CreateWindow toolbar"};
    EXPECT_EQ(creation, expected);

    EXPECT_EQ(GetWindowText(Frame()->m_hWnd), "Gyrolith");
    // A further New must leave the caption as it is, although the document's own title is
    // "Untitled" and could have been put into it.
    theApp.OnFileNew();
    EXPECT_EQ(GetWindowText(Frame()->m_hWnd), "Gyrolith");
    EXPECT_EQ(Document()->GetTitle(), "Untitled");

    auto* window = qobject_cast<QMainWindow*>(GetWindowWidget(Frame()->m_hWnd));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QStatusBar*>(), nullptr);
    auto* bar = window->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> names;
    // QToolBar owns an extension button of its own, which is also a QToolButton; asking for a
    // default action and visibility leaves the program's buttons.
    for (QToolButton* button : bar->findChildren<QToolButton*>())
        if (button->defaultAction() && button->isVisible())
            names.push_back(button->accessibleName().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"Start", "Stop", "Settings"}));
    Pump(20);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ToolBarGetButtonState(Frame()->m_wndToolBar.m_hWnd, i).enabled) << i;
        // QAction gives its text as the tool tip when none is set, so an empty tool tip also means
        // an action without text. That is why the names above are read from accessibleName.
        EXPECT_TRUE(bar->actions().value(i)->toolTip().isEmpty()) << i;
    }
}

TEST_F(Startup, SetsProjectionMaterialAndLight) {
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitForFirstFrame());
    RECT rc;
    GetClientRect(View()->m_hWnd, &rc);
    // An ASSERT, because the height divides the aspect ratio below.
    ASSERT_GT(rc.bottom, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], rc.right);
    EXPECT_EQ(viewport[3], rc.bottom);

    // gluPerspective(45, w/h, 3, 7)
    const double f = 1.0 / std::tan(45.0 / 2 * M_PI / 180);
    const double aspect = double(rc.right) / rc.bottom;
    // OpenGL stores matrices by columns: elements 0 and 5 scale x and y, 10 and 14 map the depth,
    // and 11 is the -1 that makes the division perspective. Here f is 1 / tan(22.5 degrees), about
    // 2.414, element 10 is 10 / -4 = -2.5 and element 14 is 42 / -4 = -10.5.
    auto projection = GetFloats(GL_PROJECTION_MATRIX, 16);
    EXPECT_NEAR(projection[0], f / aspect, 1e-5);
    EXPECT_NEAR(projection[5], f, 1e-5);
    EXPECT_NEAR(projection[10], (7.0 + 3.0) / (3.0 - 7.0), 1e-5);
    EXPECT_NEAR(projection[14], 2 * 7.0 * 3.0 / (3.0 - 7.0), 1e-5);
    EXPECT_FLOAT_EQ(projection[11], -1.0f);

    GLfloat material[4];
    glGetMaterialfv(GL_FRONT, GL_EMISSION, material);
    EXPECT_EQ(std::vector<float>(material, material + 4), (std::vector<float>{0.1f, 0.1f, 0.1f, 0.1f}));
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, material);
    EXPECT_EQ(std::vector<float>(material, material + 4), (std::vector<float>{0.2f, 0.2f, 0.0f, 1.0f}));
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, material);
    EXPECT_FLOAT_EQ(material[0], 0.0001f);
    // Shininess is a single value: only material[0] is written, and the other three still hold the
    // specular colour.
    glGetMaterialfv(GL_FRONT, GL_SHININESS, material);
    EXPECT_FLOAT_EQ(material[0], 5.0f);
    GLfloat light[4];
    // OpenGL returns the position in eye coordinates, that is, after the modelview matrix in force
    // when the light was set. A light set under another matrix would read back differently, even
    // from the same arguments.
    glGetLightfv(GL_LIGHT0, GL_POSITION, light);
    EXPECT_EQ(std::vector<float>(light, light + 4), (std::vector<float>{1.0f, 1.0f, -0.5f, -1.0f}));
    EXPECT_EQ(GetFloats(GL_LIGHT_MODEL_AMBIENT, 4), (std::vector<float>{0.3f, 1.0f, -1.0f, -1.0f}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    GLint value;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    // OpenGL keeps an error until somebody reads it, so this also reports one that set-up or
    // drawing left behind, not just one from the queries above.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Startup, ResizeRepaintsOnlyWhenShrinking) {
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitForFirstFrame());
    CGyrolithView* view = View();
    RECT rc;
    GetClientRect(view->m_hWnd, &rc);
    auto frames = [] { return FramesPresented(); };
    // No events are pumped between the messages, so a repaint that was merely posted would not be
    // counted. With a client area of 600 by 400, the view is told 610 by 410, then 580 by 410,
    // then 580 by 0.
    const unsigned long start = frames();
    // Sent directly, as the window manager does, and counted inside the call.
    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(rc.right + 10), WORD(rc.bottom + 10)));
    EXPECT_EQ(frames(), start) << "growing forces no repaint";
    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(rc.right - 20), WORD(rc.bottom + 10)));
    EXPECT_EQ(frames(), start + 1) << "narrower: one repaint inside the call";
    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(rc.right - 20), WORD(0)));
    EXPECT_EQ(frames(), start + 1) << "a height of 0 changes nothing";
    // The height from the second message stays in the view's record, and the viewport below keeps
    // that message's width: the message with height 0 reached neither.
    EXPECT_EQ(view->m_rcClient.bottom, rc.bottom + 10);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], rc.right - 20);
}

// A view given a new size is bound to its window again before its next
// frame, so that the driver takes the size; unless a frame drawn after the
// resize and before the view heard of it took the size already, since
// binding again then makes the driver allocate the window's buffers a second
// time, the new ones before it frees the old.
TEST_F(Startup, AResizedViewIsBoundAgainOnceUnlessAFrameAlreadyTookTheNewSize) {
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitForFirstFrame());
    CGyrolithView* view = View();
    RECT start;
    GetClientRect(view->m_hWnd, &start);
    SetCallTracing(true);
    struct Case {
        const char* name;
        bool frameInBetween;  // a spin tick draws before the view hears of its size
        // How many times the trace must hold "bind view surface again".
        size_t binds;
    };
    const Case cases[] = {{"the view hears first", false, 1}, {"a frame in between", true, 0}};
    int step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a size the view does not have yet. The width shrinks by 40 in the first
        // case and by 70 in the second, both from the starting width, while the height is the same
        // in both.
        const int width = int(start.right) - 40 - 30 * step++, height = int(start.bottom) - 30;
        // Drops what was traced before this resize, so that the count below belongs to this case
        // alone.
        TakeCallTrace();
        // The container gives the native window its size at once; the
        // window hears of it when the server's answer comes in.
        ASSERT_TRUE(SetWindowPos(view->m_hWnd, 0, 0, width, height));
        if (c.frameInBetween)
            view->RenderScene();
        // Taken after the frame in between, so that this frame cannot satisfy the wait below; the
        // wait needs another one, presented later.
        const unsigned long presented = FramesPresented();
        ASSERT_TRUE(PumpUntil([&] {
            RECT rc;
            GetClientRect(view->m_hWnd, &rc);
            return rc.right == width && rc.bottom == height && FramesPresented() > presented;
        })) << "the view repaints at its new size";
        const std::vector<std::string> trace = TakeCallTrace();
        EXPECT_EQ(size_t(std::count(trace.begin(), trace.end(), "bind view surface again")), c.binds);
        const Pixels frame = ReadFrame();
        EXPECT_EQ(frame.width, width);
        EXPECT_EQ(frame.height, height);
        // One pixel in fifty must be lit: for 500 by 300 that is more than 3000 of 150000. A frame
        // that was merely cleared to black has the right size but fails here.
        EXPECT_GT(LitPixels(frame), width * height / 50) << "the frame at the new size is drawn";
    }
}

// The view's window becomes viewable with the frame's, and the server's
// expose for it can reach the program in a later read than the frame's.
// Start-up still draws one first frame, for the view's expose.
TEST_F(Startup, AViewExposedAfterItsFrameDrawsOneFirstFrame) {
    // Holds the view's exposes back until told to let them through.
    struct LateExposes : QObject {
        // Returning true ends the event's delivery, so the window never handles the expose; events
        // of other types pass. As a QObject, the filter is taken off the window when it is
        // destroyed at the end of the test body, before TearDown closes the program.
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Expose && !open; }
        bool open = false;
    } late;
    ASSERT_TRUE(StartProgram());
    QWindow* surface = GetNativeSurface(View()->m_hWnd);
    QWindow* frame = GetWindowWidget(Frame()->m_hWnd)->windowHandle();
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(frame, nullptr);
    // Must come before events are pumped, or the view's expose could be handled before the filter
    // is there. For the same reason the test does not call WaitForFirstFrame.
    surface->installEventFilter(&late);
    // Qt marks a window as exposed before it sends the event, so isExposed turns true for the view
    // although the filter swallows the event itself.
    ASSERT_TRUE(PumpUntil([&] { return frame->isExposed() && surface->isExposed(); }));
    Pump(20);
    EXPECT_EQ(FramesPresented(), 0u) << "the view waits for its own expose";
    late.open = true;
    // The held expose is gone for good, so one covering the whole surface is made by hand.
    // sendEvent passes it through the filter, which is open by now.
    QExposeEvent expose(QRect(QPoint(), surface->size()));
    QCoreApplication::sendEvent(surface, &expose);
    ASSERT_TRUE(PumpUntil([] { return FramesPresented() > 0; }));
    // Long enough for a second frame, drawn late by a timer or a queued event, to show up in the
    // count.
    Pump(400);
    EXPECT_EQ(FramesPresented(), 1u);
    EXPECT_GT(LitPixels(ReadFrame()), 0);
}

// Just shown, the frame paints its bars after the view's first frame, and
// after a short while when the view cannot draw.
TEST_F(Startup, TheFramePaintsAfterTheViewsFirstFrameOrWithoutIt) {
    // Records the first paint only. A filter runs before the widget handles the event, so frames
    // holds the number presented before the bars were painted; returning false lets the painting
    // go on.
    struct FirstPaint : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                frames = FramesPresented();
                region = static_cast<QPaintEvent*>(event)->region();
            }
            return false;
        }
        bool painted = false;
        unsigned long frames = 0;
        QRegion region;
    };
    for (const bool viewShown : {true, false}) {
        SCOPED_TRACE(viewShown ? "view shown" : "view hidden");
        ASSERT_TRUE(StartProgram());
        // The count may carry over from the previous round, so each case compares against its own
        // starting value.
        const unsigned long framesBefore = FramesPresented();
        if (!viewShown)
            ShowWindow(View()->m_hWnd, SW_HIDE);
        FirstPaint first;
        GetWindowWidget(Frame()->m_hWnd)->installEventFilter(&first);
        ASSERT_TRUE(PumpUntil([&] { return first.painted; }, 2000)) << "the frame painted";
        EXPECT_EQ(first.frames - framesBefore, viewShown ? 1u : 0u);
        auto* bar = GetWindowWidget(Frame()->m_wndToolBar.m_hWnd);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(first.region.contains(bar->geometry())) << "the first paint paints the tool bar";
        // The second case needs a fresh start, as only a frame just shown has a first paint to
        // observe.
        CloseProgram();
    }
}

// On X11 the view's native window covers what lies under it in the frame:
// the frame paints its bars and leaves that part alone.
TEST_F(Startup, TheFramePaintsNothingUnderTheView) {
    struct Paints : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
        QRegion painted;
    } paints;
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitForFirstFrame());
    QWidget* frame = GetWindowWidget(Frame()->m_hWnd);
    QWidget* view = GetWindowWidget(View()->m_hWnd);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(view, nullptr);
    frame->installEventFilter(&paints);
    // repaint paints before it returns, so the filter sees this paint without any pumping and can
    // come off right after.
    frame->repaint();
    frame->removeEventFilter(&paints);
    // Without this, a frame that painted nothing would pass the check below.
    EXPECT_FALSE(paints.painted.isEmpty());
    // Paint regions are in the frame's coordinates, so the view's origin is mapped to them before
    // the two are compared.
    const QRect underView(view->mapTo(frame, QPoint()), view->size());
    EXPECT_FALSE(paints.painted.intersects(underView)) << "painted " << paints.painted.boundingRect().height()
                                                       << " rows, the view covers rows from " << underView.top();
}

// Where no session bus runs (as in CI), Qt forks at start to launch
// one. The child inherits every lock as it stood, and the sanitizers'
// allocator does not take its own across a fork: no thread of ours may be
// allocating then. The watch is set before main, so that it sees the first
// fork of the process, whichever test makes it.
namespace fork_watch {
// Atomic, since the handler that counts runs in whichever thread forks.
std::atomic<int> forks{0};  // while Qt runs
std::atomic<int> forksDuringFontFill{0};

// Looks through the names of this process's threads, which Linux lists in /proc/self/task. Linux
// keeps at most 15 characters of a thread's name, so a longer kFontFillThreadName would never
// match. A list that cannot be opened, or a thread that ends before its name is read, counts as
// not found.
bool FontFillThreadAlive() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == kFontFillThreadName)
            return true;
    }
    return false;
}

// Runs in the parent, in the forking thread, just before the child is made: the threads alive now
// are those whose locks the child would inherit.
void BeforeFork() {
    if (!QCoreApplication::instance())
        return;  // the private X server's start, say
    ++forks;
    if (FontFillThreadAlive())
        ++forksDuringFontFill;
}

// The initialiser runs before main and so before Qt starts. Without the variable, Qt gets no bus
// address from the environment and has to launch a bus, which is the fork to be watched. The test
// checks the result, because a handler that was not registered would leave both counters at 0.
const bool installed = [] {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    return pthread_atfork(BeforeFork, nullptr, nullptr) == 0;
}();
}  // namespace fork_watch

TEST_F(Startup, NoForkAtStartComesWhileTheFontDatabaseFills) {
    ASSERT_TRUE(fork_watch::installed);
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitForFirstFrame());
    // The counters cover the whole process, so a fork made during an earlier test counts too. With
    // no fork at all, the check below would pass without having tested anything.
    ASSERT_GT(fork_watch::forks.load(), 0) << "Qt never forked: it found a session bus after all";
    EXPECT_EQ(fork_watch::forksDuringFontFill.load(), 0)
        << "of " << fork_watch::forks.load() << " forks, these came while the font database filled";
}

TEST_F(Startup, ClosingKillsTheTimerBeforeTheContextGoes) {
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitForFirstFrame());
    // Starts the spin so that there is a timer for closing to kill.
    View()->OnSpinStart();
    Pump(50);
    SetCallTracing(true);
    CloseProgram();
    std::vector<std::string> trace = TakeCallTrace();
    // Gives the position of the first such call, or the trace's size when there is none. A missing
    // ReleaseDC would still pass as later than wglDeleteContext, so the last comparison requires
    // it to be present; through the chain of smaller positions, this holds for the other calls as
    // well.
    auto at = [&](const std::string& call) { return std::find(trace.begin(), trace.end(), call) - trace.begin(); };
    EXPECT_LT(at("KillTimer 1"), at("wglMakeCurrent null"));
    EXPECT_LT(at("wglMakeCurrent null"), at("wglDeleteContext"));
    EXPECT_LT(at("wglDeleteContext"), at("ReleaseDC"));
    EXPECT_LT(at("ReleaseDC"), std::ptrdiff_t(trace.size()));
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

namespace {

// A display whose formats a test chooses.
class FakeDisplay : public ListedPixelFormats {
public:
    FakeDisplay(std::vector<PIXELFORMATDESCRIPTOR> formats, bool settable)
        : ListedPixelFormats(std::move(formats)), settable_(settable) {}
    // One answer for every format, so that setting can be made to fail although choosing succeeds.
    bool CanSetFormat(int) override { return settable_; }

private:
    bool settable_;
};

// Describes a format that can draw to a window with OpenGL but lacks PFD_DOUBLEBUFFER. The fields
// not set here stay zero through the braces.
PIXELFORMATDESCRIPTOR SingleBuffered() {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = 40;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 24;
    return pfd;
}

// Differs from SingleBuffered in the one flag, so the outcome of choosing depends on nothing else.
PIXELFORMATDESCRIPTOR DoubleBuffered() {
    PIXELFORMATDESCRIPTOR pfd = SingleBuffered();
    pfd.dwFlags |= PFD_DOUBLEBUFFER;
    return pfd;
}

}  // namespace

TEST_F(Startup, PixelFormatFailuresShowOneMessageAndTheWindowStillOpens) {
    struct Case {
        const char* message;
        std::vector<PIXELFORMATDESCRIPTOR> formats;
        bool settable;
    };
    // Choosing fails when the list has no double-buffered format and when it is empty. The third
    // case gets past choosing and fails at setting.
    const Case cases[] = {
        {"ChoosePixelFormat failed", {SingleBuffered()}, true},
        {"ChoosePixelFormat failed", {}, true},
        {"SetPixelFormat failed", {DoubleBuffered()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The platform is started on its own so that the fake display is in place before the
        // program asks for a format; StartProgram then keeps the running platform.
        ASSERT_TRUE(StartPlatform());
        SetPixelFormatDisplay(std::make_unique<FakeDisplay>(c.formats, c.settable));
        // Must exist before the program starts: message boxes are answered only while a watcher is
        // registered.
        MessageBoxWatcher boxes;
        const unsigned long frames = FramesPresented();
        ASSERT_TRUE(StartProgram());
        Pump(300);
        EXPECT_EQ(boxes.texts, std::vector<std::string>{c.message});
        EXPECT_TRUE(IsWindowVisible(Frame()->m_hWnd));
        EXPECT_EQ(wglGetCurrentContext(), nullptr);
        EXPECT_EQ(FramesPresented(), frames) << "nothing is drawn";
        CloseProgram();
    }
}

TEST_F(Startup, AFileOnTheCommandLineJoinsTheRecentFilesAndAMissingOneEndsTheStart) {
    const std::string path = ConfigDir() + "/existing file";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program opens it.
    std::ofstream(path) << "anything";
    ASSERT_TRUE(StartProgram({path}));
    EXPECT_EQ(GetWindowText(Frame()->m_hWnd), "Gyrolith");
    EXPECT_EQ(Document()->GetPathName(), "") << "the second New replaces the opened file";
    // The settings file is read only after the program has closed, when the recent files have been
    // written.
    CloseProgram();
    std::ifstream ini(ConfigDir() + "/gyrolith.INI");
    std::string text((std::istreambuf_iterator<char>(ini)), {});
    EXPECT_NE(text.find("[Recent File List]"), std::string::npos) << text;
    EXPECT_NE(text.find("File1=" + path), std::string::npos) << text;

    MessageBoxWatcher boxes;
    // StartProgram cleans up after a failed start itself, so the main window must already be gone
    // when it returns.
    EXPECT_FALSE(StartProgram({ConfigDir() + "/no such file"}));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("no such file"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}
