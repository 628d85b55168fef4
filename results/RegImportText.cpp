#include "results/RegImportText.h"

#include "platform/Codepage.h"
#include "services/WebText.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WordList.h"

#include <QStringList>

#include <map>

namespace {

// A cell of the tab text: control characters (tabs and line breaks among them) would split it.
QString OneCell(QString field) {
    for (QChar& c : field)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return field;
}

// Whether the bytes are well-formed UTF-8 (shortest forms only, no surrogates, at most U+10FFFF).
bool IsValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        int follow;
        uint value;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            follow = 1;
            value = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            follow = 2;
            value = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            follow = 3;
            value = b & 0x07;
        } else {
            return false;
        }
        if (i + follow >= n)
            return false;
        for (int k = 1; k <= follow; ++k) {
            const unsigned char c = p[i + k];
            if ((c & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (c & 0x3F);
        }
        if ((follow == 2 && value < 0x800) || (follow == 3 && value < 0x10000) || value > 0x10FFFF ||
            (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += follow + 1;
    }
    return true;
}

QString Utf16Text(const QByteArray& bytes, qsizetype start, bool bigEndian) {
    QString text;
    text.reserve((bytes.size() - start) / 2);
    for (qsizetype i = start; i + 1 < bytes.size(); i += 2) {
        const uchar first = uchar(bytes[i]);
        const uchar second = uchar(bytes[i + 1]);
        const char16_t unit = bigEndian ? char16_t((first << 8) | second) : char16_t(first | (second << 8));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

// Whether the quoted field opened by the quote at index open ends with a closing quote before the
// end of its line (a doubled quote inside it is one quote, not the end).
bool ClosesOnItsLine(const QString& csv, qsizetype open) {
    for (qsizetype j = open + 1; j < csv.size(); ++j) {
        const QChar c = csv.at(j);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
        if (c != QLatin1Char('"'))
            continue;
        if (j + 1 < csv.size() && csv.at(j + 1) == QLatin1Char('"'))
            ++j;
        else
            return true;
    }
    return false;
}

} // namespace

QString CsvToTabText(const QString& csv) {
    QString out;
    out.reserve(csv.size() + 2);
    QStringList fields;
    QString field;
    bool quoted = false;      // inside the quotes of a quoted field
    bool fieldBegun = false;  // the current field has taken a character or a quote
    bool recordBegun = false; // the current record has taken something
    const auto endField = [&] {
        fields << OneCell(field);
        field.clear();
        fieldBegun = false;
    };
    const auto endRecord = [&] {
        endField();
        out += fields.join(QLatin1Char('\t'));
        out += QLatin1String("\r\n");
        fields.clear();
        recordBegun = false;
    };
    const qsizetype n = csv.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = csv.at(i);
        if (quoted) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < n && csv.at(i + 1) == QLatin1Char('"'))
                field += csv.at(++i);
            else
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('"') && !fieldBegun) {
            // Quotes enclose a field only when they close on its line: a stray quote taken as an
            // opening one would run on through the following lines and make them all one pupil.
            quoted = ClosesOnItsLine(csv, i);
            if (!quoted)
                field += c;
            fieldBegun = recordBegun = true;
        } else if (c == QLatin1Char(',') || c == QLatin1Char('\t')) {
            // A tab separates fields as a comma does: lists saved tab-separated keep their columns.
            endField();
            recordBegun = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && csv.at(i + 1) == QLatin1Char('\n'))
                ++i;
            // An empty line stays an empty line.
            endRecord();
        } else {
            // A quote after the field has begun is taken as it stands.
            field += c;
            fieldBegun = recordBegun = true;
        }
    }
    if (recordBegun)
        endRecord();
    return out;
}

QString DecodePupilListBytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArray body = bytes.mid(3);
        const QByteArray text = body.left(body.indexOf('\0') < 0 ? body.size() : body.indexOf('\0'));
        return IsValidUtf8(text) ? DecodeUtf8(text) : FromWindows1252(text);
    }
    if (bytes.startsWith("\xFF\xFE"))
        return Utf16Text(bytes, 2, false);
    if (bytes.startsWith("\xFE\xFF"))
        return Utf16Text(bytes, 2, true);
    if (bytes.size() >= 2 && bytes.at(1) == '\0')
        return Utf16Text(bytes, 0, false);
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray text = nul < 0 ? bytes : bytes.left(nul);
    return IsValidUtf8(text) ? DecodeUtf8(text) : FromWindows1252(text);
}

QString WallWordListText(const CWall* wall) {
    if (!wall)
        return QString();
    std::map<int, QStringList> groups;
    for (int i = 0; i < wall->GetTileCount(); ++i) {
        const tile* t = wall->GetTile(i);
        if (!t || t->m_faceText.isEmpty() || t->m_group >= 10)
            continue;
        groups[t->m_group] << OneCell(t->m_faceText);
    }
    if (groups.empty())
        return QString();
    const int first = groups.begin()->first;
    const int last = groups.rbegin()->first;
    qsizetype rows = 0;
    for (const auto& [group, list] : groups)
        rows = std::max(rows, list.size());
    QString out;
    for (qsizetype r = 0; r < rows; ++r) {
        for (int g = first; g <= last; ++g) {
            const auto it = groups.find(g);
            if (it != groups.end() && r < it->second.size())
                out += it->second.at(r);
            out += QLatin1Char('\t');
        }
        out += QLatin1String("\r\n");
    }
    return out;
}
