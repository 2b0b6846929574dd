// Settings and the About box in the desktop's font, at two sizes: the
// platform theme (qt6ct, with a configuration of the test's own) gives the
// desktop's font; the dialogs are drawn in it, grow with it and keep their
// templates' layout.
#include "TestSupport.h"

#include "WindowingProbe.h"
#include "app/Resource.h"
#include "platform/framework/Resources.h"
#include "platform/windowing/Dialogs.h"
#include "platform/windowing/Dispatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

using namespace testing_support;

namespace {

constexpr const char* kFamily = "DejaVu Sans";

// The desktop's font as qt6ct gives it, from a configuration in the run's
// own XDG_CONFIG_HOME.
void WriteDesktopFont(int pointSize) {
    const char* home = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(home, nullptr);
    const std::filesystem::path folder = std::filesystem::path(home) / "qt6ct";
    std::filesystem::create_directories(folder);
    std::ofstream conf(folder / "qt6ct.conf");
    const std::string font = std::string(kFamily) + "," + std::to_string(pointSize) + ",-1,5,50,0,0,0,0,0";
    conf << "[Appearance]\nstyle=Fusion\ncustom_palette=false\nstandard_dialogs=default\n"
         << "[Fonts]\ngeneral=\"" << font << "\"\nfixed=\"" << font << "\"\n";
}

std::span<const DialogControl> TemplateControls(UINT id) {
    for (const DialogResource& dialog : AfxProgramResources().dialogs)
        if (dialog.id == id)
            return dialog.dialog->controls;
    return {};
}

QRect TemplateCell(const DialogControl& control) { return {control.x, control.y, control.cx, control.cy}; }

QString Shown(const QString& text) { return QString(text).remove(QLatin1Char('&')); }

struct Opened {
    QSize size;
    QFont font;
};

// Opens the dialog, checks its controls against its template and against
// their texts, and closes it again.
Opened CheckDialog(UINT id, const std::function<void()>& open) {
    Opened opened;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog opened";
            return;
        }
        opened = {dialog->size(), dialog->font()};
        const std::span<const DialogControl> controls = TemplateControls(id);
        ASSERT_FALSE(controls.empty());
        std::map<size_t, QWidget*> widgets;
        for (size_t i = 0; i < controls.size(); ++i)
            if (QWidget* widget = ControlWidget(dialog, controls[i]))
                widgets[i] = widget;
        ASSERT_EQ(widgets.size(), controls.size()) << "every control of the template is in the dialog";

        const QRect inside = dialog->rect();
        // Where a control is in the dialog, whichever widget holds it.
        const auto placed = [dialog](QWidget* widget) {
            return QRect(widget->mapTo(dialog, QPoint()), widget->size());
        };
        for (const auto& [i, widget] : widgets) {
            const DialogControl& control = controls[i];
            const std::string name = control.text ? control.text : "picture";
            SCOPED_TRACE(name);
            EXPECT_EQ(widget->font(), dialog->font()) << "drawn in the dialog's font";
            EXPECT_TRUE(inside.contains(placed(widget))) << "inside the dialog";
            // The text fits its control: a label, a check box, a radio or a
            // push button shows all of it, a group box its title, an edit a
            // whole line.
            const QFontMetrics metrics = widget->fontMetrics();
            const int frame = 2 * widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
            if (auto* label = qobject_cast<QLabel*>(widget); label && !IsPicture(control)) {
                EXPECT_LE(label->sizeHint().width(), label->width());
                EXPECT_LE(metrics.height(), label->height());
            } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
                EXPECT_LE(metrics.horizontalAdvance(Shown(button->text())) + frame, button->width());
                EXPECT_LE(metrics.height() + frame, button->height());
            } else if (auto* box = qobject_cast<QAbstractButton*>(widget)) {
                EXPECT_LE(box->sizeHint().width(), box->width());  // the indicator and the text
                EXPECT_LE(metrics.height(), box->height());
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                EXPECT_LT(metrics.horizontalAdvance(Shown(group->title())), group->width());
            } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                EXPECT_LE(metrics.height() + frame, edit->height()) << "a line inside the frame";
            }
        }
        // Where the template keeps two controls apart, so does the dialog.
        for (const auto& [i, first] : widgets) {
            for (const auto& [j, second] : widgets) {
                if (i < j && !TemplateCell(controls[i]).intersects(TemplateCell(controls[j]))) {
                    EXPECT_FALSE(placed(first).intersects(placed(second)))
                        << (controls[i].text ? controls[i].text : "picture") << " and "
                        << (controls[j].text ? controls[j].text : "picture") << " overlap";
                }
            }
        }
        dialog->reject();
    });
    timer.start(0);
    open();
    return opened;
}

}  // namespace

TEST(DialogFont, SettingsAndAboutTakeTheDesktopsFontAndGrowWithIt) {
    const QString theme = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platformthemes/libqt6ct.so";
    ASSERT_TRUE(QFileInfo::exists(theme)) << "qt6ct is not installed (tools/install-deps installs it)";
    setenv("QT_QPA_PLATFORMTHEME", "qt6ct", 1);
    std::map<std::pair<int, UINT>, QSize> sizes;
    for (int pointSize : {9, 16}) {
        SCOPED_TRACE(std::to_string(pointSize) + " pt");
        WriteDesktopFont(pointSize);
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitForFirstFrame());
        ASSERT_EQ(QApplication::font().pointSize(), pointSize) << "the theme gives the desktop's font";
        const std::pair<UINT, std::function<void()>> dialogs[] = {
            {IDD_SETTINGS, [] { Document()->OnSettings(); }},
            {IDD_ABOUTBOX, [] { SendMessage(Frame()->m_hWnd, WM_COMMAND, ID_ABOUT, 0); }},
        };
        for (const auto& [id, open] : dialogs) {
            SCOPED_TRACE(id == IDD_SETTINGS ? "Settings" : "About");
            const Opened opened = CheckDialog(id, open);
            EXPECT_EQ(opened.font.family().toStdString(), kFamily);
            EXPECT_EQ(opened.font.pointSize(), pointSize) << "the dialog is drawn at the desktop's size";
            sizes[{pointSize, id}] = opened.size;
        }
        CloseProgram();
    }
    unsetenv("QT_QPA_PLATFORMTHEME");
    for (UINT id : {UINT(IDD_SETTINGS), UINT(IDD_ABOUTBOX)}) {
        const QSize small = sizes[{9, id}], large = sizes[{16, id}];
        // Dialog units follow the font: the dialog grows about as the font does.
        EXPECT_NEAR(double(large.height()) / small.height(), 16.0 / 9, 0.25) << small.height() << " " << large.height();
        EXPECT_NEAR(double(large.width()) / small.width(), 16.0 / 9, 0.25) << small.width() << " " << large.width();
    }
}
