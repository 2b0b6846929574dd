#include "platform/windowing/ToolkitLanguage.h"

#include "platform/windowing/Catalogue.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {
// The one Qt catalogue installed, made a child of the application object so
// that it goes with it.
QPointer<QTranslator> g_installed;
// Whether the application object ran right to left before any catalogue
// was read: it was started with -reverse, which it takes out of the
// arguments.
QPointer<QApplication> g_app;
bool g_reversed = false;
}  // namespace

void TranslateToolkit() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    if (g_app != app) {
        g_app = app;
        g_reversed = QApplication::isRightToLeft();
    }
    if (g_installed) {
        QCoreApplication::removeTranslator(g_installed);
        delete g_installed.data();
    }
    // Qt's catalogue of the program's language, not of the user's first
    // choice: a language the program has no texts for stays all English,
    // rather than half. qtbase_pt_BR, else qtbase_pt.
    const QString language = QString::fromStdString(CatalogueLanguage());
    if (!language.isEmpty()) {
        auto* translator = new QTranslator(app);
        if (translator->load(QStringLiteral("qtbase_") + language,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
            g_installed = translator;
        } else {
            delete translator;
        }
    }
    // -reverse asks for right to left whatever the language; otherwise the
    // program's catalogue says which way its language runs.
    if (CatalogueRightToLeft())
        QApplication::setLayoutDirection(Qt::RightToLeft);
    else if (!g_reversed)
        QApplication::setLayoutDirection(Qt::LeftToRight);
}
