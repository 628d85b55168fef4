#include "platform/SafePage.h"

#include <libxml/HTMLparser.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
using namespace safe_page;

// Bytes of a page read at most (UTF-8): more than the web client ever lets through.
constexpr qint64 kMaxPageBytes = qint64(8) << 20;

// What an element is to the page shown.
enum class Role {
    Other,     // only its text
    Dropped,   // nothing of it: what it holds is no text of the page
    Block,     // its text stands in blocks of its own
    Heading,   // h1..h6
    List,      // a bulleted list
    Numbered,  // a numbered list
    Item,      // a list's item
    Row,       // a table's row: a paragraph of its cells
    Cell,      // a table's cell: its text follows the row's, after a separator
    LineBreak, // br
    Bold,
    Italic,
    Underline,
    Link,
    Preformatted, // its white space and line breaks stay
};

struct NamedRole {
    const char* name;
    Role role;
};

// libxml2 gives HTML element names in lower case.
constexpr NamedRole kRoles[] = {
    {"p", Role::Block},
    {"div", Role::Block},
    {"br", Role::LineBreak},
    {"a", Role::Link},
    {"b", Role::Bold},
    {"strong", Role::Bold},
    {"i", Role::Italic},
    {"em", Role::Italic},
    {"u", Role::Underline},
    {"li", Role::Item},
    {"ul", Role::List},
    {"ol", Role::Numbered},
    {"menu", Role::List},
    {"dir", Role::List},
    {"tr", Role::Row},
    {"td", Role::Cell},
    {"th", Role::Cell},
    {"pre", Role::Preformatted},
    {"listing", Role::Preformatted},
    {"xmp", Role::Preformatted},
    {"head", Role::Dropped},
    {"title", Role::Dropped},
    {"script", Role::Dropped},
    {"style", Role::Dropped},
    {"template", Role::Dropped},
    {"iframe", Role::Dropped},
    {"noembed", Role::Dropped},
    {"noframes", Role::Dropped},
    {"frameset", Role::Dropped},
    {"svg", Role::Dropped},
    {"math", Role::Dropped},
    {"html", Role::Block},
    {"body", Role::Block},
    {"table", Role::Block},
    {"caption", Role::Block},
    {"blockquote", Role::Block},
    {"address", Role::Block},
    {"article", Role::Block},
    {"aside", Role::Block},
    {"center", Role::Block},
    {"details", Role::Block},
    {"dialog", Role::Block},
    {"dl", Role::Block},
    {"dt", Role::Block},
    {"dd", Role::Block},
    {"fieldset", Role::Block},
    {"figcaption", Role::Block},
    {"figure", Role::Block},
    {"footer", Role::Block},
    {"form", Role::Block},
    {"header", Role::Block},
    {"hgroup", Role::Block},
    {"hr", Role::Block},
    {"legend", Role::Block},
    {"main", Role::Block},
    {"nav", Role::Block},
    {"section", Role::Block},
    {"summary", Role::Block},
};

Role RoleOf(const char* name, int& headingLevel) {
    if (name[0] == 'h' && name[1] >= '1' && name[1] <= '6' && name[2] == '\0') {
        headingLevel = name[1] - '0';
        return Role::Heading;
    }
    for (const NamedRole& named : kRoles)
        if (std::strcmp(name, named.name) == 0)
            return named.role;
    return Role::Other;
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '"' || c == '\'';
}

bool IsCollapsedSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x2028 || c == 0x2029;
}

// Characters never shown: controls, and the non-characters a text document keeps for its own marks
// (a frame's start and end, an object's place).
bool IsDroppedCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE ||
           c == 0xFFFC;
}

class SafePageReader {
public:
    SafePageReader(const QString& html, const QUrl& base) : m_base(base) {
        // A NUL would end the parser's reading early; it stands for nothing in a page.
        QString text = html;
        text.replace(QChar(0), QChar(0xFFFD));
        // The page was decoded already: it goes to the parser in UTF-8, which the byte-order mark
        // says, and the page's own word on its encoding is not heeded.
        m_bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    }

    SafePage Read(SafePageReading* reading) {
        xmlInitParser();
        htmlParserCtxtPtr context = htmlNewParserCtxt();
        if (!context)
            return {};
        m_context = context;
        context->_private = this;
        htmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        handler.startElement = &SafePageReader::OnStart;
        handler.endElement = &SafePageReader::OnEnd;
        handler.characters = &SafePageReader::OnText;
        handler.ignorableWhitespace = &SafePageReader::OnText;
        handler.cdataBlock = &SafePageReader::OnText;
        handler.comment = &SafePageReader::OnComment;
        handler.processingInstruction = &SafePageReader::OnInstruction;
        *context->sax = handler;
        // No parse builds a tree (the handler above takes every report) and nothing is fetched.
        htmlDocPtr tree = htmlCtxtReadIO(context, &SafePageReader::ReadBytes, &SafePageReader::CloseBytes,
                                         this, nullptr, nullptr,
                                         HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                             HTML_PARSE_NOIMPLIED | HTML_PARSE_IGNORE_ENC);
        if (tree)
            xmlFreeDoc(tree);
        htmlFreeParserCtxt(context);
        m_context = nullptr;
        EndBlock();
        if (m_page.cut && !m_page.blocks.isEmpty())
            m_page.blocks.back().runs.append(
                SafeRun{QString(QChar(kWordBreak)) + QChar(0x2026), false, false, false, QUrl()});
        if (reading) {
            reading->bytesRead = m_read;
            reading->work = m_work;
            reading->deepest = m_deepest;
            reading->textChars = m_textChars;
        }
        return m_page;
    }

private:
    struct Open {
        Role role;
        int headingLevel = 0;
    };
    struct OpenList {
        bool numbered;
        int items = 0;
    };

    static SafePageReader& Of(void* context) {
        return *static_cast<SafePageReader*>(static_cast<htmlParserCtxtPtr>(context)->_private);
    }

    static int ReadBytes(void* self, char* buffer, int length) {
        auto& reader = *static_cast<SafePageReader*>(self);
        // A tag the parser has read for long without a word is cut short here, before the parser
        // reads more of its attributes, each of which it compares with each.
        if (reader.m_stopped || reader.m_separators > kMaxSeparatorsWithoutReport) {
            if (!reader.m_stopped && reader.m_read < reader.m_bytes.size())
                reader.m_page.cut = true;
            reader.m_stopped = true;
            return 0;
        }
        const qint64 left = std::min<qint64>(reader.m_bytes.size(), kMaxPageBytes) - reader.m_read;
        const int n = int(std::min<qint64>({left, qint64(length), qint64(kReadChunk)}));
        if (n <= 0) {
            if (reader.m_read < reader.m_bytes.size())
                reader.m_page.cut = true;
            return 0;
        }
        std::memcpy(buffer, reader.m_bytes.constData() + reader.m_read, size_t(n));
        for (int i = 0; i < n; ++i)
            reader.m_separators += IsSeparator(buffer[i]) ? 1 : 0;
        reader.m_read += n;
        return n;
    }
    static int CloseBytes(void*) { return 0; }

    // Separators in the bytes the parser went through since its last report: in a start tag's
    // report, the tag's own.
    qint64 SeparatorsSinceLastReport() const {
        const long at = m_context ? xmlByteConsumed(m_context) : -1;
        if (at < 0 || at > m_bytes.size())
            return 0;
        qint64 separators = 0;
        for (qint64 i = std::min<qint64>(m_reportedAt, at); i < at; ++i)
            separators += IsSeparator(m_bytes[i]) ? 1 : 0;
        return separators;
    }

    // Every report of the parser: counts its work, and stops it past its bound.
    bool Reported(qint64 extraWork = 0) {
        if (m_stopped)
            return false;
        m_separators = 0;
        if (m_context) {
            const long at = xmlByteConsumed(m_context);
            if (at > m_reportedAt)
                m_reportedAt = at;
        }
        m_work += kEventWork + m_open.size() + extraWork;
        if (m_work > kMaxParseWork) {
            Stop();
            return false;
        }
        return true;
    }

    void Stop() {
        m_page.cut = true;
        m_stopped = true;
        if (m_context)
            xmlStopParser(m_context);
    }

    static void OnStart(void* context, const xmlChar* name, const xmlChar** attributes) {
        SafePageReader& reader = Of(context);
        // The parser compared each attribute of the tag with each, those it dropped as repeated
        // too: as many as the tag has separators at most.
        const qint64 separators = reader.SeparatorsSinceLastReport();
        if (!reader.Reported(separators * separators))
            return;
        reader.Start(reinterpret_cast<const char*>(name), attributes);
    }
    static void OnEnd(void* context, const xmlChar*) {
        SafePageReader& reader = Of(context);
        if (reader.Reported())
            reader.End();
    }
    static void OnText(void* context, const xmlChar* text, int length) {
        SafePageReader& reader = Of(context);
        if (reader.Reported() && reader.m_dropped == 0)
            reader.Text(QString::fromUtf8(reinterpret_cast<const char*>(text), length));
    }
    static void OnComment(void* context, const xmlChar*) { Of(context).Reported(); }
    static void OnInstruction(void* context, const xmlChar*, const xmlChar*) { Of(context).Reported(); }

    void Start(const char* name, const xmlChar** attributes) {
        int headingLevel = 0;
        const Role role = RoleOf(name, headingLevel);
        const Open open{role, headingLevel};
        switch (open.role) {
        case Role::Dropped:
            ++m_dropped;
            break;
        case Role::Block:
        case Role::Preformatted:
        case Role::Row:
        case Role::Heading:
            EndBlock();
            break;
        case Role::List:
        case Role::Numbered:
            EndBlock();
            m_lists.append(OpenList{open.role == Role::Numbered, 0});
            break;
        case Role::Item:
            EndBlock();
            m_itemWaiting = !m_lists.isEmpty();
            break;
        case Role::Cell:
            // The cells of a row stand on its line, one after the other.
            if (m_block && !m_block->runs.isEmpty() && m_dropped == 0) {
                m_space = false;
                AppendPlain(QStringLiteral(" | "));
            }
            break;
        case Role::LineBreak:
            if (m_dropped == 0)
                LineBreak();
            break;
        case Role::Link:
            m_links.append(LinkTarget(attributes));
            break;
        default:
            break;
        }
        m_open.append(open);
        m_deepest = std::max(m_deepest, int(m_open.size()));
    }

    void End() {
        if (m_open.isEmpty())
            return;
        const Open open = m_open.takeLast();
        switch (open.role) {
        case Role::Dropped:
            --m_dropped;
            break;
        case Role::Block:
        case Role::Preformatted:
        case Role::Row:
        case Role::Heading:
        case Role::Item:
            EndBlock();
            break;
        case Role::List:
        case Role::Numbered:
            EndBlock();
            if (!m_lists.isEmpty())
                m_lists.removeLast();
            break;
        case Role::Link:
            if (!m_links.isEmpty())
                m_links.removeLast();
            break;
        default:
            break;
        }
        if (open.role == Role::Item)
            m_itemWaiting = false;
    }

    QUrl LinkTarget(const xmlChar** attributes) const {
        for (const xmlChar** a = attributes; a && *a; a += 2) {
            if (std::strcmp(reinterpret_cast<const char*>(a[0]), "href") != 0 || !a[1])
                continue;
            const QUrl link(QString::fromUtf8(reinterpret_cast<const char*>(a[1])).trimmed());
            return SafeLinkTarget(m_base.isValid() ? m_base.resolved(link) : link);
        }
        return QUrl();
    }

    int Count(Role role) const {
        int n = 0;
        for (const Open& open : m_open)
            n += open.role == role ? 1 : 0;
        return n;
    }

    // The look of the text at this point of the page.
    SafeRun Look() const {
        SafeRun run;
        for (const Open& open : m_open) {
            run.bold |= open.role == Role::Bold;
            run.italic |= open.role == Role::Italic;
            run.underline |= open.role == Role::Underline;
        }
        if (!m_links.isEmpty())
            run.link = m_links.back();
        return run;
    }

    bool Preformatted() const { return Count(Role::Preformatted) > 0; }

    // Counts characters of the kept text; false, and the page stops, past its bound.
    bool Spend(qint64 chars) {
        if (m_textChars + chars > kMaxTextChars) {
            Stop();
            return false;
        }
        m_textChars += chars;
        return true;
    }

    // The block that text goes to, begun as what the page holds at this point.
    SafeBlock* Block() {
        if (m_block)
            return m_block.get();
        if (!Spend(kLineChars))
            return nullptr;
        m_block = std::make_unique<SafeBlock>();
        m_block->listDepth = int(std::min<qsizetype>(m_lists.size(), kMaxListDepth));
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            if (m_open[i].role == Role::Heading) {
                m_block->kind = SafeBlockKind::Heading;
                m_block->headingLevel = m_open[i].headingLevel;
                break;
            }
        }
        if (m_block->kind == SafeBlockKind::Paragraph && m_itemWaiting && !m_lists.isEmpty()) {
            m_block->kind = SafeBlockKind::ListItem;
            m_block->numbered = m_lists.back().numbered;
            m_block->number = ++m_lists.back().items;
        }
        m_itemWaiting = false;
        m_space = false;
        m_wordChars = 0;
        return m_block.get();
    }

    void EndBlock() {
        if (!m_block)
            return;
        std::unique_ptr<SafeBlock> block = std::move(m_block);
        m_space = false;
        // A block ends with its last word, not with spaces or line breaks.
        while (!block->runs.isEmpty()) {
            QString& text = block->runs.back().text;
            while (!text.isEmpty() && (text.back() == QChar(' ') || text.back() == QChar(kLineBreak)))
                text.chop(1);
            if (!text.isEmpty())
                break;
            block->runs.removeLast();
        }
        if (!block->runs.isEmpty())
            m_page.blocks.append(std::move(*block));
    }

    void Append(const SafeRun& look, char32_t c) {
        SafeBlock* block = Block();
        if (!block)
            return;
        if (block->runs.isEmpty() || !block->runs.back().SameLook(look)) {
            if (!Spend(kRunChars))
                return;
            block->runs.append(look);
        }
        QString& text = block->runs.back().text;
        if (c > 0xFFFF) {
            text += QChar::highSurrogate(c);
            text += QChar::lowSurrogate(c);
        } else {
            text += QChar(char16_t(c));
        }
    }

    // A character of a word: a break may follow every kMaxWordChars of them.
    void AppendWordCharacter(const SafeRun& look, char32_t c) {
        if (m_wordChars >= kMaxWordChars) {
            if (!Spend(1))
                return;
            Append(look, kWordBreak);
            m_wordChars = 0;
        }
        if (!Spend(1))
            return;
        Append(look, c);
        ++m_wordChars;
    }

    void AppendSpace(const SafeRun& look, char32_t c) {
        if (!Spend(1))
            return;
        Append(look, c);
        m_wordChars = 0;
    }

    void AppendPlain(const QString& text) {
        for (QChar c : text) {
            if (c == QChar(' '))
                AppendSpace(SafeRun(), ' ');
            else
                AppendWordCharacter(SafeRun(), c.unicode());
        }
    }

    void LineBreak() {
        if (!Spend(kLineChars))
            return;
        Append(Look(), kLineBreak);
        m_space = false;
        m_wordChars = 0;
    }

    void Text(const QString& text) {
        const SafeRun look = Look();
        const bool preformatted = Preformatted();
        for (char32_t c : text.toUcs4()) {
            if (m_stopped)
                return;
            if (preformatted) {
                if (c == '\n' || c == 0x2028 || c == 0x2029)
                    LineBreak();
                else if (c == ' ' || c == '\t')
                    AppendSpace(look, c);
                else if (!IsDroppedCharacter(c))
                    AppendWordCharacter(look, c);
                continue;
            }
            if (IsCollapsedSpace(c)) {
                // The space keeps the look of where it stood: after a link's end it is no link.
                if (!m_space)
                    m_spaceLook = look;
                m_space = true;
                continue;
            }
            if (IsDroppedCharacter(c))
                continue;
            if (m_space && m_block && !m_block->runs.isEmpty() &&
                m_block->runs.back().text.back() != QChar(' ') &&
                m_block->runs.back().text.back() != QChar(kLineBreak))
                AppendSpace(m_spaceLook, ' ');
            m_space = false;
            if (c == kWordBreak)
                AppendSpace(look, c);
            else
                AppendWordCharacter(look, c);
        }
    }

    QUrl m_base;
    QByteArray m_bytes;
    htmlParserCtxtPtr m_context = nullptr;
    SafePage m_page;
    std::unique_ptr<SafeBlock> m_block; // the block text goes to, none between blocks
    QList<Open> m_open;
    QList<OpenList> m_lists;
    QList<QUrl> m_links;
    int m_dropped = 0;          // dropped elements open
    bool m_itemWaiting = false; // a list item began and has no block yet
    bool m_space = false;       // white space waits to become one space before the next word
    SafeRun m_spaceLook;        // the look of the text where it began
    int m_wordChars = 0;        // characters since the last place a line may break
    qint64 m_read = 0;
    qint64 m_separators = 0; // read since the parser last reported something
    qint64 m_reportedAt = 0; // the byte the parser had gone to at its last report
    qint64 m_work = 0;
    qint64 m_textChars = 0;
    int m_deepest = 0;
    bool m_stopped = false;
};
} // namespace

SafePage ReadSafePage(const QString& html, const QUrl& base, SafePageReading* reading) {
    return SafePageReader(html, base).Read(reading);
}

QUrl SafeLinkTarget(const QUrl& link) {
    if (!link.isValid())
        return QUrl();
    const QString scheme = link.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !link.host().isEmpty())
        return link;
    if (scheme == QLatin1String("mailto")) {
        const QUrl address = link.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
        // Only addresses: a character a mail program might read as the start of a query or a
        // header ends nothing here, it refuses the link.
        const QString path = address.path(QUrl::FullyDecoded);
        if (path.isEmpty())
            return QUrl();
        for (QChar c : path)
            if (c == QChar('?') || c == QChar('&') || c.unicode() < 0x20 || c.unicode() == 0x7F)
                return QUrl();
        return address;
    }
    return QUrl();
}
