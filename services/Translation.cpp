#include "services/Translation.h"

#include "services/TextHelpers.h"

namespace {
bool Has(const QStringList& table, int id) {
    return id >= 0 && id < table.size() && !table[id].isEmpty();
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

QString GetXmlAttribute(const QString& text, const QString& name, int tagStart, int tagEnd) {
    const qsizetype at = text.indexOf(name, qMax(tagStart, 0));
    if (at < 0)
        return {};
    const qsizetype equals = text.indexOf('=', at);
    if (equals < 0 || equals >= text.size() - 2)
        return {};
    const qsizetype end = tagEnd < tagStart ? text.size() : qMin<qsizetype>(tagEnd, text.size());
    const QChar next = text[equals + 1];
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
