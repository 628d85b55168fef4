#pragma once
// Qt's own texts (the buttons of message boxes, the file and print dialogs) in the program's
// language, from the translation files installed with Qt. Destroying the object gives Qt's
// English back.

#include <QString>
#include <memory>

class QTranslator;

class CQtTranslations {
public:
    CQtTranslations();
    ~CQtTranslations();
    CQtTranslations(const CQtTranslations&) = delete;
    CQtTranslations& operator=(const CQtTranslations&) = delete;

    // Replaces the texts in use by those of a language named as a locale ("de"). An empty name,
    // English or a language Qt has no files for leaves Qt's English. Answers whether a
    // translation is in use.
    bool Use(const QString& localeName);
    // The folder the translation files are read from.
    static QString Folder();

private:
    std::unique_ptr<QTranslator> m_translator;
};
