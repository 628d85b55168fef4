/*
 * Turns safe blocks into binary records and back. A record is a kind byte, a little-endian 32-bit
 * payload length and the payload; blocks or parts of blocks come in order and one end record
 * closes the stream. The reading side collects bytes until a record is whole, checks every field
 * and character against the bounds in safe_page, and only then hands the block to the sink. Its
 * counters for text, words and joined characters live across calls, so splitting a block into
 * parts does not get it past a bound. The first malformed record stops the reader for good.
 */
#include "platform/SafePageStream.h"

#include <QtEndian>

#include <cstring>

namespace {
using namespace safe_page;

// These values, like the look bits below, stand in the stream as they are, so the writing and the
// reading side must change together.
enum RecordKind : char { kBlockRecord = 1, kBlockPartRecord = 2, kEndRecord = 3 };
enum LookBits : uchar { kBold = 1, kItalic = 2, kUnderline = 4 };
constexpr int kRecordHead = 5; // its kind and length

void AppendNumber(QByteArray& out, quint32 n) {
    char bytes[4];
    qToLittleEndian<quint32>(n, bytes);
    out.append(bytes, 4);
}

// An end record, with its payload of one byte, comes out as six bytes: 3, then 1 0 0 0 for the
// length, then the cut.
QByteArray Record(char kind, const QByteArray& payload) {
    QByteArray record;
    record.reserve(kRecordHead + payload.size());
    record += kind;
    AppendNumber(record, quint32(payload.size()));
    record += payload;
    return record;
}

// Reads a record's fields in order; once one is missing, every later read fails too.
class Fields {
public:
    // Holds a view, so the payload must stay in place while the fields are read.
    explicit Fields(QByteArrayView bytes) : m_bytes(bytes) {}

    bool Byte(uchar& value) {
        if (!Have(1))
            return false;
        value = uchar(m_bytes[m_at++]);
        return true;
    }
    bool Number(quint32& value) {
        if (!Have(4))
            return false;
        value = qFromLittleEndian<quint32>(m_bytes.data() + m_at);
        m_at += 4;
        return true;
    }
    // The length counts UTF-16 units. It is widened before doubling, so a count near the 32-bit
    // limit cannot wrap, and it is checked before the resize, so a false count allocates nothing.
    bool Text(QString& text) {
        quint32 units = 0;
        if (!Number(units) || !Have(qint64(units) * 2))
            return false;
        text.resize(qsizetype(units));
        qFromLittleEndian<char16_t>(m_bytes.data() + m_at, units, text.data());
        m_at += qsizetype(units) * 2;
        return true;
    }
    // Gives a view into the payload rather than a copy; it is good only as long as the payload is.
    bool Bytes(QByteArrayView& bytes) {
        quint32 n = 0;
        if (!Number(n) || !Have(n))
            return false;
        bytes = m_bytes.sliced(m_at, qsizetype(n));
        m_at += qsizetype(n);
        return true;
    }
    // False after a failed read too, so one call at the end proves that every field was there and
    // nothing is left over.
    bool AtEnd() const { return m_ok && m_at == m_bytes.size(); }

private:
    bool Have(qint64 n) {
        m_ok = m_ok && n <= m_bytes.size() - m_at;
        return m_ok;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};
} // namespace

QByteArray SafePageRequestHead(const QUrl& base) {
    QByteArray head = base.toString(QUrl::FullyEncoded).toUtf8();
    // An address that does not fit is no base: the page's relative links then lead nowhere.
    if (head.size() >= kMaxBaseBytes || head.contains('\n'))
        head.clear();
    // The line feed ends the head, which is why an address containing one is dropped above; the >=
    // there leaves room for this byte within kMaxBaseBytes.
    return head + '\n';
}

// Twelve fixed bytes, then for each run a look byte, the counted text and the counted link. A
// paragraph of one plain run "Hi" takes 12 + 1 + 4 + 4 + 4 = 25 bytes of payload, 30 with the
// head. ReadRecord takes the fields in this same order.
QByteArray SafeBlockRecord(const SafeBlock& block, bool continues) {
    QByteArray payload;
    payload += char(block.kind);
    payload += char(block.headingLevel);
    payload += char(block.listDepth);
    payload += char(block.numbered ? 1 : 0);
    AppendNumber(payload, quint32(block.number));
    AppendNumber(payload, quint32(block.runs.size()));
    for (const SafeRun& run : block.runs) {
        payload +=
            char((run.bold ? kBold : 0) | (run.italic ? kItalic : 0) | (run.underline ? kUnderline : 0));
        AppendNumber(payload, quint32(run.text.size()));
        const qsizetype at = payload.size();
        payload.resize(at + run.text.size() * 2);
        qToLittleEndian<char16_t>(run.text.constData(), run.text.size(), payload.data() + at);
        const QByteArray link =
            run.link.isValid() ? run.link.toString(QUrl::FullyEncoded).toUtf8() : QByteArray();
        // A length of zero stands for a run without a link.
        AppendNumber(payload, quint32(link.size()));
        payload += link;
    }
    return Record(continues ? kBlockPartRecord : kBlockRecord, payload);
}

QByteArray SafePageEndRecord(SafePageCut cut) {
    return Record(kEndRecord, QByteArray(1, char(cut)));
}

// The bytes may be split anywhere, even inside a record's head. Blocks that passed before a
// malformed record have already gone to the sink when this returns false. The sink must not call
// Read again, as the payload being read is a view into m_waiting.
bool SafePageStreamReader::Read(QByteArrayView bytes, const BlockSink& sink) {
    if (m_malformed)
        return false;
    m_waiting.append(bytes.data(), bytes.size());
    qsizetype at = 0;
    while (!m_malformed) {
        const qsizetype left = m_waiting.size() - at;
        if (left > 0 && m_ended) {
            m_malformed = true; // nothing follows the end
            break;
        }
        if (left < kRecordHead)
            break;
        const char kind = m_waiting[at];
        const quint32 length = qFromLittleEndian<quint32>(m_waiting.constData() + at + 1);
        // Judged from the head alone, so an oversized record is refused before its payload is
        // collected.
        if (length > kMaxRecordBytes) {
            m_malformed = true;
            break;
        }
        if (left - kRecordHead < qsizetype(length))
            break;
        if (!ReadRecord(kind, QByteArrayView(m_waiting).sliced(at + kRecordHead, qsizetype(length)), sink))
            m_malformed = true;
        at += kRecordHead + qsizetype(length);
    }
    // Whole records are taken off together after the loop; an incomplete one stays for the next
    // call.
    m_waiting.remove(0, at);
    if (m_malformed)
        m_waiting.clear();
    return !m_malformed;
}

bool SafePageStreamReader::ReadRecord(char kind, QByteArrayView payload, const BlockSink& sink) {
    Fields fields(payload);
    if (kind == kEndRecord) {
        uchar cut = 0;
        if (!fields.Byte(cut) || !fields.AtEnd() || cut > uchar(SafePageCut::Depth))
            return false;
        m_ended = true;
        m_endCut = SafePageCut(cut);
        return true;
    }
    if (kind != kBlockRecord && kind != kBlockPartRecord)
        return false;
    const bool continues = kind == kBlockPartRecord;
    uchar blockKind = 0, level = 0, depth = 0, numbered = 0;
    quint32 number = 0, runs = 0;
    if (!fields.Byte(blockKind) || !fields.Byte(level) || !fields.Byte(depth) || !fields.Byte(numbered) ||
        !fields.Number(number) || !fields.Number(runs))
        return false;
    // The limit on the number also keeps it well inside an int for the cast below.
    if (blockKind > uchar(SafeBlockKind::ListItem) || depth > kMaxListDepth || numbered > 1 ||
        number > 0xFFFFFF || runs == 0)
        return false;
    SafeBlock block;
    block.kind = SafeBlockKind(blockKind);
    block.headingLevel = level;
    block.listDepth = depth;
    block.numbered = numbered != 0;
    block.number = int(number);
    const bool heading = block.kind == SafeBlockKind::Heading;
    const bool item = block.kind == SafeBlockKind::ListItem;
    // A list item needs a depth and a number from 1 even when it is not numbered; a paragraph may
    // have a depth, standing inside an item, but no number.
    if ((heading ? (level < 1 || level > 6) : level != 0) ||
        (item ? (depth < 1 || number < 1) : (numbered || number)))
        return false;
    if (continues) {
        if (!m_blockOpen || !block.SamePlace(m_open))
            return false;
    } else {
        // A new block starts its words and joins afresh, while m_textChars runs on over the whole
        // page.
        m_blockOpen = true;
        m_open = block;
        m_textChars += kLineChars;
        m_wordChars = 0;
        m_joined = 0;
        m_lastCharacter = 0;
        m_lastLook = SafeRun();
    }
    for (quint32 i = 0; i < runs; ++i) {
        SafeRun run;
        uchar look = 0;
        QByteArrayView link;
        if (!fields.Byte(look) || look > (kBold | kItalic | kUnderline) || !fields.Text(run.text) ||
            run.text.isEmpty() || !fields.Bytes(link) || link.size() > kMaxLinkBytes)
            return false;
        run.bold = look & kBold;
        run.italic = look & kItalic;
        run.underline = look & kUnderline;
        if (!link.isEmpty()) {
            // Runs of one link often follow one another, so an address equal to the last accepted
            // one is not parsed again.
            if (link != QByteArrayView(m_lastLinkBytes)) {
                const QUrl url(QString::fromUtf8(link), QUrl::StrictMode);
                // The address must come back from SafeLinkTarget byte for byte. A mail address
                // with a query comes back shorter and an ftp address comes back empty, so both are
                // refused.
                if (!url.isValid() || SafeLinkTarget(url).toString(QUrl::FullyEncoded).toUtf8() != link)
                    return false;
                m_lastLinkBytes = link.toByteArray();
                m_lastLink = url;
            }
            run.link = m_lastLink;
        }
        // A change of look costs what the reader counted for it.
        const SafeRun* before = i > 0 ? &block.runs.back() : continues ? &m_lastLook : nullptr;
        // The first run of a new block has nothing before it and is charged; the first run of a
        // further part is compared with the look kept from the part before. A new block with one
        // run of five letters costs 32 + 8 + 5 = 45.
        if (!before || !run.SameLook(*before))
            m_textChars += kRunChars;
        if (!CheckText(run.text))
            return false;
        block.runs.append(run);
    }
    if (!fields.AtEnd() || m_textChars > kMaxTextChars)
        return false;
    // Only the look is needed to compare with the next part's first run, so the text is let go.
    m_lastLook = block.runs.back();
    m_lastLook.text.clear();
    sink(block, continues);
    return true;
}

// The text as the reader keeps it: every character one that is shown, no word longer than
// kMaxWordChars, no more than kMaxCombiningRun characters joining the one before them in a row, as
// the reader counts them (a space or a line break ends a run; a character of format in between
// does not), and the characters counted against kMaxTextChars.
bool SafePageStreamReader::CheckText(const QString& text) {
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = units[i];
        // Half a pair is refused, also when its other half begins the next run.
        if (QChar::isSurrogate(c)) {
            if (!QChar::isHighSurrogate(c) || i + 1 >= n || !QChar::isLowSurrogate(units[i + 1]))
                return false;
            c = QChar::surrogateToUcs4(char16_t(c), units[++i]);
        }
        if (c == ' ' || c == '\t' || c == kLineBreak) {
            m_textChars += c == kLineBreak ? kLineChars : 1;
            m_wordChars = 0;
            m_joined = 0;
            m_lastCharacter = c;
            continue;
        }
        // 0x2029 separates paragraphs, and would split the block when its text is put into a
        // document.
        if (IsDroppedCharacter(c) || c == 0x2029)
            return false;
        ++m_textChars;
        // Starts the word count again but leaves m_joined alone, so a break does not let a longer
        // row of marks through.
        if (c == kWordBreak) {
            m_wordChars = 0;
            m_lastCharacter = c;
            continue;
        }
        if (++m_wordChars > kMaxWordChars)
            return false;
        // Whatever follows a zero width joiner counts as joined: three emoji linked by two joiners
        // bring m_joined to 4.
        if (IsCombiningCharacter(c) || m_lastCharacter == 0x200D) {
            if (++m_joined > kMaxCombiningRun)
                return false;
        } else if (QChar::category(c) != QChar::Other_Format) {
            m_joined = 0;
        }
        m_lastCharacter = c;
    }
    return true;
}
