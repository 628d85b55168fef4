#include "platform/SafePage.h"

#include <libxml/HTMLparser.h>

#include <QChar>

#include <algorithm>
#include <cstring>
#include <ctime>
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

bool IsCollapsedSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 0x2028 || c == 0x2029;
}

// Characters never shown: controls, the non-characters a text document keeps for its own marks
// (a frame's start and end, an object's place), and the bidirectional embeddings, overrides and
// isolates, with which a page could make its text read in another order than it stands (the
// marks of a direction, which only set that of the characters beside them, stay).
bool IsDroppedCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE ||
           c == 0xFFFC || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

constexpr char32_t kZeroWidthJoiner = 0x200D;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// The characters of an HTML name as the parser reads them; the first of an attribute's name must
// be a letter or one of the three marks.
bool IsNameCharacter(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == ':' || c == '.' || c == '-' || c == '_';
}
bool IsNameStart(char c) {
    return IsAsciiLetter(c) || c == ':' || c == '.' || c == '_';
}
// The parser reads names of at most this many characters; a longer one becomes several.
constexpr int kParserNameLength = 100;

// The page as the parser is given it: UTF-8, without the characters the parser would report one
// by one as not allowed in a document (controls other than the line ends and tabs, a form feed
// made a space, the two non-characters of the basic plane) and without the bidirectional
// controls, which no part of a page may carry (a link's address neither).
QByteArray ParserBytes(QStringView html) {
    QByteArray bytes = html.toUtf8();
    char* out = bytes.data();
    const char* in = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const uchar b = uchar(in[i]);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
            if (b == '\f')
                out[kept++] = ' ';
            continue;
        }
        if (b == 0xEF && i + 2 < n && uchar(in[i + 1]) == 0xBF && uchar(in[i + 2]) >= 0xBE) {
            i += 2; // U+FFFE, U+FFFF
            continue;
        }
        if (b == 0xE2 && i + 2 < n &&
            ((uchar(in[i + 1]) == 0x80 && uchar(in[i + 2]) >= 0xAA && uchar(in[i + 2]) <= 0xAE) ||
             (uchar(in[i + 1]) == 0x81 && uchar(in[i + 2]) >= 0xA6 && uchar(in[i + 2]) <= 0xA9))) {
            i += 2; // U+202A..U+202E, U+2066..U+2069
            continue;
        }
        out[kept++] = char(b);
    }
    bytes.truncate(kept);
    return bytes;
}

// What the parser holds back unread, from where it stopped to the end of what it was given: it
// reads a construct (a tag, a comment, a stretch of text up to the next tag) only once it has its
// end, all of it at once (and where it cannot tell a tag's end for quotes, what follows too).
// Read as the parser reads tags, this counts what costs it most: tags (each a look at the elements
// open), attributes (each compared with every one before it), references (each looked up, and
// most reported as an error) and the bytes; of a comment, which holds no tag or reference, only
// the bytes. Where the reading here and the parser's might part, this one counts more.
class UnreadPart {
public:
    int tags = 0;
    int attributes = 0;
    int references = 0;
    qint64 bytes = 0;

    void Restart() { *this = UnreadPart(); }

    void Scan(const char* data, qint64 n) {
        for (qint64 i = 0; i < n; ++i)
            Step(data[i]);
    }

private:
    enum class State {
        Text,          // text, or anything else that is no tag
        Open,          // "<"
        Bang,          // "<!"
        BangDash,      // "<!-"
        Comment,       // "<!--"
        CommentDash,   // "-" in a comment
        CommentDashes, // "--" in a comment
        TagName,       // a start tag's name
        BeforeName,    // before an attribute
        Name,          // an attribute's name
        AfterName,
        AfterEquals,
        Quoted,   // a quoted value, up to m_quote
        Unquoted, // an unquoted value
        Bogus,    // what the parser skips up to a blank or the tag's end
    };

    void Attribute() {
        ++attributes;
        m_nameLength = 0;
    }

    // One more character of a name; a name longer than the parser reads is several.
    void NameCharacter() {
        if (++m_nameLength % kParserNameLength == 0)
            ++attributes;
    }

    void Step(char c) {
        ++bytes;
        switch (m_state) {
        case State::Comment:
            if (c == '-')
                m_state = State::CommentDash;
            return;
        case State::CommentDash:
            m_state = c == '-' ? State::CommentDashes : State::Comment;
            return;
        case State::CommentDashes:
            m_state = c == '>' ? State::Text : c == '-' ? State::CommentDashes : State::Comment;
            return;
        default:
            break;
        }
        if (c == '&')
            ++references;
        switch (m_state) {
        case State::Text:
            if (c == '<')
                m_state = State::Open;
            break;
        case State::Open:
            // Each tag, an end tag too, costs the parser a look at the elements open.
            if (c == '!') {
                m_state = State::Bang;
            } else if (c == '/') {
                ++tags;
                m_state = State::Text;
            } else if (IsAsciiLetter(c)) {
                ++tags;
                m_nameLength = 1;
                m_state = State::TagName;
            } else if (c != '<') {
                m_state = State::Text;
            }
            break;
        case State::Bang:
            m_state = c == '-' ? State::BangDash : State::Text;
            break;
        case State::BangDash:
            m_state = c == '-' ? State::Comment : State::Text;
            break;
        case State::Comment:
        case State::CommentDash:
        case State::CommentDashes:
            break;
        case State::TagName:
            if (IsNameCharacter(c))
                NameCharacter();
            else if (IsBlank(c))
                m_state = State::BeforeName;
            else if (c == '>')
                m_state = State::Text;
            else
                Bogus();
            break;
        case State::BeforeName:
            if (IsBlank(c))
                break;
            if (c == '>')
                m_state = State::Text;
            else if (IsNameStart(c))
                Name();
            else
                Bogus();
            break;
        case State::Name:
            if (IsNameCharacter(c))
                NameCharacter();
            else if (IsBlank(c))
                m_state = State::AfterName;
            else if (c == '=' && m_nameLength < kParserNameLength)
                m_state = State::AfterEquals;
            else if (c == '>')
                m_state = State::Text;
            else
                Bogus();
            break;
        case State::AfterName:
            if (IsBlank(c))
                break;
            if (c == '=' && m_nameLength < kParserNameLength)
                m_state = State::AfterEquals;
            else if (c == '>')
                m_state = State::Text;
            else if (IsNameStart(c))
                Name();
            else
                Bogus();
            break;
        case State::AfterEquals:
            if (IsBlank(c))
                break;
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_state = State::Quoted;
            } else {
                m_state = c == '>' ? State::Text : State::Unquoted;
            }
            break;
        case State::Quoted:
            // The next attribute may follow the closing quote without a blank.
            if (c == m_quote)
                m_state = State::BeforeName;
            break;
        case State::Unquoted:
        case State::Bogus:
            if (IsBlank(c))
                m_state = State::BeforeName;
            else if (c == '>')
                m_state = State::Text;
            break;
        }
    }

    void Name() {
        Attribute();
        m_nameLength = 1;
        m_state = State::Name;
    }
    void Bogus() {
        Attribute();
        m_state = State::Bogus;
    }

    State m_state = State::Text;
    char m_quote = 0;
    int m_nameLength = 0;
};

class SafePageReader {
public:
    SafePageReader(const QString& html, const QUrl& base) : m_html(html), m_base(base) {}

    SafePage Read(SafePageReading* reading, const SafePageBudget& budget) {
        xmlInitParser();
        htmlSAXHandler handler;
        std::memset(&handler, 0, sizeof handler);
        handler.startElement = &SafePageReader::OnStart;
        handler.endElement = &SafePageReader::OnEnd;
        handler.characters = &SafePageReader::OnText;
        handler.ignorableWhitespace = &SafePageReader::OnText;
        handler.cdataBlock = &SafePageReader::OnText;
        handler.comment = &SafePageReader::OnComment;
        handler.processingInstruction = &SafePageReader::OnInstruction;
        // The page was decoded already and goes to the parser in UTF-8, as it is told here; the
        // page's own word on its encoding is not heeded. No tree is built (the handler takes every
        // report) and nothing is fetched.
        m_context = htmlCreatePushParserCtxt(&handler, this, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
        if (!m_context)
            return {};
        htmlCtxtUseOptions(m_context, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                          HTML_PARSE_IGNORE_ENC);
        const std::function<std::chrono::nanoseconds()> clock = budget.clock ? budget.clock : &ThreadCpuTime;
        const std::chrono::nanoseconds start = clock();
        while (!m_stopped) {
            if (m_bytes.size() - m_given < kPieceBytes)
                Convert();
            const qint64 ready = std::min<qint64>(m_bytes.size(), kMaxPageBytes) - m_given;
            const bool more = m_converted < m_html.size() && m_bytes.size() < kMaxPageBytes;
            if (ready <= 0 && !more) {
                Finish();
                if (m_converted < m_html.size() || m_bytes.size() > kMaxPageBytes)
                    Cut(SafePageCut::Size);
                break;
            }
            if (clock() - start > budget.limit) {
                Stop(SafePageCut::Time);
                break;
            }
            // A piece is whole unless the page ends.
            if (ready < kPieceBytes && more)
                continue;
            const int n = int(std::min<qint64>(kPieceBytes, ready));
            htmlParseChunk(m_context, m_bytes.constData() + m_given, n, 0);
            m_given += n;
            ++m_pieces;
            if (!m_stopped && UnreadTooCostly()) {
                // What was given is read to its end, which costs no more than the bounds allow,
                // and the page ends there.
                Finish();
                Cut(SafePageCut::Unread);
                m_stopped = true;
            }
        }
        const std::chrono::nanoseconds spent = clock() - start;
        htmlFreeParserCtxt(m_context);
        m_context = nullptr;
        EndBlock();
        if (m_page.cut && !m_page.blocks.isEmpty())
            m_page.blocks.back().runs.append(
                SafeRun{QString(QChar(kWordBreak)) + QChar(0x2026), false, false, false, QUrl()});
        if (reading) {
            reading->bytesRead = m_given;
            reading->pieces = m_pieces;
            reading->work = m_work;
            reading->deepest = m_deepest;
            reading->textChars = m_textChars;
            reading->time = spent;
            reading->cutBy = m_cutBy;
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

    static SafePageReader& Of(void* self) { return *static_cast<SafePageReader*>(self); }

    // The page's characters become the parser's bytes a piece at a time, before they are given,
    // so that the budget bounds that work too.
    void Convert() {
        qsizetype n = std::min<qsizetype>(kPieceBytes, m_html.size() - m_converted);
        // A character of two halves is converted whole.
        if (n > 1 && m_converted + n < m_html.size() && m_html[m_converted + n - 1].isHighSurrogate())
            --n;
        m_bytes += ParserBytes(QStringView(m_html).mid(m_converted, n));
        m_converted += n;
    }

    // The parser reads what it holds back, as the page's end.
    void Finish() {
        if (!m_stopped)
            htmlParseChunk(m_context, nullptr, 0, 1);
    }

    // Scans what the parser holds back since the last piece: from where it stopped reading, anew
    // when it read on, else only the piece just given. True past a bound.
    bool UnreadTooCostly() {
        const long at = xmlByteConsumed(m_context);
        if (at >= 0 && at <= m_given && at != m_unreadFrom) {
            m_unreadFrom = at;
            m_scanned = at;
            m_unread.Restart();
        }
        m_unread.Scan(m_bytes.constData() + m_scanned, m_given - m_scanned);
        m_scanned = m_given;
        return m_unread.tags > kMaxUnreadTags || m_unread.attributes > kMaxUnreadAttributes ||
               m_unread.references > kMaxUnreadReferences || m_unread.bytes > kMaxUnreadBytes;
    }

    // Every report of the parser: counts its work, and stops it past its bound.
    bool Reported(qint64 extraWork = 0) {
        if (m_stopped)
            return false;
        m_work += kEventWork + m_open.size() + extraWork;
        if (m_work > kMaxParseWork) {
            Stop(SafePageCut::Work);
            return false;
        }
        return true;
    }

    void Cut(SafePageCut why) {
        m_page.cut = true;
        if (m_cutBy == SafePageCut::None)
            m_cutBy = why;
    }

    void Stop(SafePageCut why) {
        Cut(why);
        m_stopped = true;
        if (m_context)
            xmlStopParser(m_context);
    }

    static void OnStart(void* self, const xmlChar* name, const xmlChar** attributes) {
        SafePageReader& reader = Of(self);
        // The parser compared each attribute of the tag with each.
        qint64 pairs = 0;
        for (const xmlChar** a = attributes; a && *a; a += 2)
            ++pairs;
        if (!reader.Reported(pairs * pairs))
            return;
        // Each tag costs the parser a look at every element open.
        if (std::max<qint64>(reader.m_open.size(), reader.m_context->nameNr) >= kMaxDepth) {
            reader.Stop(SafePageCut::Depth);
            return;
        }
        reader.Start(reinterpret_cast<const char*>(name), attributes);
    }
    static void OnEnd(void* self, const xmlChar*) {
        SafePageReader& reader = Of(self);
        if (reader.Reported())
            reader.End();
    }
    static void OnText(void* self, const xmlChar* text, int length) {
        SafePageReader& reader = Of(self);
        if (reader.Reported() && reader.m_dropped == 0)
            reader.Text(QString::fromUtf8(reinterpret_cast<const char*>(text), length));
    }
    static void OnComment(void* self, const xmlChar*) { Of(self).Reported(); }
    static void OnInstruction(void* self, const xmlChar*, const xmlChar*) { Of(self).Reported(); }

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

    const QString& m_html;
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
    int m_joined = 0;           // characters joining the one before them, in a row
    char32_t m_lastKept = 0;    // the character last kept in the block
    qsizetype m_converted = 0;  // characters of the page made bytes for the parser
    qint64 m_given = 0;         // bytes given to the parser
    int m_pieces = 0;
    qint64 m_unreadFrom = 0; // where the parser stopped reading at the last piece
    qint64 m_scanned = 0;    // what of the bytes given after it was scanned
    UnreadPart m_unread;
    qint64 m_work = 0;
    qint64 m_textChars = 0;
    int m_deepest = 0;
    bool m_stopped = false;
    SafePageCut m_cutBy = SafePageCut::None;
};
} // namespace

std::chrono::nanoseconds ThreadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

SafePage ReadSafePage(const QString& html, const QUrl& base, SafePageReading* reading,
                      const SafePageBudget& budget) {
    return SafePageReader(html, base).Read(reading, budget);
}

bool IsCombiningCharacter(char32_t c) {
    if (c < 0x300)
        return false;
    if (QChar::isMark(c) || QChar::combiningClass(c) != 0)
        return true;
    return c == 0x200C || c == kZeroWidthJoiner || (c >= 0x1100 && c <= 0x11FF) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF) || c == 0xFF9E || c == 0xFF9F ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) || (c >= 0x0600 && c <= 0x0605) ||
           c == 0x06DD || c == 0x070F || c == 0x0890 || c == 0x0891 || c == 0x08E2 || c == 0x110BD ||
           c == 0x110CD;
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
