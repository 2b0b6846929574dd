#include "platform/windowing/FileDialogs.h"

#include "platform/windowing/Catalogue.h"
#include "platform/windowing/EventLoop.h"
#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/Windows.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QSettings>

#include <algorithm>

namespace {

// Qt's dialog selects in its list whatever the name field names as it is
// typed, and takes a selection over the typed name. A full path typed passes
// through its folders, and each is selected on the way; the next character
// takes it out again only while the field has the keyboard, and on a busy X
// server the field can lose it for a moment as it is typed into. A folder
// left selected then won over the file: Return went into the folder, and the
// dialog stayed. A folder that the typed name or another selected
// entry lies inside is no answer of the user's, and goes before Qt reads the
// answer; a folder clicked in the list is still entered.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        DropFoldersPassedThrough();
        QFileDialog::accept();
    }

private:
    void DropFoldersPassedThrough() {
        auto* list = findChild<QListView*>("listView");
        auto* field = findChild<QLineEdit*>("fileNameEdit");
        QItemSelectionModel* selection = list ? list->selectionModel() : nullptr;
        if (!selection || !field)
            return;
        const QModelIndexList rows = selection->selectedRows();
        QStringList named;
        if (!field->text().isEmpty())
            named << QFileInfo(directory(), field->text()).absoluteFilePath();
        for (const QModelIndex& row : rows)
            named << row.data(QFileSystemModel::FilePathRole).toString();
        for (const QModelIndex& row : rows) {
            const QString path = row.data(QFileSystemModel::FilePathRole).toString();
            if (path.isEmpty() || !QFileInfo(path).isDir())
                continue;
            const QString inside = path.endsWith('/') ? path : path + '/';
            if (std::any_of(named.cbegin(), named.cend(), [&](const QString& name) { return name.startsWith(inside); }))
                selection->select(row, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    }
};

}  // namespace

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
        new FileDialog(parent, QString::fromUtf8(kind == FileDialogKind::Open ? Tr("Open") : Tr("Save As")));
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
