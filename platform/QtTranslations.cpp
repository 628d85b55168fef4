#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

CQtTranslations::CQtTranslations() = default;

// A translator leaves the application as it goes; the locale goes back to what it was.
CQtTranslations::~CQtTranslations() {
    if (m_localeBefore)
        QLocale::setDefault(*m_localeBefore);
}

QString CQtTranslations::Folder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QLocale CQtTranslations::LocaleFor(const QString& localeName, const QLocale& system) {
    const QLocale language(localeName);
    if (system.language() == language.language())
        return system;
    // Away from an English system the program's English writes as Qt's own English does: its
    // words with metric measures, as the program's A4 pages have, where a country's English
    // (British included, for Qt) would measure the page in inches.
    if (language.language() == QLocale::English)
        return QLocale::c();
    return language;
}

bool CQtTranslations::Use(const QString& localeName) {
    if (!m_localeBefore)
        m_localeBefore = QLocale();
    QLocale::setDefault(localeName.isEmpty() ? *m_localeBefore : LocaleFor(localeName, QLocale::system()));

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
