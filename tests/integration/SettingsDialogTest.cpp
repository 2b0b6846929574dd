// The Settings dialog and the About box, driven through their widgets.
#include "TestSupport.h"

#include "OpenGLProbe.h"
#include "WindowingProbe.h"
#include "app/Resource.h"
#include "platform/windowing/Dialogs.h"
#include "platform/windowing/Dispatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

using namespace testing_support;

namespace {

// Each test starts the program afresh, opens the real modal Settings dialog or About box, works
// its widgets as a user would and then checks the document, the frame count or the call trace. A
// modal dialog blocks its caller, so WithDialog queues the test's steps on a timer that fires
// inside the dialog's own event loop. Control finds a widget by its resource id, and Type and Key
// feed it key events. Checks on the open dialog belong in the driving lambda; checks on what was
// stored come after WithDialog returns.
class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitForFirstFrame());
    }
    // GoogleTest calls this even when an assertion in SetUp failed, so a program that started but
    // drew nothing is still closed.
    void TearDown() override { CloseProgram(); }
};

// Null both when nothing is modal and when the modal widget is not a QDialog; the tests use a null
// result as proof that the dialog has closed.
QDialog* OpenDialog() { return qobject_cast<QDialog*>(ActiveModal()); }

// Gives null for an id the dialog lacks and also for a control of another widget class than W.
// Most callers use the result unchecked, so id and class must match.
template <class W>
W* Control(QDialog* dialog, int id) {
    HWND control = GetDlgItem(WindowFromWidget(dialog), id);
    return control ? qobject_cast<W*>(GetWindowWidget(control)) : nullptr;
}

// Runs `open` (which shows a modal dialog) and `drive` inside its loop; the
// dialog is cancelled afterwards whatever `drive` did, so no test hangs.
void WithDialog(const std::function<void()>& open, const std::function<void(QDialog*)>& drive) {
    // The timer lives on this stack frame, so `open` must not return before the dialog has closed.
    // The lambda's references to `drive` stay valid for the same reason.
    QTimer timer;
    timer.setSingleShot(true);
    // An ASSERT that fails in `drive` returns from that lambda alone, so control still comes back
    // here and the cancelling loop below runs.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QDialog* dialog = OpenDialog())
            drive(dialog);
        else
            ADD_FAILURE() << "no dialog opened";
        // Ends at once when `drive` has already closed the dialog. Otherwise it rejects whatever
        // is on top, up to eleven times (tries 0 to 10), then gives up rather than loop for ever
        // on a dialog that won't close.
        for (int tries = 0; QDialog* left = OpenDialog(); ++tries) {
            if (tries > 10)
                break;
            left->reject();
            PumpPendingMessages();
        }
    });
    // A zero timeout does not fire here but on the first pass of an event loop, which is the one
    // `open` runs for its dialog.
    timer.start(0);
    open();
}

// Sends one press and release per character, with key code 0, so the widget has only the event's
// text to go by. The events pass through the widget's own input handling, which setText would
// bypass as typing.
void Type(QWidget* widget, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// A press without text or release is enough for Escape, which QDialog acts on when the key goes
// down.
void Key(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

void OpenSettings() { Document()->OnSettings(); }

// The view also repaints where a closed dialog uncovers it (there is no
// window manager here to keep its contents); these are the repaints that
// something asked for instead.
int RequestedRepaints(const std::vector<std::string>& trace) {
    int requested = 0;
    // Only the entry directly before a repaint request can excuse it: "expose", "InvalidateRect
    // view", "InvalidateRect view" counts 1, for the second request. The test for i == 0 keeps the
    // look back inside the vector.
    for (size_t i = 0; i < trace.size(); ++i)
        if (trace[i] == "InvalidateRect view" && (i == 0 || trace[i - 1] != "expose"))
            ++requested;
    return requested;
}

int Exposures(const std::vector<std::string>& trace) { return int(std::count(trace.begin(), trace.end(), "expose")); }

}  // namespace

TEST_F(SettingsDialog, OpensWithTheDocumentsValuesAndFocusOnOK) {
    WithDialog(OpenSettings, [](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Settings");
        ASSERT_NE(Control<QLineEdit>(dialog, IDC_CAMERA_DISTANCE), nullptr);
        EXPECT_EQ(Control<QLineEdit>(dialog, IDC_CAMERA_DISTANCE)->text().toStdString(), "50");
        EXPECT_EQ(Control<QLineEdit>(dialog, IDC_AXIS_DISTANCE)->text().toStdString(), "10");
        EXPECT_FALSE(Control<QAbstractButton>(dialog, IDC_WIRED)->isChecked());
        const std::pair<int, bool> radios[] = {{IDC_AXIS_OX, true},
                                               {IDC_AXIS_OY, false},
                                               {IDC_AXIS_OZ, false},
                                               {IDC_CLOCKWISE, true},
                                               {IDC_COUNTERCLOCKWISE, false}};
        for (auto [id, checked] : radios)
            EXPECT_EQ(Control<QAbstractButton>(dialog, id)->isChecked(), checked) << id;
        EXPECT_EQ(dialog->focusWidget(), Control<QPushButton>(dialog, IDOK));
        EXPECT_TRUE(Control<QPushButton>(dialog, IDOK)->isDefault());
    });
}

// Both sides of each limit are tried: 19 and 54 are refused and 20 and 53 accepted for the camera,
// 15 is refused and 0 and 14 accepted for the axis. With 99 in both fields only the camera's
// message is expected, so the camera is checked first and the first failure ends the check.
TEST_F(SettingsDialog, ValidatesDistancesOnOK) {
    struct Case {
        const char* camera;
        const char* axis;
        const char* message;  // nullptr: accepted
        int failedId;
        // Compared only for accepted input; the refused cases leave 0 here and are checked against
        // the starting 50 and 10.
        float storedCamera, storedAxis;
    };
    const Case cases[] = {
        {"20", "10", nullptr, 0, 20, 10},
        {"53", "10", nullptr, 0, 53, 10},
        {"19", "10", "Please enter a number between 20 and 53.", IDC_CAMERA_DISTANCE, 0, 0},
        {"54", "10", "Please enter a number between 20 and 53.", IDC_CAMERA_DISTANCE, 0, 0},
        {"50", "0", nullptr, 0, 50, 0},
        {"50", "14", nullptr, 0, 50, 14},
        {"50", "00", nullptr, 0, 50, 0},
        {"50", "15", "Please enter a number between 0 and 14.", IDC_AXIS_DISTANCE, 0, 0},
        {"", "10", "Please enter a number.", IDC_CAMERA_DISTANCE, 0, 0},
        {"50", "", "Please enter a number.", IDC_AXIS_DISTANCE, 0, 0},
        {"99", "99", "Please enter a number between 20 and 53.", IDC_CAMERA_DISTANCE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.camera) + " / " + c.axis);
        // An accepted case changes the document, so each one starts from 50 and 10 again. Without
        // this, the refused 19 would find the 53 stored by the case before it.
        Document()->m_fCameraDistance = 50;
        Document()->m_fAxisDistance = 10;
        // A new watcher for each case, so that the count of one message below covers this OK
        // alone.
        MessageBoxWatcher boxes;
        WithDialog(OpenSettings, [&](QDialog* dialog) {
            Control<QLineEdit>(dialog, IDC_CAMERA_DISTANCE)->setText(c.camera);
            Control<QLineEdit>(dialog, IDC_AXIS_DISTANCE)->setText(c.axis);
            Control<QPushButton>(dialog, IDOK)->click();
            if (!c.message) {
                EXPECT_EQ(OpenDialog(), nullptr) << "OK did not close the dialog";
                return;
            }
            ASSERT_EQ(OpenDialog(), dialog) << "a refused OK closed the dialog";
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0], c.message);
            auto* failed = Control<QLineEdit>(dialog, c.failedId);
            EXPECT_EQ(dialog->focusWidget(), failed);
            // The refused text is selected whole, ready to be typed over. In the cases with an
            // empty field both sides are empty strings.
            EXPECT_EQ(failed->selectedText(), failed->text());
        });
        if (!c.message) {
            EXPECT_EQ(Document()->m_fCameraDistance, c.storedCamera);
            EXPECT_EQ(Document()->m_fAxisDistance, c.storedAxis);
        } else {
            EXPECT_EQ(Document()->m_fCameraDistance, 50);
            EXPECT_EQ(Document()->m_fAxisDistance, 10);
        }
    }
}

TEST_F(SettingsDialog, EditsTakeTwoDigitsAtMost) {
    WithDialog(OpenSettings, [](QDialog* dialog) {
        for (int id : {IDC_CAMERA_DISTANCE, IDC_AXIS_DISTANCE}) {
            auto* edit = Control<QLineEdit>(dialog, id);
            edit->clear();
            edit->setFocus();
            // The letters, signs and space are refused, 4 and 2 are taken, and 7 is dropped
            // because the field already holds two digits.
            Type(edit, "a-.4x 27");
            EXPECT_EQ(edit->text().toStdString(), "42") << id;
        }
    });
}

// What an Arabic keyboard or a Japanese input method types for digits.
TEST_F(SettingsDialog, DigitsOfOtherScriptsAreTakenAsThePlainOnes) {
    struct Case {
        const char16_t* typed;
        const char* held;
    };
    const Case cases[] = {
        {u"\u0665\u0660", "50"},  // Arabic-Indic
        {u"\u06F3\u06F0", "30"},  // Extended Arabic-Indic (Persian, Urdu)
        {u"\uFF12\uFF10", "20"},  // full width
        {u"4\u0662", "42"},
    };
    WithDialog(OpenSettings, [&](QDialog* dialog) {
        auto* edit = Control<QLineEdit>(dialog, IDC_CAMERA_DISTANCE);
        for (const Case& c : cases) {
            edit->clear();
            edit->setFocus();
            Type(edit, QString::fromUtf16(c.typed));
            EXPECT_EQ(edit->text().toStdString(), c.held);
        }
        // Set directly rather than typed, so no key event can turn the digits into plain ones
        // first. The value is 53, not the 50 the document started with, so the check after the
        // dialog shows that OK really stored it.
        edit->setText(QString::fromUtf16(u"\u0665\u0663"));
        Control<QPushButton>(dialog, IDOK)->click();
    });
    EXPECT_EQ(Document()->m_fCameraDistance, 53) << "what OK reads";
}

TEST_F(SettingsDialog, CancelEscAndCloseBoxLeaveTheDocument) {
    const std::function<void(QDialog*)> leaves[] = {
        [](QDialog* dialog) { Control<QPushButton>(dialog, IDCANCEL)->click(); },
        [](QDialog* dialog) { Key(dialog, Qt::Key_Escape); },
        [](QDialog* dialog) { dialog->close(); },
    };
    for (const auto& leave : leaves) {
        // Lets repaints still pending from the start or the previous round finish before tracing
        // begins, or they would count against this dialog.
        Pump(50);
        SetCallTracing(true);
        WithDialog(OpenSettings, [&](QDialog* dialog) {
            // Every value set here differs from the document's, so a change that slipped through
            // without OK would show in the checks below.
            Control<QLineEdit>(dialog, IDC_CAMERA_DISTANCE)->setText("30");
            Control<QAbstractButton>(dialog, IDC_WIRED)->click();
            Control<QAbstractButton>(dialog, IDC_AXIS_OZ)->click();
            leave(dialog);
            // Must be checked inside the lambda: afterwards WithDialog cancels a dialog left open,
            // which would hide a way out that did not work.
            EXPECT_EQ(OpenDialog(), nullptr);
        });
        EXPECT_EQ(Document()->m_fCameraDistance, 50);
        EXPECT_FALSE(Document()->m_bWired);
        EXPECT_EQ(Document()->m_nAxis, 0);
        Pump(50);
        const std::vector<std::string> trace = TakeCallTrace();
        SetCallTracing(false);
        EXPECT_EQ(RequestedRepaints(trace), 0);
    }
}

TEST_F(SettingsDialog, OKStoresChoicesAndRepaintsOnce) {
    Pump(50);
    const unsigned long frames = FramesPresented();
    SetCallTracing(true);
    // Nothing is edited here, so OK asks for a repaint even when all values stay the same.
    WithDialog(OpenSettings, [](QDialog* dialog) { Control<QPushButton>(dialog, IDOK)->click(); });
    Pump(200);
    const std::vector<std::string> trace = TakeCallTrace();
    SetCallTracing(false);
    EXPECT_EQ(RequestedRepaints(trace), 1);
    // One frame for the update; an uncovering that came apart from it adds one.
    EXPECT_GE(FramesPresented(), frames + 1);
    // With no exposure in the trace the two bounds allow exactly one frame; with two exposures,
    // one to three. The count holds only while the spin is stopped, since its ticks draw frames
    // too.
    EXPECT_LE(FramesPresented(), frames + 1 + Exposures(trace));

    WithDialog(OpenSettings, [](QDialog* dialog) {
        Control<QAbstractButton>(dialog, IDC_AXIS_OZ)->click();
        Control<QAbstractButton>(dialog, IDC_COUNTERCLOCKWISE)->click();
        Control<QAbstractButton>(dialog, IDC_WIRED)->click();
        // Axis and direction are separate radio groups: choosing OZ clears OX, and the direction
        // chosen after it leaves the axis alone, as the stored 2 and 1 confirm.
        EXPECT_FALSE(Control<QAbstractButton>(dialog, IDC_AXIS_OX)->isChecked());
        EXPECT_TRUE(Control<QAbstractButton>(dialog, IDC_COUNTERCLOCKWISE)->isChecked());
        Control<QPushButton>(dialog, IDOK)->click();
    });
    EXPECT_EQ(Document()->m_nAxis, 2);
    EXPECT_EQ(Document()->m_nDirection, 1);
    EXPECT_TRUE(Document()->m_bWired);
}

TEST_F(SettingsDialog, AboutBoxShowsItsTextsAndClosesWithOKOrEsc) {
    const std::function<void(QDialog*)> leaves[] = {
        [](QDialog* dialog) { Control<QPushButton>(dialog, IDOK)->click(); },
        [](QDialog* dialog) { Key(dialog, Qt::Key_Escape); },
    };
    for (const auto& leave : leaves) {
        // The About box is opened through the frame's menu command rather than a direct call, so
        // the command's routing is tested as well. The call has to stay in the box's modal loop
        // until the box closes, as WithDialog needs.
        WithDialog([] { SendMessage(Frame()->m_hWnd, WM_COMMAND, ID_ABOUT, 0); },
                   [&](QDialog* dialog) {
                       EXPECT_EQ(dialog->windowTitle().toStdString(), "About Gyrolith");
                       QStringList texts;
                       for (QLabel* label : dialog->findChildren<QLabel*>())
                           texts << label->text();
                       EXPECT_TRUE(texts.contains("Gyrolith Version 1.0"));
                       bool hasIcon = false;
                       for (QLabel* label : dialog->findChildren<QLabel*>())
                           hasIcon = hasIcon || !label->pixmap().isNull();
                       EXPECT_TRUE(hasIcon);
                       leave(dialog);
                       EXPECT_EQ(OpenDialog(), nullptr);
                   });
    }
}

TEST_F(SettingsDialog, TheSpinGoesOnWhileTheDialogIsOpenAndTakesTheNewValuesAfterOK) {
    View()->OnSpinStart();
    WithDialog(OpenSettings, [](QDialog* dialog) {
        const unsigned long frames = FramesPresented();
        // The frame count is taken with the dialog already open and must rise by at least six, so
        // a single repaint caused by the dialog's opening cannot pass for a running spin.
        EXPECT_TRUE(PumpUntil([&] { return FramesPresented() > frames + 5; }, 3000))
            << "timer ticks reach the view under the modal dialog";
        EXPECT_FALSE(Document()->m_bWired) << "the old values until OK";
        Control<QAbstractButton>(dialog, IDC_WIRED)->click();
        Control<QPushButton>(dialog, IDOK)->click();
    });
    EXPECT_TRUE(Document()->m_bWired);
    EXPECT_TRUE(View()->m_bSpinning);
    View()->OnSpinStop();
}
