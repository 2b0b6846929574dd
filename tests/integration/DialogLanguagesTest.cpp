// Settings and the About box in every language the program ships and in the
// pseudo-translation, whose texts are half as long again: every text fits
// its control, measured with the dialog's font by the style that draws it;
// no two controls the template keeps apart meet; right to left, every control
// sits where the same dialog left to right puts it, mirrored. In English the
// dialogs are the templates' own, to the pixel, and mirrored to the pixel
// right to left.
#include "TestSupport.h"

#include "WindowingProbe.h"
#include "app/Resource.h"
#include "platform/framework/Resources.h"
#include "platform/windowing/Catalogue.h"
#include "platform/windowing/Dialogs.h"
#include "platform/windowing/windows/DialogLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

struct Language {
    const char* name;  // as LANGUAGE names it; "" for none
    bool rightToLeft;
};
constexpr Language kLanguages[] = {
    {"", false},   {"de", false}, {"fr", false},    {"es", false}, {"pt_BR", false}, {"ru", false},
    {"pl", false}, {"ja", false}, {"zh_CN", false}, {"ar", true},  {"he", true},     {"en@pseudo", false},
};

void UseLanguage(const char* language) {
    // C.UTF-8 lets LANGUAGE choose, as a desktop's locale does; C alone is
    // the untranslated program.
    setenv("LC_ALL", *language ? "C.UTF-8" : "C", 1);
    setenv("LANGUAGE", language, 1);
    ReopenCatalogue(GYROLITH_LOCALE_DIR);
}

QString Shown(const QString& text) { return QString(text).remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

// One dialog as it opened: its size and each template control's place in it.
struct Opened {
    QSize size;
    QFont font;
    std::vector<QRect> places;
};

// Where the text of a control is drawn, as its style lays it out, and how
// wide the text is in the control's font: the one must hold the other.
void ExpectTextFits(QWidget* widget, const std::string& name) {
    SCOPED_TRACE(name);
    const QFontMetrics metrics = widget->fontMetrics();
    QStyle* style = widget->style();
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap().isNull()) {
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width());
        EXPECT_LE(metrics.boundingRect(label->text()).height(), label->height());
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.features = button->autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
        const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_LE(metrics.horizontalAdvance(Shown(button->text())), contents.width());
    } else if (auto* check = qobject_cast<QAbstractButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(check);
        const bool radio = qobject_cast<QRadioButton*>(widget) != nullptr;
        const QRect contents =
            style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, check);
        EXPECT_LE(metrics.horizontalAdvance(Shown(check->text())), contents.width());
        EXPECT_GE(contents.left(), 0);
        EXPECT_LE(contents.right(), check->width() - 1);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        EXPECT_LE(metrics.horizontalAdvance(Shown(group->title())), title.width());
        EXPECT_GE(title.left(), 0);
        EXPECT_LE(title.right(), group->width() - 1);
    }
}

// Opens the dialog, finds each control of its template (its texts in the
// language in use), checks what holds in every language, and closes it.
Opened OpenAndCheck(UINT id, const std::function<void()>& open) {
    Opened result;
    LoadedDialog loaded;
    EXPECT_TRUE(AfxLoadDialog(id, loaded));
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog opened";
            return;
        }
        EXPECT_EQ(dialog->windowTitle().toStdString(), loaded.dialog.caption);
        result.size = dialog->size();
        result.font = dialog->font();
        std::vector<QWidget*> widgets;
        for (const DialogControl& control : loaded.controls) {
            QWidget* found = ControlWidget(dialog, control);
            widgets.push_back(found);
            result.places.push_back(found ? QRect(found->mapTo(dialog, QPoint()), found->size()) : QRect());
        }
        for (size_t i = 0; i < widgets.size(); ++i) {
            const std::string name = loaded.controls[i].text ? loaded.controls[i].text : "";
            ASSERT_NE(widgets[i], nullptr) << name << " is in the dialog, with its text in the language";
            EXPECT_TRUE(dialog->rect().contains(result.places[i])) << name << " inside the dialog";
            ExpectTextFits(widgets[i], name);
            for (size_t j = i + 1; j < widgets.size(); ++j) {
                const DialogControl &a = loaded.controls[i], &b = loaded.controls[j];
                if (!QRect(a.x, a.y, a.cx, a.cy).intersects(QRect(b.x, b.y, b.cx, b.cy))) {
                    EXPECT_FALSE(result.places[i].intersects(result.places[j]))
                        << name << " and " << (b.text ? b.text : "") << " meet";
                }
            }
        }
        dialog->reject();
    });
    timer.start(0);
    open();
    return result;
}

const std::pair<UINT, std::function<void()>> kDialogs[] = {
    {IDD_SETTINGS, [] { Document()->OnSettings(); }},
    {IDD_ABOUTBOX, [] { SendMessage(Frame()->m_hWnd, WM_COMMAND, ID_ABOUT, 0); }},
};

// Each place of `leftToRight` mirrored within the dialog is where
// `rightToLeft` has it, to a pixel.
void ExpectMirrored(const Opened& leftToRight, const Opened& rightToLeft) {
    ASSERT_EQ(leftToRight.size, rightToLeft.size);
    ASSERT_EQ(leftToRight.places.size(), rightToLeft.places.size());
    for (size_t i = 0; i < leftToRight.places.size(); ++i) {
        const QRect& ltr = leftToRight.places[i];
        const QRect& rtl = rightToLeft.places[i];
        SCOPED_TRACE("control " + std::to_string(i));
        EXPECT_NEAR(rtl.left(), leftToRight.size.width() - ltr.left() - ltr.width(), 1);
        EXPECT_NEAR(rtl.top(), ltr.top(), 1);
        EXPECT_EQ(rtl.size(), ltr.size());
    }
}

}  // namespace

TEST(DialogLanguages, EveryTextFitsAndRightToLeftMirrors) {
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(std::string("LANGUAGE=") + language.name);
        UseLanguage(language.name);
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitForFirstFrame());
        EXPECT_EQ(QApplication::isRightToLeft(), language.rightToLeft) << "the language's catalogue says";
        for (const auto& [id, open] : kDialogs) {
            SCOPED_TRACE(id == IDD_SETTINGS ? "Settings" : "About");
            const Opened shown = OpenAndCheck(id, open);
            if (language.rightToLeft) {
                // The same texts left to right, to mirror.
                QApplication::setLayoutDirection(Qt::LeftToRight);
                const Opened leftToRight = OpenAndCheck(id, open);
                QApplication::setLayoutDirection(Qt::RightToLeft);
                ExpectMirrored(leftToRight, shown);
            }
        }
        CloseProgram();
    }
    UseLanguage("");
}

// Right to left as -reverse asks for it (the end-to-end table starts the
// program so).
TEST(DialogLanguages, EnglishKeepsTheTemplatesToThePixelAndRightToLeftMirrorsThem) {
    UseLanguage("");
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitForFirstFrame());
    for (const auto& [id, open] : kDialogs) {
        SCOPED_TRACE(id == IDD_SETTINGS ? "Settings" : "About");
        QApplication::setLayoutDirection(Qt::LeftToRight);
        const Opened english = OpenAndCheck(id, open);
        const DialogTemplate* dialog = AfxFindDialog(id);
        ASSERT_NE(dialog, nullptr);
        const DialogUnits units(english.font);
        EXPECT_EQ(english.size, QSize(units.ToX(dialog->cx), units.ToY(dialog->cy)));
        for (size_t i = 0; i < dialog->controls.size() && i < english.places.size(); ++i) {
            const DialogControl& control = dialog->controls[i];
            SCOPED_TRACE(control.text ? control.text : "");
            const QRect cell = units.ToRect(control.x, control.y, control.cx, control.cy);
            EXPECT_EQ(english.places[i].topLeft(), cell.topLeft());
            // A picture takes its image's size; a text the desktop's font
            // sets wider than its cell takes the free room beside it, as it
            // always has.
            if (!IsPicture(control)) {
                EXPECT_EQ(english.places[i].height(), cell.height());
            }
            const bool text = control.kind == DialogControlKind::Static ||
                              control.kind == DialogControlKind::CheckBox ||
                              control.kind == DialogControlKind::RadioButton;
            if (!IsPicture(control) && !text) {
                EXPECT_EQ(english.places[i].width(), cell.width());
            }
        }
        QApplication::setLayoutDirection(Qt::RightToLeft);
        ExpectMirrored(english, OpenAndCheck(id, open));
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
    CloseProgram();
}
