#include "platform/windowing/FileDialogs.h"

#include "platform/windowing/WindowRecord.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

bool PromptForFileName(HWND owner, FileDialogKind kind, std::string& path) {
    QWidget* parent = IsLiveRecord(owner) && owner->widget ? owner->widget->window() : QApplication::activeWindow();
    QFileDialog dialog(parent, kind == FileDialogKind::Open ? "Open" : "Save As");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(kind == FileDialogKind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(kind == FileDialogKind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter("All Files (*.*)");
    // Most files here have no dot in their name: the filter keeps its familiar
    // name but lists every file.
    if (auto* model = dialog.findChild<QFileSystemModel*>())
        model->setNameFilters({});
    if (!path.empty())
        dialog.selectFile(QString::fromStdString(path));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    ReactivateOwner(parent);
    if (!accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath().toStdString();
    return true;
}
