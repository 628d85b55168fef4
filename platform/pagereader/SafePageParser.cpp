#include "platform/pagereader/SafePageParser.h"

#include <libxml/HTMLparser.h>

#include <QChar>

#include <algorithm>
#include <cstring>

namespace {
using namespace safe_page;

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

bool IsCollapsedSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x2028 || c == 0x2029;
}

constexpr char32_t kZeroWidthJoiner = 0x200D;

// Takes out of the page's bytes, on their way to the parser, the characters the parser would
// report one by one as not allowed in a document (controls other than the line ends and tabs, a
// form feed made a space, the two non-characters of the basic plane) and the bidirectional
// controls, which no part of a page may carry (a link's address neither). A character whose bytes
// stand at the end of what came waits for the rest of them.
class ParserBytes {
public:
    QByteArray Take(const char* data, qsizetype n, bool end) {
        m_waiting.append(data, n);
        const char* in = m_waiting.constData();
        const qsizetype size = m_waiting.size();
        QByteArray bytes(size, Qt::Uninitialized);
        char* out = bytes.data();
        qsizetype kept = 0;
        qsizetype i = 0;
        for (; i < size; ++i) {
            const uchar b = uchar(in[i]);
            if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
                if (b == '\f')
                    out[kept++] = ' ';
                continue;
            }
            if (b == 0xEF || b == 0xE2) {
                if (i + 2 >= size) {
                    if (!end)
                        break; // the character's other bytes are still to come
                } else if (b == 0xEF && uchar(in[i + 1]) == 0xBF && uchar(in[i + 2]) >= 0xBE) {
                    i += 2; // U+FFFE, U+FFFF
                    continue;
                } else if (b == 0xE2 && ((uchar(in[i + 1]) == 0x80 && uchar(in[i + 2]) >= 0xAA &&
                                          uchar(in[i + 2]) <= 0xAE) ||
                                         (uchar(in[i + 1]) == 0x81 && uchar(in[i + 2]) >= 0xA6 &&
                                          uchar(in[i + 2]) <= 0xA9))) {
                    i += 2; // U+202A..U+202E, U+2066..U+2069
                    continue;
                }
            }
            out[kept++] = char(b);
        }
        bytes.truncate(kept);
        m_waiting.remove(0, i);
        return bytes;
    }

private:
    QByteArray m_waiting;
};
} // namespace

class SafePageParser::Reading {
public:
    Reading(const QUrl& base, BlockSink sink) : m_base(base), m_sink(std::move(sink)) {
        xmlInitParser();
        htmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        handler.startElement = &Reading::OnStart;
        handler.endElement = &Reading::OnEnd;
        handler.characters = &Reading::OnText;
        handler.ignorableWhitespace = &Reading::OnText;
        handler.cdataBlock = &Reading::OnText;
        // The page was decoded already and goes to the parser in UTF-8, as it is told here; the
        // page's own word on its encoding is not heeded. No tree is built (the handler takes every
        // report) and nothing is fetched.
        m_context = htmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
        if (m_context)
            htmlCtxtUseOptions(m_context, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                              HTML_PARSE_IGNORE_ENC);
        else
            m_stopped = true;
    }
    ~Reading() {
        if (m_context)
            htmlFreeParserCtxt(m_context);
    }

    bool Feed(const char* data, qsizetype size) {
        if (m_stopped || m_finished)
            return !m_stopped;
        m_bytes += m_filter.Take(data, size, false);
        qsizetype given = 0;
        while (!m_stopped && m_bytes.size() - given >= kPieceBytes) {
            Give(m_bytes.constData() + given, kPieceBytes, false);
            given += kPieceBytes;
        }
        m_bytes.remove(0, given);
        return !m_stopped;
    }

    SafePageCut Finish() {
        if (!m_finished && !m_stopped) {
            m_bytes += m_filter.Take(nullptr, 0, true);
            Give(m_bytes.constData(), int(m_bytes.size()), true);
            m_bytes.clear();
        }
        m_finished = true;
        EndBlock();
        return m_cutBy;
    }

    int m_deepest = 0;
    qint64 m_textChars = 0;
    qint64 m_given = 0;

private:
    struct Open {
        Role role;
        int headingLevel = 0;
    };
    struct OpenList {
        bool numbered;
        int items = 0;
    };

    static Reading& Of(void* self) { return *static_cast<Reading*>(self); }

    // One piece to the parser, and what the block being read holds so far to the caller.
    void Give(const char* data, int size, bool end) {
        htmlParseChunk(m_context, data, size, end ? 1 : 0);
        m_given += size;
        if (!end)
            HandOnOpenBlock();
    }

    void Stop(SafePageCut why) {
        if (m_cutBy == SafePageCut::None)
            m_cutBy = why;
        m_stopped = true;
        if (m_context)
            xmlStopParser(m_context);
    }

    static void OnStart(void* self, const xmlChar* name, const xmlChar** attributes) {
        Reading& reading = Of(self);
        if (reading.m_stopped)
            return;
        // Each tag costs the parser a look at every element open.
        if (std::max<qint64>(reading.m_open.size(), reading.m_context->nameNr) >= kMaxDepth) {
            reading.Stop(SafePageCut::Depth);
            return;
        }
        reading.Start(reinterpret_cast<const char*>(name), attributes);
    }
    static void OnEnd(void* self, const xmlChar*) {
        Reading& reading = Of(self);
        if (!reading.m_stopped)
            reading.End();
    }
    static void OnText(void* self, const xmlChar* text, int length) {
        Reading& reading = Of(self);
        if (!reading.m_stopped && reading.m_dropped == 0)
            reading.Text(QString::fromUtf8(reinterpret_cast<const char*>(text), length));
    }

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
            if (BlockHasText() && m_dropped == 0) {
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
            const QUrl target = SafeLinkTarget(m_base.isValid() ? m_base.resolved(link) : link);
            if (target.toString(QUrl::FullyEncoded).size() > kMaxLinkBytes)
                return QUrl();
            return target;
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
            Stop(SafePageCut::Text);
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
        m_joined = 0;
        m_lastKept = 0;
        return m_block.get();
    }

    void EndBlock() {
        if (!m_block)
            return;
        std::unique_ptr<SafeBlock> block = std::move(m_block);
        m_space = false;
        // The next block's first word is a word of its own: no break goes before it.
        m_wordChars = 0;
        m_joined = 0;
        m_lastKept = 0;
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
            m_sink(*block, m_blockHandedOn);
        m_blockHandedOn = false;
    }

    void Append(const SafeRun& look, char32_t c) {
        SafeBlock* block = Block();
        if (!block)
            return;
        const SafeRun* before = !block->runs.isEmpty() ? &block->runs.back()
                                : m_blockHandedOn      ? &m_handedOn
                                                       : nullptr;
        if (!before || !before->SameLook(look)) {
            if (!Spend(kRunChars))
                return;
        }
        if (block->runs.isEmpty() || !block->runs.back().SameLook(look))
            block->runs.append(look);
        QString& text = block->runs.back().text;
        if (c > 0xFFFF) {
            text += QChar::highSurrogate(c);
            text += QChar::lowSurrogate(c);
        } else {
            text += QChar(char16_t(c));
        }
    }

    // A character of a word: a break may follow every kMaxWordChars of them, and no more than
    // kMaxCombiningRun characters that join the one before them follow one another. Invisible
    // characters of format (the breaks put in here, a soft hyphen, a mark of direction) stand
    // between them without ending the run: each lets marks after it go without a letter to carry
    // them, which costs laying out as much as marks without end.
    void AppendWordCharacter(const SafeRun& look, char32_t c) {
        const bool joins = IsCombiningCharacter(c) || m_lastKept == kZeroWidthJoiner;
        if (joins && m_joined >= kMaxCombiningRun)
            return;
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
        if (joins)
            ++m_joined;
        else if (QChar::category(c) != QChar::Other_Format)
            m_joined = 0;
        m_lastKept = c;
    }

    // A space, a tab or a place a line may break.
    void AppendSpace(const SafeRun& look, char32_t c) {
        if (!Spend(1))
            return;
        Append(look, c);
        m_wordChars = 0;
        if (c != kWordBreak)
            m_joined = 0;
        m_lastKept = c;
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
        m_joined = 0;
        m_lastKept = kLineBreak;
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
            if (m_space && BlockHasText() && LastBlockCharacter() != QChar(' ') &&
                LastBlockCharacter() != QChar(kLineBreak))
                AppendSpace(m_spaceLook, ' ');
            m_space = false;
            if (c == kWordBreak)
                AppendSpace(look, c);
            else
                AppendWordCharacter(look, c);
        }
    }

    // Hands the block being read on as far as it goes, short of the blanks at its end (which the
    // block's end drops, unless more text follows them): they stay for its next part.
    void HandOnOpenBlock() {
        if (!m_block || m_block->runs.isEmpty())
            return;
        SafeBlock part = *m_block;
        QList<SafeRun> rest;
        while (!part.runs.isEmpty()) {
            SafeRun& last = part.runs.back();
            qsizetype kept = last.text.size();
            while (kept > 0 &&
                   (last.text[kept - 1] == QChar(' ') || last.text[kept - 1] == QChar(kLineBreak)))
                --kept;
            if (kept == last.text.size())
                break;
            SafeRun blanks = last;
            blanks.text = last.text.mid(kept);
            rest.prepend(blanks);
            if (kept > 0) {
                last.text.truncate(kept);
                break;
            }
            part.runs.removeLast();
        }
        if (part.runs.isEmpty())
            return;
        m_sink(part, m_blockHandedOn);
        m_blockHandedOn = true;
        m_handedOn = part.runs.back();
        m_block->runs = rest;
    }

    // Whether the block being read holds text, handed on or not, and its last character.
    bool BlockHasText() const { return m_block && (m_blockHandedOn || !m_block->runs.isEmpty()); }
    QChar LastBlockCharacter() const {
        return !m_block->runs.isEmpty() ? m_block->runs.back().text.back() : m_handedOn.text.back();
    }

    QUrl m_base;
    BlockSink m_sink;
    htmlParserCtxtPtr m_context = nullptr;
    ParserBytes m_filter;
    QByteArray m_bytes;                 // given to the parser a piece at a time
    std::unique_ptr<SafeBlock> m_block; // the block text goes to, none between blocks
    bool m_blockHandedOn = false;       // a part of it went to the caller already
    SafeRun m_handedOn;                 // the last run of that part
    QList<Open> m_open;
    QList<OpenList> m_lists;
    QList<QUrl> m_links;
    int m_dropped = 0;          // dropped elements open
    bool m_itemWaiting = false; // a list item began and has no block yet
    bool m_space = false;       // white space waits to become one space before the next word
    SafeRun m_spaceLook;        // the look of the text where it began
    int m_wordChars = 0;        // characters since the last place a line may break
    int m_joined = 0;           // characters joining the one before them, in a row
    char32_t m_lastKept = 0;    // the character last kept in the block
    bool m_stopped = false;
    bool m_finished = false;
    SafePageCut m_cutBy = SafePageCut::None;
};

SafePageParser::SafePageParser(const QUrl& base, BlockSink sink)
    : m_reading(std::make_unique<Reading>(base, std::move(sink))) {}

SafePageParser::~SafePageParser() = default;

bool SafePageParser::Feed(const char* data, qsizetype size) {
    return m_reading->Feed(data, size);
}

SafePageCut SafePageParser::Finish() {
    return m_reading->Finish();
}

int SafePageParser::Deepest() const {
    return m_reading->m_deepest;
}

qint64 SafePageParser::TextChars() const {
    return m_reading->m_textChars;
}

qint64 SafePageParser::BytesGiven() const {
    return m_reading->m_given;
}

SafePage ReadSafePage(const QString& html, const QUrl& base, SafePageReading* reading) {
    SafePage page;
    int parts = 0;
    SafePageParser parser(base, [&](const SafeBlock& block, bool continues) {
        AppendSafeBlockPart(page, block, continues);
        ++parts;
    });
    const QByteArray bytes = html.toUtf8();
    parser.Feed(bytes.constData(), bytes.size());
    const SafePageCut cut = parser.Finish();
    if (cut != SafePageCut::None) {
        page.cut = true;
        if (!page.blocks.isEmpty())
            page.blocks.back().runs.append(SafePageCutMark());
    }
    if (reading) {
        reading->deepest = parser.Deepest();
        reading->textChars = parser.TextChars();
        reading->bytesGiven = parser.BytesGiven();
        reading->parts = parts;
        reading->cutBy = cut;
    }
    return page;
}
