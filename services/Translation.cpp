/*
 * Loads one language's texts from a UTF-16 file by plain text search and answers lookups by id.
 * ReadLanguageFile decodes the file, reports its code and, only when that code is the wanted one,
 * resets the table and stores the items one by one. Lookups try the language's table, then the
 * fallback, and treat an empty slot as absent. Because Reset also clears the fallback, SetFallback
 * has to come after a successful load.
 */
#include "services/Translation.h"

#include "services/TextHelpers.h"

#include <QFile>

namespace {
bool Has(const QStringList& table, int id) {
    return id >= 0 && id < table.size() && !table[id].isEmpty();
}

// Takes the bytes as little-endian units, swapping them on a big-endian host; an odd last byte is
// dropped, and the text ends at the first NUL. A byte-order mark would stay in the text, which
// does no harm because parsing starts at the first "<lang".
QString ReadUtf16File(QFile& file) {
    const QByteArray bytes = file.readAll();
    QString text(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        for (QChar& c : text)
            c = QChar(char16_t((c.unicode() >> 8) | (c.unicode() << 8)));
    }
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}
} // namespace

QString CTranslation::GetString(int id) const {
    if (Has(texts, id))
        return texts[id];
    if (Has(fallback, id))
        return fallback[id];
    return "<" + IntToString(id) + ">";
}

bool CTranslation::IsMissing(int id) const {
    return !Has(texts, id) && !Has(fallback, id);
}

void CTranslation::Reset() {
    code.clear();
    title.clear();
    fallback.clear();
    texts.clear();
    texts.reserve(kTextCount);
    for (int i = 0; i < kTextCount; ++i) {
        QString slot;
        slot.reserve(250);
        texts.append(slot);
    }
}

void CTranslation::SetText(int id, const QString& text) {
    if (id > 0 && id < texts.size())
        texts[id] = text;
}

// The searches for the name and "=" may run past the tag, but then the copying loop starts at or
// beyond tagEnd and the value stays empty.
QString GetXmlAttribute(const QString& text, const QString& name, int tagStart, int tagEnd) {
    const qsizetype at = text.indexOf(name, qMax(tagStart, 0));
    if (at < 0)
        return {};
    const qsizetype equals = text.indexOf('=', at);
    if (equals < 0 || equals >= text.size() - 2)
        return {};
    const qsizetype end = tagEnd < tagStart ? text.size() : qMin<qsizetype>(tagEnd, text.size());
    const QChar next = text[equals + 1];
    // A null quote marks an unquoted value, which runs up to tagEnd: the tag <item id=12> gives
    // "12".
    const QChar quote = (next == '\'' || next == '"') ? next : QChar(0);

    QString value;
    bool started = false;
    for (qsizetype i = equals + 1; i < end; ++i) {
        const QChar c = text[i];
        if (!started) {
            if (c == ' ')
                continue;
            started = true;
            if (!quote.isNull() && c == quote)
                continue;
            value += c;
            continue;
        }
        if (!quote.isNull() && c == quote)
            break;
        value += c;
    }
    return value;
}

QString UnescapeLanguageText(QString text) {
    text.remove(QStringLiteral("\\r"));
    text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    return text;
}

bool ReadLanguageFile(const QString& path, const QString& wantedCode, CTranslation& translation,
                      QStringList* codes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = ReadUtf16File(file);
    file.close();

    const qsizetype langStart = text.indexOf(QStringLiteral("<lang"));
    // A file without a language tag still counts as read; codes and the table stay as they were.
    if (langStart < 0)
        return true;
    const qsizetype langTagEnd = text.indexOf('>', langStart);
    const qsizetype langEnd = text.indexOf(QStringLiteral("</lang"), langStart);

    const QString code = GetXmlAttribute(text, QStringLiteral("code"), int(langStart), int(langTagEnd));
    if (codes)
        codes->append(code);
    if (code != wantedCode)
        return true;

    // Reset has to come before the title and code are set, since it clears both.
    translation.Reset();
    translation.SetTitle(GetXmlAttribute(text, QStringLiteral("title"), int(langStart), int(langTagEnd)));
    translation.SetCode(code);

    if (langEnd < 0)
        return true;
    qsizetype pos = langStart;
    while (pos < text.size()) {
        const qsizetype itemStart = text.indexOf(QStringLiteral("<item"), pos);
        if (itemStart < 0 || itemStart > langEnd)
            break;
        const qsizetype itemTagEnd = text.indexOf('>', itemStart);
        if (itemTagEnd < 0 || itemTagEnd > langEnd)
            break;
        const qsizetype itemEnd = text.indexOf(QStringLiteral("</item"), itemTagEnd);
        if (itemEnd < 0 || itemEnd > langEnd)
            break;
        const int id =
            StringToInt(GetXmlAttribute(text, QStringLiteral("id"), int(itemStart), int(itemTagEnd)));
        // A missing or non-numeric id parses as 0, which SetText ignores, so such an item is
        // skipped.
        translation.SetText(id, UnescapeLanguageText(text.mid(itemTagEnd + 1, itemEnd - itemTagEnd - 1)));
        // Steps over the six characters of "</item" so the next search starts behind this item.
        pos = itemEnd + 6;
    }
    return true;
}
