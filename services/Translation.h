#pragma once
// The text table of the loaded language: the text of id i at index i. A language that lacks a
// text shows the English one (the fallback table) rather than the bare number.

#include <QString>
#include <QStringList>

class CTranslation {
public:
    static constexpr int kTextCount = 2000;

    // The language's text, else the fallback's, else "<id>".
    QString GetString(int id) const;
    void GetStringInto(int id, QString& out) const { out = GetString(id); }
    // Neither the language nor the fallback has the text.
    bool IsMissing(int id) const;
    // No language loaded.
    bool IsEmpty() const { return code.isEmpty(); }
    // Empties code, title and the fallback and makes room for kTextCount empty texts.
    void Reset();
    void SetTitle(const QString& t) { title = t; }
    void SetCode(const QString& c) { code = c; }
    // Stores the text when 0 < id < the table size; other ids are ignored.
    void SetText(int id, const QString& text);
    // The texts shown for ids this language leaves empty (the English table's texts).
    void SetFallback(const QStringList& fallbackTexts) { fallback = fallbackTexts; }

    QStringList texts;
    QString code;
    QString title;
    QStringList fallback;
};

// The value of a tag's attribute, found by plain text search from the tag's start; "" when absent.
// tagEnd is the index of the tag's closing '>' or -1.
QString GetXmlAttribute(const QString& text, const QString& name, int tagStart, int tagEnd);

// The item text escapes of language files: "\r" is removed, then "\n" becomes CR LF.
QString UnescapeLanguageText(QString text);

// Reads one language file: its code goes to codes (when given); when the code is the wanted one,
// the file's texts replace the table's. False when the file cannot be opened.
bool ReadLanguageFile(const QString& path, const QString& wantedCode, CTranslation& translation,
                      QStringList* codes = nullptr);
