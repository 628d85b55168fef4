#pragma once
// Qt's own texts (the buttons of message boxes, the file and print dialogs) in the program's
// language, from the translation files installed with Qt, and the locale in which Qt's widgets
// write dates, sizes and numbers (the file dialog's dates, the page setup's measures). Destroying
// the object gives Qt's English and the locale that was in use before back.
//
// Only Qt's widgets follow the locale: the program's own number texts, its files and its log are
// written the same way in every language.

#include <QLocale>
#include <QString>
#include <memory>
#include <optional>

class QTranslator;

class CQtTranslations {
public:
    CQtTranslations();
    ~CQtTranslations();
    CQtTranslations(const CQtTranslations&) = delete;
    CQtTranslations& operator=(const CQtTranslations&) = delete;

    // Replaces the texts in use by those of a language named as a locale ("de", "en"), and makes
    // that language's locale the one Qt's widgets write in. An empty name puts back the locale in
    // use before; an empty name, English or a language Qt has no files for leaves Qt's English
    // texts. Answers whether a translation is in use.
    bool Use(const QString& localeName);
    // The locale for a language named as a locale: the system's own where it speaks that language
    // (a teacher in Austria keeps Austrian dates), else the language's usual one; for English,
    // Qt's own.
    static QLocale LocaleFor(const QString& localeName, const QLocale& system);
    // The folder the translation files are read from.
    static QString Folder();

private:
    std::unique_ptr<QTranslator> m_translator;
    // The default locale before the first language was used, put back at the end.
    std::optional<QLocale> m_localeBefore;
};
