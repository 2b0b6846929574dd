#include "platform/windowing/ToolkitLanguage.h"

#include "platform/windowing/Catalogue.h"
#include "platform/windowing/WindowSystemState.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

void TranslateToolkit() {
    WindowSystem::State* system = LiveWindowSystem();
    if (!system || !system->app)
        return;
    WindowSystem::State::QtLanguage& language = system->qtLanguage;
    if (!language.directionRead) {
        language.directionRead = true;
        language.reversed = QApplication::isRightToLeft();
    }
    if (language.installed) {
        QCoreApplication::removeTranslator(language.installed);
        delete language.installed.data();
    }
    // Qt's catalogue of the program's language, not of the user's first
    // choice: a language the program has no texts for stays all English,
    // rather than half. qtbase_pt_BR, else qtbase_pt.
    const QString name = QString::fromStdString(CatalogueLanguage());
    if (!name.isEmpty()) {
        auto* translator = new QTranslator(system->app.get());
        if (translator->load(QStringLiteral("qtbase_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
            language.installed = translator;
        } else {
            delete translator;
        }
    }
    // -reverse asks for right to left whatever the language; otherwise the
    // program's catalogue says which way its language runs.
    if (CatalogueRightToLeft())
        QApplication::setLayoutDirection(Qt::RightToLeft);
    else if (!language.reversed)
        QApplication::setLayoutDirection(Qt::LeftToRight);
}
