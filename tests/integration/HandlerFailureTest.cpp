// A handler that lets an exception out is reported to the user in one
// message box at a time, however often it fails while the box is open.
#include "TestSupport.h"

#include "platform/framework/Wnd.h"
#include "platform/windowing/Timers.h"
#include "platform/windowing/Windowing.h"
#include "platform/windowing/Windows.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

class FailingTicks : public CWnd {
    GYROLITH_MESSAGE_MAP()
public:
    int ticks = 0;
    void OnTimer(UINT_PTR) {
        ++ticks;
        throw std::runtime_error("The tick failed.");
    }
};

GYROLITH_BEGIN_MESSAGE_MAP(FailingTicks, CWnd)
    // clang-format off
    WmTimer(&FailingTicks::OnTimer),
    // clang-format on
GYROLITH_END_MESSAGE_MAP(CWnd)

std::vector<QMessageBox*> OpenBoxes() {
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.push_back(box);
    return boxes;
}

}  // namespace

TEST(HandlerFailure, ATimerThatKeepsFailingShowsOneMessageBoxAtATime) {
    ASSERT_TRUE(StartPlatform());
    FailingTicks window;
    WindowCreateParams params;
    params.kind = WindowKind::Frame;
    params.style = WS_OVERLAPPEDWINDOW;
    params.title = "Failing";
    params.cx = 300;
    params.cy = 200;
    params.sink = &window;
    const HWND hwnd = CreateWindowRecord(params);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    ASSERT_NE(SetTimer(hwnd, 1, 5, nullptr), 0u);

    // Looked at from outside the handlers: the boxes open at once, and the
    // texts they show; once the timer has failed often enough it is killed
    // and the boxes are answered.
    size_t most = 0;
    std::vector<std::string> texts;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const std::vector<QMessageBox*> boxes = OpenBoxes();
        most = std::max(most, boxes.size());
        if (window.ticks < 20)
            return;
        KillTimer(hwnd, 1);
        for (QMessageBox* box : boxes) {
            texts.push_back(box->text().toStdString());
            box->button(QMessageBox::Ok)->click();
        }
    });
    watch.start();
    EXPECT_TRUE(PumpUntil([&] { return window.ticks >= 20 && OpenBoxes().empty(); }, 10000));
    watch.stop();
    EXPECT_GE(window.ticks, 20) << "the timer goes on under the box";
    EXPECT_EQ(most, 1u) << "one box at a time";
    EXPECT_EQ(texts, std::vector<std::string>{"The tick failed."});
    DestroyWindow(hwnd);
    EndPlatform();
}
