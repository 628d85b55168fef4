#pragma once
// The text table of the loaded language: the text of id i at index i.

#include <QString>
#include <QStringList>

class CTranslation {
public:
    static constexpr int kTextCount = 2000;

    QString GetString(int id) const;
    void GetStringInto(int id, QString& out) const { out = GetString(id); }
    bool IsMissing(int id) const;
    // No language loaded.
    bool IsEmpty() const { return code.isEmpty(); }
    // Empties code and title and makes room for kTextCount empty texts.
    void Reset();
    void SetTitle(const QString& t) { title = t; }
    void SetCode(const QString& c) { code = c; }
    // Stores the text when 0 < id < the table size; other ids are ignored.
    void SetText(int id, const QString& text);

    QStringList texts;
    QString code;
    QString title;
};

// The value of a tag's attribute, found by plain text search from the tag's start; "" when absent.
// tagEnd is the index of the tag's closing '>' or -1.
QString GetXmlAttribute(const QString& text, const QString& name, int tagStart, int tagEnd);

// The item text escapes of language files: "\r" is removed, then "\n" becomes CR LF.
QString UnescapeLanguageText(QString text);
