// Window lifetimes on the window system alone, with no display (the
// Qt's offscreen platform): the order in which a frame with a view, a
// tool bar and an open dialog goes, widgets going with their windows,
// handles that are never reused, and handlers that destroy their own window.
#include "WindowingProbe.h"
#include "platform/windowing/Dialogs.h"
#include "platform/windowing/Dispatch.h"
#include "platform/windowing/Menus.h"
#include "platform/windowing/Startup.h"
#include "platform/windowing/Timers.h"
#include "platform/windowing/WindowSystem.h"
#include "platform/windowing/Windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A window's sink that writes what it hears into a shared log.
class Recorder : public MessageSink {
public:
    // The log is held by reference and shared, so entries from several windows line up in one
    // order; it has to outlive the recorders.
    Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_DESTROY)
            log_.push_back(name_ + " destroy");
        if (message == WM_NCDESTROY) {
            // Its children are gone, widgets and all; its own widget is there still.
            std::string note = name_ + " ncdestroy";
            // A child still alive is named in the note, so the comparison with the expected log
            // fails and shows which one it was.
            for (const auto& [child, widget] : childWidgets)
                if (IsWindow(child) || widget)
                    note += " (" + std::to_string(reinterpret_cast<std::uintptr_t>(child)) + " still there)";
            log_.push_back(note);
        }
        // The handler sees a message after it is logged. An empty result passes the message on to
        // DefWindowProc; a value ends it here.
        if (handler)
            if (std::optional<LRESULT> handled = handler(message, wParam, lParam))
                return *handled;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // Stores the handle that handlers use while the window is still being created, before
    // CreateWindowRecord has returned it.
    void AttachHandle(HWND h) override { hwnd = h; }

    HWND hwnd = nullptr;
    std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)> handler;
    // A QPointer turns null when its widget is deleted, which is how a surviving widget is told
    // from one that has gone.
    std::map<HWND, QPointer<QWidget>> childWidgets;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class WindowLifetime : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt reads this variable when the application object is constructed, so it is set ahead of
        // InitPlatform.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        system_ = std::make_unique<WindowSystem>();
        std::string error;
        ASSERT_EQ(InitPlatform(argc_, argv_, error), PlatformStart::Ready) << error;
    }
    void TearDown() override {
        // Destroying the window system must take the application object with it, so that the next
        // test can start its own.
        system_.reset();
        EXPECT_EQ(qApp, nullptr);
    }

    HWND Create(WindowKind kind, Recorder& sink, HWND parent = nullptr) {
        WindowCreateParams params;
        params.kind = kind;
        params.parent = parent;
        // The window gets a plain pointer to the sink, so the sink must live until the window is
        // gone. A frame is created hidden and needs ShowWindow; children start out visible.
        params.sink = &sink;
        params.style = kind == WindowKind::Frame ? WS_OVERLAPPEDWINDOW : WS_CHILD | WS_VISIBLE;
        params.cx = 400;
        params.cy = 300;
        return CreateWindowRecord(params);
    }

    std::unique_ptr<WindowSystem> system_;
    int argc_ = 1;
    char arg0_[9] = "lifetime";
    // QApplication needs argc and argv to stay valid as long as it lives, so they are members and
    // not locals of SetUp. The array ends in a null pointer, as in main.
    char* argv_[2] = {arg0_, nullptr};
};

constexpr int kButton = 100;
const DialogControl kControls[] = {
    {DialogControlKind::DefPushButton, kButton, "OK", 10, 10, 50, 14, WS_TABSTOP, 0, 0},
};
const DialogTemplate kDialog = {200, 0, 0, 120, 60, DS_MODALFRAME, "Dialog", 8, "MS Sans Serif", kControls};

TEST_F(WindowLifetime, AFrameGoesWithItsViewToolBarAndOpenDialogChildrenLastInFirstOut) {
    std::vector<std::string> log;
    Recorder frame("frame", log), view("view", log), bar("toolbar", log), dialog("dialog", log), button("button", log);
    const HWND frameHandle = Create(WindowKind::Frame, frame);
    ASSERT_NE(frameHandle, nullptr);
    const HWND viewHandle = Create(WindowKind::View, view, frameHandle);
    const HWND barHandle = Create(WindowKind::ToolBar, bar, frameHandle);
    ShowWindow(frameHandle, SW_SHOW);
    QPointer<QWidget> frameWidget = GetWindowWidget(frameHandle);
    frame.childWidgets = {{viewHandle, GetWindowWidget(viewHandle)}, {barHandle, GetWindowWidget(barHandle)}};
    ASSERT_TRUE(frameWidget && frame.childWidgets[viewHandle] && frame.childWidgets[barHandle]);

    // The dialog's owner goes while the dialog is open: the dialog and its
    // button go with it, and the modal loop ends.
    HWND dialogHandle = nullptr, buttonHandle = nullptr;
    QPointer<QWidget> dialogWidget, buttonWidget;
    dialog.handler = [&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_INITDIALOG) {
            dialogHandle = dialog.hwnd;
            buttonHandle = GetDlgItem(dialogHandle, kButton);
            SubclassControl(buttonHandle, &button);
            dialogWidget = GetWindowWidget(dialogHandle);
            buttonWidget = GetWindowWidget(buttonHandle);
            dialog.childWidgets = {{buttonHandle, buttonWidget}};
            PostMessage(dialogHandle, WM_USER);
            return TRUE;
        }
        if (message == WM_USER) {
            DestroyWindow(frameHandle);
            return 0;
        }
        return std::nullopt;
    };
    EXPECT_EQ(DialogBoxIndirect(frameHandle, kDialog, &dialog), IDCANCEL);

    const std::vector<std::string> expected = {
        "frame destroy",  "view destroy",      "toolbar destroy",  "dialog destroy",   "button destroy",
        "view ncdestroy", "toolbar ncdestroy", "button ncdestroy", "dialog ncdestroy", "frame ncdestroy",
    };
    EXPECT_EQ(log, expected);
    for (HWND gone : {frameHandle, viewHandle, barHandle, dialogHandle, buttonHandle})
        EXPECT_FALSE(IsWindow(gone));
    EXPECT_TRUE(!frameWidget && !dialogWidget && !buttonWidget);
    EXPECT_TRUE(QApplication::allWidgets().isEmpty()) << QApplication::allWidgets().size() << " widgets left";

    // A new window never takes a handle that was given out before.
    Recorder next("next", log);
    const HWND nextHandle = Create(WindowKind::Frame, next);
    for (HWND gone : {frameHandle, viewHandle, barHandle, dialogHandle, buttonHandle})
        EXPECT_NE(nextHandle, gone);
    EXPECT_FALSE(IsWindow(frameHandle));
    EXPECT_EQ(GetParent(viewHandle), nullptr);
    EXPECT_EQ(SendMessage(frameHandle, WM_USER), 0) << "a stale handle reaches nothing";
    DestroyWindow(nextHandle);
}

// A sink that owns itself, as a frame object does: it deletes itself when it
// hears its window's last message.
class SelfDeleting final : public Recorder {
public:
    using Recorder::Recorder;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The base class runs first because it writes the log and calls DefWindowProc, both of
        // which need the object. After the delete only the local result is used.
        const LRESULT result = Recorder::WindowProc(message, wParam, lParam);
        if (message == WM_NCDESTROY)
            delete this;
        return result;
    }
};

TEST_F(WindowLifetime, AHandlerThatDestroysItsOwnWindowIsTheLastToTouchIt) {
    struct Case {
        const char* name;
        UINT message;                       // the message whose handler destroys the window
        std::function<void(HWND)> trigger;  // how that message comes
    };
    const Case cases[] = {
        {"posted message", WM_USER, [](HWND hwnd) { PostMessage(hwnd, WM_USER); }},
        {"timer tick", WM_TIMER, [](HWND hwnd) { SetTimer(hwnd, 1, 1, nullptr); }},
        {"close box", WM_CLOSE, [](HWND hwnd) { GetWindowWidget(hwnd)->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto* frame = new SelfDeleting("frame", log);
        const HWND hwnd = Create(WindowKind::Frame, *frame);
        ASSERT_NE(hwnd, nullptr);
        Recorder bar("toolbar", log);
        Create(WindowKind::ToolBar, bar, hwnd);
        ShowWindow(hwnd, SW_SHOW);
        const UINT message = c.message;
        frame->handler = [hwnd, message](UINT heard, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (heard != message)
                return std::nullopt;
            DestroyWindow(hwnd);
            return 0;
        };
        c.trigger(hwnd);
        // The loop runs, waiting for events as the program's does, until the
        // window is gone: a timer's tick comes only once its time has passed.
        QElapsedTimer waited;
        waited.start();
        while (IsWindow(hwnd) && waited.elapsed() < 5000) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        const bool gone = !IsWindow(hwnd);
        if (!gone)
            DestroyWindow(hwnd);  // before the tool bar's sink goes with this turn of the loop
        EXPECT_TRUE(gone) << "after " << waited.elapsed() << " ms";
        EXPECT_EQ(log, (std::vector<std::string>{"frame destroy", "toolbar destroy", "toolbar ncdestroy",
                                                 "frame ncdestroy"}));
        EXPECT_TRUE(QApplication::allWidgets().isEmpty());
    }
}

}  // namespace

// A frame made with its menu has it from WM_CREATE on; when WM_CREATE fails
// the window takes the menu with it (the sanitized run reports it otherwise).
TEST_F(WindowLifetime, AFrameMadeWithItsMenuHasItInWmCreateAndAFailedCreationTakesItAlong) {
    static const MenuItemTemplate kItems[] = {{MenuItemTemplate::Kind::Command, 1, "&Go"}};
    static const MenuItemTemplate kBar[] = {{MenuItemTemplate::Kind::Popup, 0, "&Menu", kItems}};
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "WM_CREATE fails" : "WM_CREATE goes on");
        std::vector<std::string> log;
        Recorder frame("frame", log);
        const HMENU menu = CreateMenuFromTemplate(kBar);
        HMENU seenInCreate = nullptr;
        frame.handler = [&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_CREATE)
                return std::nullopt;
            seenInCreate = GetMenu(frame.hwnd);
            // -1 from WM_CREATE makes the creation fail and CreateWindowRecord return null; 0 lets
            // it go on.
            return fail ? -1 : 0;
        };
        WindowCreateParams params;
        params.kind = WindowKind::Frame;
        params.sink = &frame;
        params.style = WS_OVERLAPPEDWINDOW;
        params.menu = menu;
        const HWND hwnd = CreateWindowRecord(params);
        EXPECT_EQ(seenInCreate, menu);
        EXPECT_EQ(hwnd == nullptr, fail);
        // Only a frame that was made needs destroying; after a failure there is no handle, and the
        // widget count below must be zero all the same.
        if (hwnd) {
            EXPECT_EQ(GetMenu(hwnd), menu);
            DestroyWindow(hwnd);
        }
        EXPECT_TRUE(QApplication::allWidgets().isEmpty()) << QApplication::allWidgets().size() << " widgets left";
    }
}
