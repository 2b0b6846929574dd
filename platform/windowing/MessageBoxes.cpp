// Message boxes, owned by the window they are about.
#include "platform/windowing/Catalogue.h"
#include "platform/windowing/EventLoop.h"
#include "platform/windowing/ModalFrames.h"
#include "platform/windowing/OwnCaptions.h"
#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/Windows.h"

#include <QMessageBox>
#include <QPointer>

#include <cstdio>

namespace {

// Compares the whole icon field instead of testing single bits, because the values overlap:
// MB_ICONEXCLAMATION (0x30) contains the bits of both MB_ICONHAND (0x10) and MB_ICONQUESTION
// (0x20).
QMessageBox::Icon IconFor(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Platforms that draw where nobody looks: a box there would wait for good
// for an answer nobody can give.
bool NobodySeesWindows() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// What Return would answer: the first button, or the second one where the
// type says so.
int DefaultAnswer(UINT type) {
    const bool second = type & MB_DEFBUTTON2;
    switch (type & 0x0F) {
    case MB_OKCANCEL: return second ? IDCANCEL : IDOK;
    case MB_YESNO: return second ? IDNO : IDYES;
    default: return IDOK;
    }
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    NoteCall([&] { return std::string("MessageBox ") + (text ? text : ""); });
    if (!IsPlatformReady())
        return IDCANCEL;
    if (NobodySeesWindows()) {
        // Said where the user can read it, and answered as Return would.
        const std::string line = QCoreApplication::applicationName().toStdString() + ": " + (text ? text : "") + "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        return DefaultAnswer(type);
    }
    QWidget* parent = MainWidgetOf(owner);
    if (!parent)
        parent = QApplication::activeWindow();
    // On the heap: a window destroyed while the box is open takes the box
    // with it, as it does every other child widget.
    QPointer<QMessageBox> box = new QMessageBox(IconFor(type), QString::fromUtf8(caption ? caption : Tr("Error")),
                                                QString::fromUtf8(text ? text : ""), QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    ApplyModalFrame(box, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setEscapeButton(QMessageBox::No);
        break;
    default:
        box->setStandardButtons(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
        break;
    }
    GiveOwnCaption(box);
    const int answer = box->exec();
    if (!box)
        return IDCANCEL;
    delete box.data();
    ReactivateOwner(parent);
    switch (answer) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}
