// The frame's menu bar as the user sees it, and the 23 accelerators sent as
// real key presses, to the frame and to the OpenGL view.
#include "TestSupport.h"

#include "WindowingProbe.h"
#include "platform/windowing/Surfaces.h"
#include "platform/windowing/Windows.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <tuple>

using namespace testing_support;

namespace {

// Each test runs against a freshly started program whose first frame is already drawn, so changes
// made in one test do not reach the next. The window pointer is borrowed from that program and
// must not be used after TearDown.
class MenuAndKeys : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so the
    // tests use window_ without checking it again.
    void SetUp() override {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitForFirstFrame());
        window_ = qobject_cast<QMainWindow*>(GetWindowWidget(Frame()->m_hWnd));
        ASSERT_NE(window_, nullptr);
        ASSERT_NE(window_->menuBar(), nullptr);
    }
    void TearDown() override { CloseProgram(); }

    // value(0) yields null on an empty bar where operator[] would be out of range, and a first
    // entry without a submenu also gives null.
    QMenu* Popup() const {
        QAction* first = window_->menuBar()->actions().value(0);
        return first ? first->menu() : nullptr;
    }
    // The solids that carry a check mark once the popup is about to show.
    std::vector<int> CheckedSolids() {
        QMenu* popup = Popup();
        // Sending the signal by hand runs the update of the check marks without putting a popup on
        // the screen.
        emit popup->aboutToShow();
        std::vector<int> checked;
        const auto items = popup->actions();
        // Solids count from 1 and items from 0, so a mark on item 2 reads as solid 3. The walk
        // goes past the five solids: a stray mark on Settings, item 6, would come back as 7 and
        // fail the comparison.
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->isChecked())
                checked.push_back(i + 1);
        return checked;
    }

    QMainWindow* window_ = nullptr;
};

// Everything the keys must leave alone.
using State = std::tuple<int, int, int, float, float, bool, BOOL, std::string, std::string, std::string>;
// The tuple compares its ten values in one step. They are copies, so a snapshot stays as it was
// while the document changes.
State Snapshot() {
    CGyrolithDoc* d = Document();
    return {d->m_nSolid, d->m_nDirection,     d->m_nAxis,       d->m_fAxisDistance, d->m_fCameraDistance,
            d->m_bWired, View()->m_bSpinning, d->GetPathName(), d->GetTitle(),      GetWindowText(Frame()->m_hWnd)};
}

// The item's text, and the key the menu shows for it after a tab.
std::string Describe(const QAction* item) {
    if (item->isSeparator())
        return "-";
    // Portable text spells keys as "Ctrl+1" whatever the language of the desktop, so the expected
    // strings can be fixed.
    const QString key = item->shortcut().toString(QKeySequence::PortableText);
    // Settings with its key becomes "&Settings", a tab, then "Ctrl+P"; About has no key and gets
    // no tab. The "popup " prefix tells a submenu from a plain command with the same text.
    return (item->menu() ? "popup " : "") + item->text().toStdString() +
           (key.isEmpty() ? "" : "\t" + key.toStdString());
}

}  // namespace

TEST_F(MenuAndKeys, MenuBarHoldsThePopupASeparatorAndStart) {
    const auto bar = window_->menuBar()->actions();
    std::vector<std::string> top;
    for (QAction* item : bar)
        top.push_back(Describe(item));
    EXPECT_EQ(top, (std::vector<std::string>{"popup &Gyrolith", "-", "Start"}));
    // Fatal, because the next line indexes the third entry.
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[2]->menu(), nullptr) << "Start is a command on the bar itself";

    std::vector<std::string> items;
    for (QAction* item : Popup()->actions())
        items.push_back(Describe(item));
    const std::vector<std::string> expected = {"&Tetrahedron\tCtrl+1",
                                               "&Hexahedron\tCtrl+2",
                                               "&Octahedron\tCtrl+3",
                                               "&Dodecahedron\tCtrl+4",
                                               "&Icosahedron\tCtrl+5",
                                               "-",
                                               "&Settings\tCtrl+P",
                                               "-",
                                               "About"};
    EXPECT_EQ(items, expected);
    for (QAction* item : Popup()->actions())
        EXPECT_EQ(item->menu(), nullptr) << Describe(item);
}

TEST_F(MenuAndKeys, ExactlyTheSelectedSolidIsCheckedAndEveryItemEnabled) {
    EXPECT_EQ(CheckedSolids(), (std::vector<int>{1}));
    // The solid commands as the menu sends them, in an order that also repeats one.
    for (int solid : {3, 5, 5, 2, 4, 1}) {
        // A checkable QAction flips its mark when triggered, so picking 5 a second time could
        // clear it. Expecting {5} again shows that the mark is set anew and not just toggled.
        Popup()->actions()[solid - 1]->trigger();
        ASSERT_TRUE(PumpUntil([&] { return Document()->m_nSolid == solid; })) << solid;
        EXPECT_EQ(CheckedSolids(), (std::vector<int>{solid}));
    }
    // A real popup, opened and closed, updates its items the same way.
    Popup()->actions()[1]->trigger();
    ASSERT_TRUE(PumpUntil([] { return Document()->m_nSolid == 2; }));
    // popup() returns at once, unlike exec(), so the test can look at the open menu and close it
    // itself.
    Popup()->popup(window_->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(PumpUntil([&] { return Popup()->isVisible(); }));
    EXPECT_TRUE(Popup()->actions()[1]->isChecked());
    EXPECT_FALSE(Popup()->actions()[0]->isChecked());
    Popup()->close();
    Pump(20);

    for (QAction* item : window_->menuBar()->actions())
        EXPECT_TRUE(item->isEnabled()) << Describe(item);
    for (QAction* item : Popup()->actions())
        EXPECT_TRUE(item->isEnabled()) << Describe(item);
}

TEST_F(MenuAndKeys, AcceleratorsWorkFromTheFrameAndFromTheView) {
    struct Target {
        const char* name;
        std::function<void(Qt::Key, Qt::KeyboardModifiers)> press;
    };
    QWidget* container = GetWindowWidget(View()->m_hWnd);
    // The view is both a widget in the frame and a native window of its own. Keys sent to a
    // QWindow enter Qt by another way than keys sent to a widget, so each is a target.
    QWindow* surface = GetNativeSurface(View()->m_hWnd);
    ASSERT_NE(container, nullptr);
    ASSERT_NE(surface, nullptr);
    const std::vector<Target> targets = {
        {"frame", [&](Qt::Key key, Qt::KeyboardModifiers m) { QTest::keyClick(window_, key, m); }},
        {"view container",
         [&](Qt::Key key, Qt::KeyboardModifiers m) {
             container->setFocus();
             QTest::keyClick(container, key, m);
         }},
        {"view window",
         [&](Qt::Key key, Qt::KeyboardModifiers m) {
             surface->requestActivate();
             QTest::keyClick(surface, key, m);
         }},
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        // The solids, each from a different one so every key shows.
        const std::array<Qt::Key, 5> digits = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5};
        for (int solid : {4, 2, 5, 3, 1}) {
            target.press(digits[size_t(solid - 1)], ctrl);
            EXPECT_TRUE(PumpUntil([&] { return Document()->m_nSolid == solid; }, 2000)) << "Ctrl+" << solid;
        }
        // Settings and spin state the keys below must not touch.
        Document()->m_nSolid = 3;
        Document()->m_nAxis = 2;
        Document()->m_nDirection = 1;
        Document()->m_fAxisDistance = 7;
        Document()->m_fCameraDistance = 31;
        Document()->m_bWired = true;
        const State before = Snapshot();
        // Ctrl+N can stand among these because the document has no path yet: there is no name to
        // clear, and the settings stay. The next test gives it a path first.
        const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> inert = {
            {Qt::Key_A, ctrl},
            {Qt::Key_F1, ctrl},
            {Qt::Key_F2, ctrl},
            {Qt::Key_F3, ctrl},
            {Qt::Key_C, ctrl},
            {Qt::Key_V, ctrl},
            {Qt::Key_X, ctrl},
            {Qt::Key_Z, ctrl},
            {Qt::Key_Insert, ctrl},
            {Qt::Key_Insert, shift},
            {Qt::Key_Delete, shift},
            {Qt::Key_Backspace, alt},
            {Qt::Key_F6, Qt::NoModifier},
            {Qt::Key_F6, shift},
            {Qt::Key_N, ctrl},
        };
        for (auto [key, modifiers] : inert) {
            target.press(key, modifiers);
            // Nothing is expected to change, so there is no condition to wait for; the short pump
            // lets a posted command arrive before the comparison.
            Pump(5);
            // One snapshot serves the whole list, so a key that changes something also fails the
            // keys after it. The first failure names the culprit.
            EXPECT_EQ(Snapshot(), before) << QKeySequence(QKeyCombination(modifiers, key)).toString().toStdString();
        }
        // A dialog left open would not show in the snapshot.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The solid is left at 3. The next target's round begins with 4, so its first key still
        // makes a visible change.
        Document()->m_nAxis = 0;
        Document()->m_nDirection = 0;
        Document()->m_fAxisDistance = 10;
        Document()->m_fCameraDistance = 50;
        Document()->m_bWired = false;
    }
}

TEST_F(MenuAndKeys, CtrlNResetsNameButKeepsSettingsAndTitleWhileSpinning) {
    View()->OnSpinStart();
    Document()->m_nSolid = 4;
    Document()->m_bWired = true;
    // Without a path to clear, the wait after the key press would be met at once and prove
    // nothing.
    Document()->SetPathName("/tmp/elsewhere");
    QTest::keyClick(window_, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(PumpUntil([] { return Document()->GetPathName().empty(); }, 2000));
    EXPECT_EQ(Document()->GetTitle(), "Untitled");
    EXPECT_EQ(Document()->m_nSolid, 4);
    EXPECT_TRUE(Document()->m_bWired);
    EXPECT_TRUE(View()->m_bSpinning);
    // The title is read both from the windowing layer and from Qt, and neither may pick up the
    // document's "Untitled".
    EXPECT_EQ(GetWindowText(Frame()->m_hWnd), "Gyrolith");
    EXPECT_EQ(window_->windowTitle().toStdString(), "Gyrolith");
}

TEST_F(MenuAndKeys, CtrlPOpensSettingsWhereTheFrameKeysDoNothing) {
    bool opened = false;
    std::string title;
    int solidInsideDialog = 0;
    // Queued before the key press, because a modal dialog can run its own event loop and hold up
    // keyClick until it closes. The timer then fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        title = dialog->windowTitle().toStdString();
        // The frame's accelerators do not reach into a modal dialog.
        QTest::keyClick(dialog, Qt::Key_4, Qt::ControlModifier);
        solidInsideDialog = Document()->m_nSolid;
        // Ends the dialog's loop; without it the test would hang there with nobody to answer.
        dialog->reject();
    });
    QTest::keyClick(window_, Qt::Key_P, Qt::ControlModifier);
    // The result is dropped because the assertion below reports the same failure with a message.
    PumpUntil([&] { return opened; }, 2000);
    ASSERT_TRUE(opened) << "Ctrl+P opens a modal dialog";
    EXPECT_EQ(title, "Settings");
    // The program starts with solid 1, and Ctrl+4 reaching the frame would have made it 4. A 0
    // would mean the value was never read.
    EXPECT_EQ(solidInsideDialog, 1);
}
