#include "services/WebText.h"

#include <QByteArrayView>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

const char* const kMultipartBoundary = "ZephkoraWeb";

namespace {
// Writes the character as UTF-8 at `to`: one to four bytes, their number answered.
int PutUtf8(char* to, char32_t c) {
    if (c < 0x80) {
        to[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        to[0] = char(0xC0 | (c >> 6));
        to[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        to[0] = char(0xE0 | (c >> 12));
        to[1] = char(0x80 | ((c >> 6) & 0x3F));
        to[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    to[0] = char(0xF0 | (c >> 18));
    to[1] = char(0x80 | ((c >> 12) & 0x3F));
    to[2] = char(0x80 | ((c >> 6) & 0x3F));
    to[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// The next character DecodeUtf8 reads from the bytes at `i` (moved past it): a code point, which
// may be a surrogate of a sequence that encodes one. A sequence cut short by the end of the bytes
// leaves its lead byte as a character of its own value.
char32_t NextDecoded(const uchar* from, qsizetype n, qsizetype& i) {
    const uchar lead = from[i++];
    const int followers = lead >= 240 ? 3 : lead >= 224 ? 2 : lead >= 192 ? 1 : 0;
    if (followers == 0 || i - 1 + followers >= n)
        return lead;
    char32_t c = lead & (followers == 3 ? 0x07 : followers == 2 ? 0x0F : 0x1F);
    for (int k = 0; k < followers; ++k)
        c = (c << 6) | (from[i++] & 0x3F);
    return c > 0x10FFFF ? 0xFFFD : c;
}
} // namespace

QByteArray EncodeUtf8(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        char bytes[4];
        out.append(bytes, PutUtf8(bytes, c));
    }
    return out;
}

QString DecodeUtf8(const QByteArray& bytes) {
    // Well-formed UTF-8, as nearly every reply is, reads the same either way: in bulk (but for a
    // byte-order mark at the start, which Qt's decoder drops and the rule keeps).
    if (QByteArrayView(bytes).isValidUtf8() && !bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    const qsizetype n = bytes.size();
    QString out(n, Qt::Uninitialized); // never more characters than bytes
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    const uchar* from = reinterpret_cast<const uchar*>(bytes.constData());
    qsizetype length = 0;
    qsizetype i = 0;
    while (i < n) {
        const char32_t c = NextDecoded(from, n, i);
        if (c >= 0x10000) {
            to[length++] = QChar::highSurrogate(c);
            to[length++] = QChar::lowSurrogate(c);
        } else {
            to[length++] = char16_t(c);
        }
    }
    out.truncate(length);
    return out;
}

QByteArray WellFormedUtf8(const QByteArray& bytes) {
    if (QByteArrayView(bytes).isValidUtf8())
        return bytes;
    const qsizetype n = bytes.size();
    // A byte becomes at most two (a lone byte from 0x80 on), a sequence at most as many as it had.
    QByteArray out(n * 2, Qt::Uninitialized);
    char* to = out.data();
    const uchar* from = reinterpret_cast<const uchar*>(bytes.constData());
    qsizetype i = 0;
    while (i < n) {
        char32_t c = NextDecoded(from, n, i);
        if (QChar::isHighSurrogate(c) && i < n) {
            // Two sequences that encode the halves of a pair make the pair's one character, as
            // they do read into a text and written back.
            qsizetype next = i;
            const char32_t low = NextDecoded(from, n, next);
            if (QChar::isLowSurrogate(low)) {
                c = QChar::surrogateToUcs4(char16_t(c), char16_t(low));
                i = next;
            }
        }
        to += PutUtf8(to, QChar::isSurrogate(c) ? 0xFFFD : c);
    }
    out.truncate(to - out.constData());
    return out;
}

void EscapeUrl(QString& text) {
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = EncodeUtf8(text);
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const uchar b = uchar(ch);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                           b == ':' || b == '/' || b == '.' || b == '_' || b == '?' || b == '&' || b == '=';
        if (plain) {
            out.append(QChar(b));
        } else {
            out.append('%');
            out.append(QChar(kHex[b >> 4]));
            out.append(QChar(kHex[b & 0xF]));
        }
    }
    text = out;
}

QString IntToHexString(int value) {
    return QString::number(uint32_t(value), 16);
}

namespace {
// Each value percent-encoded on its own: every byte but the unreserved ones, so that "+", "&",
// "=", "%" and "#" inside a value stay part of it. The encoded forms pass QUrlQuery unchanged.
QUrlQuery EncodedItems(const WebQuery& query) {
    QUrlQuery items;
    for (const auto& [key, value] : query) {
        // An empty value is written "key=", never "key" alone (QUrlQuery keeps that difference
        // between an empty and a null value).
        QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value));
        if (encoded.isNull())
            encoded = QStringLiteral("");
        items.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)), encoded);
    }
    return items;
}
} // namespace

QString EncodeQuery(const WebQuery& query) {
    return EncodedItems(query).query(QUrl::FullyEncoded);
}

QString AppendQuery(const QString& address, const WebQuery& query) {
    QUrl url(address);
    if (!url.isValid())
        return address + (address.contains('?') ? '&' : '?') + EncodeQuery(query);
    // The address's own query is kept as it came; the new items follow it.
    QUrlQuery items(url.query(QUrl::FullyEncoded));
    for (const auto& [key, value] : EncodedItems(query).queryItems(QUrl::FullyEncoded))
        items.addQueryItem(key, value);
    url.setQuery(items);
    return url.toString(QUrl::FullyEncoded);
}

QByteArray MultipartHead(const QString& filePath) {
    // The service gets the file's own name, never the folders it came from.
    const QByteArray name = QFileInfo(filePath).fileName().toUtf8().replace('"', "_");
    QByteArray head;
    head += QByteArray("--") + kMultipartBoundary + "\r\n";
    head += "Content-Disposition: multipart/form-data; name=\"recordid\"\r\n\r\n";
    head += "0\r\n";
    head += QByteArray("--") + kMultipartBoundary + "\r\n";
    head += "Content-Disposition: multipart/form-data; name=\"trackdata\"; filename=\"" + name + "\"\r\n";
    head += "Content-Type: application/zkf\r\n";
    head += "Content-Transfer-Encoding: binary\r\n\r\n";
    return head;
}

QByteArray MultipartTail() {
    QByteArray tail;
    tail += QByteArray("\r\n--") + kMultipartBoundary + "\r\n";
    tail += "Content-Disposition: form-data; name=\"submitted\"\r\n\r\n";
    tail += QByteArray("--") + kMultipartBoundary + "--\r\n";
    return tail;
}

QString MultipartContentType() {
    return QStringLiteral("multipart/form-data; boundary=") + QLatin1String(kMultipartBoundary);
}

void AddUploadWords(const QString& text, QStringList& words) {
    QString word;
    auto finish = [&] {
        if (word.toUcs4().size() >= 4) // counted in characters: a pair of surrogates is one
            words.append(word.toLower());
        word.clear();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\'')
            continue;
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text[i + 1]);
            if (QChar::isLetterOrNumber(code)) {
                word.append(c);
                word.append(text[i + 1]);
                ++i;
                continue;
            }
            ++i;
            finish();
            continue;
        }
        if (c.isLetterOrNumber())
            word.append(c);
        else
            finish();
    }
    finish();
}

QString BuildUploadWordList(const QStringList& words, const QStringList& stopWords) {
    // A word survives only at its last position: walked from the end, the first sighting counts.
    const QSet<QString> stop(stopWords.begin(), stopWords.end());
    QSet<QString> seen;
    QStringList kept;
    for (qsizetype i = words.size() - 1; i >= 0; --i) {
        const QString& w = words[i];
        if (seen.contains(w))
            continue;
        seen.insert(w);
        if (!stop.contains(w))
            kept.prepend(w);
    }
    QString out;
    for (qsizetype i = 0; i < kept.size() && i < 100; ++i)
        out += kept[i] + ' ';
    return out.left(1000);
}

QString BuildUploadNotes(const QString& notes) {
    QString out;
    bool copiedSinceSpace = false;
    bool inRun = false;
    for (const QChar c : notes) {
        if (c.unicode() >= 32) {
            if (inRun && copiedSinceSpace) {
                out += ' ';
                copiedSinceSpace = false;
            }
            inRun = false;
            out += c;
            copiedSinceSpace = true;
        } else {
            inRun = true;
        }
    }
    if (inRun && copiedSinceSpace)
        out += ' ';
    if (out.size() > 200)
        out = out.left(200) + QStringLiteral("...");
    return out;
}

QString ShortenUploadTitle(const QString& title) {
    return title.size() > 200 ? title.left(200) + QStringLiteral("...") : title;
}

QString SafeFileName(const QString& title) {
    QString out;
    for (const QChar c : title)
        out += (c == u'/' || c == u'\\' || c.unicode() < 32 || c.unicode() == 127) ? QChar(u'_') : c;
    out = out.left(100);
    if (out.trimmed().isEmpty() || out == QLatin1String(".") || out == QLatin1String(".."))
        return QString();
    return out;
}
