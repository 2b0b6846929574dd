#include "platform/windowing/FileDialogs.h"

#include "platform/windowing/Catalogue.h"
#include "platform/windowing/EventLoop.h"
#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/Windows.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSettings>

bool PromptForFileName(HWND owner, FileDialogKind kind, std::string& path) {
    if (!IsPlatformReady())
        return false;
    // Qt's dialog keeps its history, places and last folder in a settings file
    // (QtProject.conf) of its own; the program keeps nothing but its profile. Under
    // /dev/null no file can be made, so the dialog reads none and writes none.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, "/dev/null");
    QWidget* parent = MainWidgetOf(owner);
    if (!parent)
        parent = QApplication::activeWindow();
    // On the heap: a window destroyed while the dialog is open takes it along.
    QPointer<QFileDialog> box =
        new QFileDialog(parent, QString::fromUtf8(kind == FileDialogKind::Open ? Tr("Open") : Tr("Save As")));
    QFileDialog& dialog = *box;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(kind == FileDialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(kind == FileDialogKind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // TRANSLATORS: keep "(*.*)": the dialog reads the pattern from the name.
    dialog.setNameFilter(QString::fromUtf8(Tr("All Files (*.*)")));
    // Most files here have no dot in their name: the filter keeps its familiar
    // name but lists every file.
    if (auto* model = dialog.findChild<QFileSystemModel*>())
        model->setNameFilters({});
    if (!path.empty())
        dialog.selectFile(QString::fromStdString(path));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!box)
        return false;
    const QStringList chosen = box->selectedFiles();
    delete box.data();
    ReactivateOwner(parent);
    if (!accepted || chosen.isEmpty())
        return false;
    path = QFileInfo(chosen.first()).absoluteFilePath().toStdString();
    return true;
}
