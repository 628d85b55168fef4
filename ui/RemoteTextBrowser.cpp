#include "ui/RemoteTextBrowser.h"

#include "platform/ToolTipText.h"

#include <QImage>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {
// A span larger than any page needs; also what an unreadable span counts as.
constexpr qint64 kHugeSpan = qint64(1) << 31;

bool IsAsciiLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

bool IsAsciiDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The lower-case name of the element a tag names ("<" at at), spaces after "<" skipped as a lenient
// reader might; empty for a comment or a lone "<". A closing tag's name is given only when asked
// for (closing set), else it is empty too.
QString ElementName(const QString& html, qsizetype at, bool* closing = nullptr) {
    qsizetype i = at + 1;
    while (i < html.size() && html[i].isSpace())
        ++i;
    if (i < html.size() && html[i] == '/') {
        if (!closing)
            return QString();
        *closing = true;
        ++i;
    }
    const qsizetype start = i;
    while (i < html.size() && i - start < 16 && IsAsciiLetterOrDigit(html[i]))
        ++i;
    return html.mid(start, i - start).toLower();
}

// The value of a column or row span whose attribute name ends before at: 1 when no value follows,
// kHugeSpan when the value is not plain digits (a reader may see more in it than this one does).
qint64 SpanValue(const QString& html, qsizetype at) {
    const qsizetype n = html.size();
    qsizetype i = at;
    while (i < n && html[i].isSpace())
        ++i;
    if (i >= n || html[i] != '=')
        return 1;
    ++i;
    while (i < n && html[i].isSpace())
        ++i;
    QChar quote;
    if (i < n && (html[i] == '"' || html[i] == '\'')) {
        quote = html[i];
        ++i;
    }
    qint64 value = 0;
    const qsizetype first = i;
    while (i < n && IsAsciiDigit(html[i])) {
        value = std::min(value * 10 + (html[i].unicode() - '0'), kHugeSpan);
        ++i;
    }
    const bool ended = quote.isNull() ? (i >= n || html[i].isSpace() || html[i] == '>' || html[i] == '/')
                                      : (i < n && html[i] == quote);
    if (!ended)
        return kHugeSpan;
    return i == first ? 1 : std::max<qint64>(value, 1);
}

// Adds the spans of every attribute named name (in any case, anywhere in the mark-up) less one.
qint64 ExtraSpans(const QString& html, QLatin1String name) {
    qint64 extra = 0;
    for (qsizetype at = html.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(name, at + name.size(), Qt::CaseInsensitive))
        extra = std::min(extra + SpanValue(html, at + name.size()) - 1, kHugeSpan);
    return extra;
}

qint64 LayoutCost(const QTextFrame* frame, qint64 weight, qint64 limit) {
    qint64 cost = 0;
    if (const auto* table = qobject_cast<const QTextTable*>(frame)) {
        cost += qint64(table->rows()) * table->columns() * weight;
        weight = std::min(weight * 2, limit + 1);
    }
    for (const QTextFrame* child : frame->childFrames()) {
        if (cost > limit)
            break;
        cost += LayoutCost(child, weight, limit);
    }
    return cost;
}

// A read page made harmless to show: each tooltip holds its text as text, and each picture (never
// loaded) takes no more room than its blank pixel, so that a picture said to be 30000 pixels wide
// pushes no text out of sight.
void MakeInert(QTextDocument& page) {
    struct Change {
        int position;
        int length;
        QTextCharFormat format;
    };
    QList<Change> changes;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            bool changed = false;
            if (format.hasProperty(QTextFormat::TextToolTip)) {
                format.setToolTip(PlainTextToolTip(format.toolTip()));
                changed = true;
            }
            if (format.isImageFormat() && (format.hasProperty(QTextFormat::ImageWidth) ||
                                           format.hasProperty(QTextFormat::ImageHeight))) {
                format.clearProperty(QTextFormat::ImageWidth);
                format.clearProperty(QTextFormat::ImageHeight);
                changed = true;
            }
            if (changed)
                changes.append({fragment.position(), fragment.length(), format});
        }
    }
    QTextCursor cursor(&page);
    for (const Change& change : changes) {
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
}

// The text a character reference stands for ("&amp;" at at, its length set), or nothing.
QString CharacterReference(const QString& html, qsizetype at, qsizetype& length) {
    // Looked for only as far as the longest reference read, so a page of "&" is read once.
    const qsizetype end = QStringView(html).mid(at, 12).indexOf(';');
    if (end < 0)
        return QString();
    const QString name = html.mid(at + 1, end - 1);
    length = end + 1;
    constexpr struct {
        const char* name;
        char16_t character;
    } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
    for (const auto& named : kNamed)
        if (name == QLatin1String(named.name))
            return QString(QChar(named.character));
    if (name.startsWith('#')) {
        bool ok = false;
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
    }
    return QString();
}

// Elements that begin or end a line of their own in the page's text.
bool BreaksLine(const QString& element) {
    constexpr const char* kBlocks[] = {"p",  "br", "div", "tr", "li",    "h1", "h2", "h3", "h4",        "h5",
                                       "h6", "hr", "pre", "ul", "table", "ol", "dt", "dd", "blockquote"};
    for (const char* block : kBlocks)
        if (element == QLatin1String(block))
            return true;
    return false;
}
} // namespace

QVariant CRemoteTextBrowser::loadResource(int type, const QUrl&) {
    // A picture the browser is given nothing for is read from the named path by the document
    // itself, so every picture gets a blank pixel in its place.
    if (type == QTextDocument::ImageResource) {
        static const QImage blank = [] {
            QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        }();
        return blank;
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString();
    return QVariant();
}

RemotePageShown CRemoteTextBrowser::ShowPage(const QString& html) {
    // The page's own document, a child of this browser: whatever the page names while it is read
    // or laid out is asked of loadResource above, never of the disk.
    auto* page = new QTextDocument(this);
    page->setUndoRedoEnabled(false);
    page->setDefaultFont(font());
    m_shown = RemotePageShown::Text;
    if (MarkupWithinLimits(html)) {
        page->setHtml(html);
        if (TableLayoutCost(*page) <= kMaxTableLayoutCost) {
            MakeInert(*page);
            m_shown = RemotePageShown::Page;
        }
    }
    if (m_shown == RemotePageShown::Text)
        page->setPlainText(TextOfPage(html));
    // The page shown before goes with its replacement: the browser leaves a page it no longer shows
    // to its parent, this browser.
    const QPointer<QTextDocument> previous = document();
    setDocument(page);
    if (previous && previous->parent() == this)
        delete previous;
    return m_shown;
}

bool CRemoteTextBrowser::MarkupWithinLimits(const QString& html) {
    if (html.size() > kMaxPageChars)
        return false;
    int tags = 0;
    // Every table has a row and a column; each row tag adds a row and each cell tag a column, to
    // whichever table they belong.
    qint64 rows = 0;
    qint64 columns = 0;
    for (qsizetype at = html.indexOf('<'); at >= 0; at = html.indexOf('<', at + 1)) {
        if (++tags > kMaxPageTags)
            return false;
        const QString element = ElementName(html, at);
        if (element == QLatin1String("table")) {
            ++rows;
            ++columns;
        } else if (element == QLatin1String("tr")) {
            ++rows;
        } else if (element == QLatin1String("td") || element == QLatin1String("th")) {
            ++columns;
        }
    }
    rows += ExtraSpans(html, QLatin1String("rowspan"));
    columns += ExtraSpans(html, QLatin1String("colspan"));
    if (rows > kMaxTableGrid || columns > kMaxTableGrid)
        return false;
    return rows * columns <= kMaxTableGrid;
}

qint64 CRemoteTextBrowser::TableLayoutCost(const QTextDocument& page) {
    return LayoutCost(page.rootFrame(), 1, kMaxTableLayoutCost);
}

QString CRemoteTextBrowser::TextOfPage(const QString& html) {
    QString text;
    const qsizetype n = html.size();
    // A run of white space, or a cell's edge, is one space between words.
    bool space = false;
    auto lineBreak = [&text, &space] {
        space = false;
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
    };
    qsizetype i = 0;
    while (i < n && text.size() < kMaxTextChars) {
        const QChar c = html[i];
        if (c == '<') {
            if (QStringView(html).mid(i, 4) == u"<!--") {
                const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
                i = end < 0 ? n : end + 3;
                continue;
            }
            bool closing = false;
            const QString element = ElementName(html, i, &closing);
            // The tag ends at the first ">" outside its quoted values.
            qsizetype j = i + 1;
            QChar quote;
            for (; j < n; ++j) {
                if (!quote.isNull()) {
                    if (html[j] == quote)
                        quote = QChar();
                } else if (html[j] == '"' || html[j] == '\'') {
                    quote = html[j];
                } else if (html[j] == '>') {
                    break;
                }
            }
            i = j + 1;
            if (!closing && (element == QLatin1String("script") || element == QLatin1String("style") ||
                             element == QLatin1String("title"))) {
                // What these hold is no text of the page.
                const qsizetype end = html.indexOf(QLatin1String("</") + element, i, Qt::CaseInsensitive);
                i = end < 0 ? n : end;
            } else if (BreaksLine(element)) {
                lineBreak();
            } else if (element == QLatin1String("td") || element == QLatin1String("th")) {
                space = !text.isEmpty() && !text.endsWith('\n');
            }
            continue;
        }
        if (c.isSpace()) {
            space = !text.isEmpty() && !text.endsWith('\n');
            ++i;
            continue;
        }
        if (space)
            text += ' ';
        space = false;
        if (c == '&') {
            qsizetype length = 0;
            const QString referenced = CharacterReference(html, i, length);
            if (!referenced.isEmpty()) {
                text += referenced;
                i += length;
                continue;
            }
        }
        text += c;
        ++i;
    }
    if (i < n) {
        // Cut short: the words that fit, and an ellipsis.
        text.truncate(kMaxTextChars);
        if (text.back().isHighSurrogate())
            text.chop(1);
        text += QChar(0x2026);
    }
    return text.trimmed();
}
