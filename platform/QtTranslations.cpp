#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

CQtTranslations::CQtTranslations() = default;

CQtTranslations::~CQtTranslations() = default; // a translator leaves the application as it goes

QString CQtTranslations::Folder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool CQtTranslations::Use(const QString& localeName) {
    m_translator.reset();
    if (localeName.isEmpty() || localeName.startsWith(QLatin1String("en")))
        return false;
    auto translator = std::make_unique<QTranslator>();
    // "qt_" gathers every module's catalogue of the language; a single module's is the fallback
    // where only that one is installed.
    const QString folder = Folder();
    if (!translator->load(QStringLiteral("qt_") + localeName, folder) &&
        !translator->load(QStringLiteral("qtbase_") + localeName, folder))
        return false;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installTranslator(translator.get());
    m_translator = std::move(translator);
    return true;
}
