// New, Open and Save through the keys and the real file dialog: the
// settings never change, an opened file is never written, saving writes an
// empty file, and the recent-file list follows.
#include "TestSupport.h"
#include "WindowingProbe.h"

#include "platform/windowing/Windows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Drives the running program with Ctrl+S and Ctrl+O and checks the result on disk, in the document
// and in the stored INI. A key press that opens a dialog blocks inside that dialog's own event
// loop, so a FileDialogDriver has to exist before the press; its timer fires in the nested loop
// and answers from there. The driver also records what it saw, which lets a test prove that no
// dialog came up. The fixture gives each test an empty folder and a newly started program.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Answers every file dialog that opens while it lives: `answer` runs on each
// tick until it returns true (it has accepted or rejected the dialog); a
// dialog still open after two seconds is rejected, so no test can hang.
class FileDialogDriver {
public:
    using Answer = std::function<bool(QFileDialog*)>;
    // The timer ticks every 20 ms, also inside a modal dialog's event loop, which is what lets a
    // driver answer while the test itself is stuck in a key press.
    explicit FileDialogDriver(Answer answer) : answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog && modal && modal->isVisible()) {
                // Anything else modal (a question from the dialog itself) is
                // noted and refused in time, so that no test can hang on it.
                if (++otherTicks_ > 100) {
                    if (auto* box = qobject_cast<QMessageBox*>(modal))
                        others.push_back(box->text().toStdString());
                    else
                        others.push_back(modal->metaObject()->className());
                    // A box or dialog is rejected, so whatever it asked is never agreed to;
                    // another kind of modal widget can only be closed.
                    if (auto* other = qobject_cast<QDialog*>(modal))
                        other->reject();
                    else
                        modal->close();
                    otherTicks_ = 0;
                }
                return;
            }
            if (!dialog || !dialog->isVisible())
                return;
            // Title and filters are noted once per dialog, on the first tick that sees it, so the
            // size of titles is the number of dialogs opened.
            if (dialog != current_) {
                current_ = dialog;
                ticks_ = 0;
                titles.push_back(dialog->windowTitle().toStdString());
                filters.push_back(dialog->nameFilters().join("|").toStdString());
            }
            // The answer runs first and a tick is counted only when it returns false. The 101st
            // such tick gives up, after about 101 x 20 ms = 2 s.
            if (answer_(dialog) || ++ticks_ > 100) {
                // An answer may have tried to accept and been turned down, for instance when
                // replacing a file was declined. The dialog is then still open and must be
                // rejected, or the key press would never return.
                if (dialog->isVisible() && dialog->result() != QDialog::Accepted)
                    dialog->reject();
                // Forgetting the dialog makes the next one count as new even if it is created at
                // the same address.
                current_ = nullptr;
            }
        });
        timer_.start(20);
    }
    // A modal window that is not a file dialog fails the test here, listed by its text or class
    // name.
    ~FileDialogDriver() { EXPECT_EQ(others, std::vector<std::string>{}) << "unexpected modal windows"; }
    std::vector<std::string> titles;
    std::vector<std::string> filters;
    std::vector<std::string> others;

private:
    int otherTicks_ = 0;
    Answer answer_;
    // Declared after answer_ and the public lists, so it is destroyed before them and no tick can
    // reach a dead member.
    QTimer timer_;
    // Only compared with the dialog now showing, never dereferenced.
    QFileDialog* current_ = nullptr;
    int ticks_ = 0;
};

// As the user does: the name typed into the dialog's name field, then OK.
void TypeName(QFileDialog* dialog, const std::string& path) {
    // The name field is looked up by the object name Qt's own dialog gives it; a native platform
    // dialog would have no such child. When it is missing, the assertion leaves only this
    // function, and Choose still returns true, so the driver rejects the dialog.
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    // A folder that finishes loading late selects the dialog's initial file
    // in the list, and a selection wins over the typed name.
    if (auto* view = dialog->findChild<QListView*>("listView"); view && view->selectionModel())
        view->selectionModel()->clearSelection();
    edit->setText(QString::fromStdString(path));
    // QFileDialog declares accept() protected, while QDialog has it public. The call is virtual,
    // so the file dialog's own checks still run.
    static_cast<QDialog*>(dialog)->accept();
}

// Makes a single attempt: true is returned whether or not the dialog took the name, and the driver
// rejects one left open. The path is captured by value, so the answer may outlive the caller's
// string.
FileDialogDriver::Answer Choose(const std::string& path) {
    return [path](QFileDialog* dialog) {
        TypeName(dialog, path);
        return true;
    };
}
// Also serves as a guard where no dialog is expected: one that does open is recorded and dismissed
// instead of blocking the test.
FileDialogDriver::Answer Cancel() {
    return [](QFileDialog* dialog) {
        dialog->reject();
        return true;
    };
}

class FileCommands : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = ConfigDir() + "/files";
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Must come before StartProgram, so that the program does not start with recent files an
        // earlier test stored.
        fs::remove(ConfigDir() + "/gyrolith.INI");
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitForFirstFrame());
        window_ = qobject_cast<QMainWindow*>(GetWindowWidget(Frame()->m_hWnd));
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override { CloseProgram(); }

    void Press(Qt::Key key) {
        // Without a window manager nobody hands the focus back after a dialog.
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_, 2000));
        // Does not return while a dialog opened by the key is up, so drivers and box watchers must
        // be set up before Press is called.
        QTest::keyClick(window_, key, Qt::ControlModifier);
        Pump(10);
    }
    using Settings = std::tuple<int, int, int, float, float, bool>;
    static Settings Current() {
        CGyrolithDoc* d = Document();
        return {d->m_nSolid, d->m_nDirection, d->m_nAxis, d->m_fAxisDistance, d->m_fCameraDistance, d->m_bWired};
    }
    static void Change() {
        CGyrolithDoc* d = Document();
        // Writes straight into the document's fields through a tuple of references, in the same
        // order as Current. Both floats are exactly representable, so tests can compare them with
        // ==.
        std::tie(d->m_nSolid, d->m_nDirection, d->m_nAxis, d->m_fAxisDistance, d->m_fCameraDistance, d->m_bWired) =
            Settings{5, 1, 2, 3.0f, 27.0f, true};
    }

    std::string dir_;
    QMainWindow* window_ = nullptr;
};

}  // namespace

TEST_F(FileCommands, SaveAsWritesAnEmptyFileAndLaterSavesNeedNoName) {
    Change();
    const std::string path = dir_ + "/saved";
    {
        FileDialogDriver driver(Choose(path));
        // A new file's usual mode 0666 under mask 027 becomes 0640, which is checked below. The
        // mask belongs to the whole process, so it is put back right after the save.
        const mode_t mask = ::umask(027);
        Press(Qt::Key_S);
        ::umask(mask);
        EXPECT_EQ(driver.titles, (std::vector<std::string>{"Save As"}));
        EXPECT_EQ(driver.filters, (std::vector<std::string>{"All Files (*.*)"}));
    }
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(Document()->GetPathName(), path);
    EXPECT_EQ(Current(), (Settings{5, 1, 2, 3.0f, 27.0f, true}));
    EXPECT_EQ(GetWindowText(Frame()->m_hWnd), "Gyrolith");
    EXPECT_EQ(window_->windowTitle().toStdString(), "Gyrolith");
    {
        // A name the document was saved under is saved to again without asking.
        FileDialogDriver driver(Cancel());
        Press(Qt::Key_S);
        EXPECT_TRUE(driver.titles.empty());
    }
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640)) << "a new file follows the umask";

    // Replacing a file asks first; declining leaves it and the document alone.
    const std::string full = dir_ + "/full";
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the dialog meets the file.
    std::ofstream(full) << "content";
    {
        MessageBoxWatcher boxes;
        FileDialogDriver driver(Choose(full));
        // Clears the document's name; otherwise Ctrl+S would save to the earlier path again and no
        // dialog would open.
        theApp.OnFileNew();
        Press(Qt::Key_S);
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    EXPECT_EQ(ReadAll(full), "content");
    EXPECT_EQ(Document()->GetPathName(), "");
    // Leaves "saved" as the only entry in the folder, which the count of 1 at the end relies on.
    fs::remove(full);

    // Cancelling Save As writes nothing.
    theApp.OnFileNew();
    {
        FileDialogDriver driver(Cancel());
        Press(Qt::Key_S);
        EXPECT_EQ(driver.titles.size(), 1u);
    }
    EXPECT_EQ(Document()->GetPathName(), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1) << "no stray temporary file";
}

TEST_F(FileCommands, OpenReadsNothingAndSaveAfterOpenAsksForANewName) {
    const std::string opened = dir_ + "/scene";  // no dot: the dialog must list it all the same
    // The length is given because the text holds a NUL: 11 characters up to the newline, the NUL,
    // the 0xff byte and 7 more make 20. If opening did parse the file, the solid would turn from 5
    // to 4.
    const std::string bytes = std::string("m_nSolid=4\n\0\xff binary", 20);
    std::ofstream(opened, std::ios::binary) << bytes;
    Change();
    const Settings before = Current();
    bool listed = false;
    {
        FileDialogDriver driver([&](QFileDialog* dialog) {
            // Repeated on each tick until the file shows up; returning false asks the driver to
            // try again, within its limit of about two seconds.
            dialog->setDirectory(QString::fromStdString(dir_));
            auto* view = dialog->findChild<QListView*>("listView");
            if (view && view->model()) {
                QAbstractItemModel* model = view->model();
                for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                    listed |= model->index(row, 0, view->rootIndex()).data().toString() == "scene";
            }
            if (!listed)
                return false;  // the folder loads in the background
            TypeName(dialog, opened);
            return true;
        });
        Press(Qt::Key_O);
        EXPECT_EQ(driver.titles, (std::vector<std::string>{"Open"}));
        EXPECT_EQ(driver.filters, (std::vector<std::string>{"All Files (*.*)"}));
    }
    EXPECT_TRUE(listed) << "a file without a dot is listed";
    EXPECT_EQ(Document()->GetPathName(), opened);
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(ReadAll(opened), bytes);
    EXPECT_EQ(GetWindowText(Frame()->m_hWnd), "Gyrolith");

    {
        // The document already has a path name here, yet saving must ask, because the name came
        // from opening and not from saving.
        FileDialogDriver driver(Cancel());
        Press(Qt::Key_S);
        EXPECT_EQ(driver.titles, (std::vector<std::string>{"Save As"}));
    }
    EXPECT_EQ(ReadAll(opened), bytes) << "a file only opened is never emptied";
    const std::string copy = dir_ + "/copy";
    {
        FileDialogDriver driver(Choose(copy));
        Press(Qt::Key_S);
        EXPECT_EQ(driver.titles.size(), 1u);
    }
    EXPECT_EQ(ReadAll(opened), bytes);
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::file_size(copy), 0u);
    EXPECT_EQ(Document()->GetPathName(), copy);
    EXPECT_EQ(Current(), before);
}

TEST_F(FileCommands, FilesThatCannotBeOpenedAreReportedAndLeaveTheDocumentAlone) {
    const std::string fifo = dir_ + "/pipe";
    // A plain open of a FIFO for reading waits for a writer, and none ever comes, so a program
    // that simply opened it would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir_ + "/folder";
    fs::create_directory(folder);
    const std::string kept = dir_ + "/kept";
    std::ofstream(kept) << "x";
    // Gives the document a known name and the recent list one entry, so that a failed open which
    // changed either would show.
    ASSERT_NE(theApp.OpenDocumentFile(kept.c_str()), nullptr);
    Change();
    struct Case {
        std::string path;
        bool throughDialog;
    };
    for (const Case& c : {Case{fifo, true}, Case{folder, false}, Case{dir_ + "/missing", false}}) {
        SCOPED_TRACE(c.path);
        MessageBoxWatcher boxes;
        if (c.throughDialog) {
            FileDialogDriver driver(Choose(c.path));
            Press(Qt::Key_O);  // returns only once the box is answered
            EXPECT_EQ(driver.titles.size(), 1u);
        } else {
            EXPECT_EQ(theApp.OpenDocumentFile(c.path.c_str()), nullptr);
        }
        // The box need not be up when a direct OpenDocumentFile call returns, so events are pumped
        // for up to two seconds. It asserts, because texts[0] is read below.
        ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty(); }, 2000));
        EXPECT_EQ(boxes.texts.size(), 1u);
        EXPECT_NE(boxes.texts[0].find(c.path), std::string::npos) << boxes.texts[0];
        EXPECT_EQ(Document()->GetPathName(), kept);
        EXPECT_EQ(Current(), (Settings{5, 1, 2, 3.0f, 27.0f, true}));
    }
    // Failed paths do not enter the list, whether they came through the dialog or the direct call.
    EXPECT_EQ(theApp.RecentFiles(), (std::vector<std::string>{kept}));
}

TEST_F(FileCommands, RecentFilesAreStoredNewestFirst) {
    const std::string a = dir_ + "/a", b = dir_ + "/b", saved = dir_ + "/saved";
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";
    // Opening a again must move it to the front without a second entry: the list goes a, then b a,
    // then a b, and saving below makes it saved a b.
    for (const std::string& path : {a, b, a}) {
        FileDialogDriver driver(Choose(path));
        Press(Qt::Key_O);
        EXPECT_EQ(Document()->GetPathName(), path);
    }
    theApp.OnFileNew();
    {
        FileDialogDriver driver(Choose(saved));
        Press(Qt::Key_S);
    }
    // The INI is read only after the program has closed. TearDown calls CloseProgram once more
    // afterwards.
    CloseProgram();
    const std::string ini = ReadAll(ConfigDir() + "/gyrolith.INI");
    const auto section = ini.find("[Recent File List]");
    ASSERT_NE(section, std::string::npos) << ini;
    const std::string expected = "File1=" + saved + "\nFile2=" + a + "\nFile3=" + b + "\n";
    // Compares just as many characters as expected holds, from the line after the section header,
    // so whatever follows File3 does not matter.
    EXPECT_EQ(ini.substr(ini.find('\n', section) + 1, expected.size()), expected) << ini;
    EXPECT_EQ(ReadAll(a), "a");
    EXPECT_EQ(ReadAll(b), "b");
}

// A full path typed into the dialog selects each folder it passes through on
// the way; a folder left selected must not win over the name (on a busy X
// server one did, and Return went into the folder). A folder chosen in the
// list with no name inside it is still entered.
TEST_F(FileCommands, AFolderTheTypedNamePassesThroughIsNoAnswer) {
    const std::string inner = dir_ + "/inner";
    fs::create_directories(inner);
    const std::string existing = inner + "/scene";
    std::ofstream(existing) << "";
    auto answer = [](std::vector<std::string> selected, std::string typed, bool* entered = nullptr) {
        return [=](QFileDialog* dialog) {
            auto* view = dialog->findChild<QListView*>("listView");
            auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
            auto* model = view ? qobject_cast<QFileSystemModel*>(view->model()) : nullptr;
            EXPECT_TRUE(view && field && model);
            if (!view || !field || !model)
                return true;
            // As TypeName does: the dialog's initial file, selected when its
            // folder loads, is another selection that wins over the name.
            view->selectionModel()->clearSelection();
            field->setText(QString::fromStdString(typed));
            for (const std::string& folder : selected)
                view->selectionModel()->select(model->index(QString::fromStdString(folder)),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
            static_cast<QDialog*>(dialog)->accept();
            if (entered)
                *entered = dialog->isVisible() && dialog->directory().absolutePath().toStdString() == selected[0];
            return true;
        };
    };
    const struct {
        const char* name;
        Qt::Key key;
        std::string typed;
    } cases[] = {
        {"Open, the file's folders left selected", Qt::Key_O, existing},
        {"Save As, the new name's folders left selected", Qt::Key_S, inner + "/new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            FileDialogDriver driver(answer({dir_, inner}, c.typed));
            Press(c.key);
            EXPECT_EQ(driver.titles.size(), 1u);
        }
        EXPECT_EQ(Document()->GetPathName(), c.typed);
        EXPECT_TRUE(fs::exists(c.typed));
    }
    bool entered = false;
    {
        FileDialogDriver driver(answer({inner}, "", &entered));
        Press(Qt::Key_O);
    }
    EXPECT_TRUE(entered) << "a folder selected with no name inside it is entered";
}
