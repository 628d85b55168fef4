#include "document/TileRecord.h"

#include "document/SketchRecord.h"
#include "document/StreamRecords.h"
#include "services/TextHelpers.h"
#include "wall/SketchArea.h"
#include "wall/Tile.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <initializer_list>

namespace {

bool InsideGrid(int32_t start, int32_t span) {
    return start >= 0 && span >= 1 && start < kMaxTileGrid && span <= kMaxTileGrid - start;
}

} // namespace

QString AppendTag(const QString& text, const QString& tag, const QString& value) {
    return text + u'<' + tag + u'>' + value + QStringLiteral("</") + tag + u'>';
}

namespace {

// Finds element tag in text: the first opening tag, then the first closing tag at or after it.
// False (text unchanged) when there is no such element; else the value's place and the
// element's end.
bool FindTag(QStringView text, QStringView tag, qsizetype& start, qsizetype& valueStart, qsizetype& end,
             qsizetype& elementEnd) {
    // "<" tag ">" and "</" tag ">", without making either.
    const qsizetype n = text.size();
    const qsizetype t = tag.size();
    start = -1;
    for (qsizetype i = text.indexOf(u'<'); i >= 0 && i + t + 2 <= n; i = text.indexOf(u'<', i + 1)) {
        if (text.mid(i + 1, t) == tag && text[i + 1 + t] == u'>') {
            start = i;
            break;
        }
    }
    if (start < 0)
        return false;
    end = -1;
    for (qsizetype i = text.indexOf(u'<', start); i >= 0 && i + t + 3 <= n; i = text.indexOf(u'<', i + 1)) {
        if (text[i + 1] == u'/' && text.mid(i + 2, t) == tag && text[i + 2 + t] == u'>') {
            end = i;
            break;
        }
    }
    if (end < 0)
        return false;
    valueStart = start + t + 2;
    // A closing tag inside the opening one ("<pb</pb>>") gives no element.
    if (end < valueStart)
        return false;
    elementEnd = end + t + 3;
    return true;
}

// Extracts a number element the way StringToInt reads its text; the element is removed.
int32_t ExtractNumberTag(QString& text, QStringView tag) {
    qsizetype start, valueStart, end, elementEnd;
    if (!FindTag(text, tag, start, valueStart, end, elementEnd))
        return 0;
    const QStringView value = QStringView(text).mid(valueStart, end - valueStart);
    int32_t number;
    if (value.size() == 1 && value[0] >= u'0' && value[0] <= u'9')
        number = value[0].unicode() - u'0';
    else
        number = StringToInt(value.toString());
    text.remove(start, elementEnd - start);
    return number;
}

// Reads an optional '-' and 1 to 9 digits at text[i], moving i past them.
bool ReadPlainNumber(QStringView text, qsizetype& i, int32_t& number) {
    const bool negative = i < text.size() && text[i] == u'-';
    qsizetype j = negative ? i + 1 : i;
    int32_t value = 0;
    const qsizetype first = j;
    while (j < text.size() && j - first < 9 && text[j] >= u'0' && text[j] <= u'9')
        value = value * 10 + (text[j++].unicode() - u'0');
    if (j == first)
        return false;
    number = negative ? -value : value;
    i = j;
    return true;
}

bool SkipLiteral(QStringView text, qsizetype& i, QStringView literal) {
    if (text.mid(i, literal.size()) != literal)
        return false;
    i += literal.size();
    return true;
}

// The cover text of most tiles is the markup alone, as the writer makes it:
// "<pb>N</pb><vb>N</vb><lk>link</lk>" with a link without '<'. For such a text, the element
// extraction below gives these numbers and link and leaves nothing; this finds them without
// changing or copying the text. False for any other text.
bool ReadMarkupOnly(QStringView text, int32_t& number, int32_t& noNumber, QStringView& link) {
    qsizetype i = 0;
    if (!SkipLiteral(text, i, u"<pb>") || !ReadPlainNumber(text, i, number) ||
        !SkipLiteral(text, i, u"</pb><vb>") || !ReadPlainNumber(text, i, noNumber) ||
        !SkipLiteral(text, i, u"</vb><lk>"))
        return false;
    const qsizetype linkStart = i;
    const qsizetype close = text.indexOf(u'<', i);
    if (close < 0 || text.mid(close) != u"</lk>")
        return false;
    link = text.mid(linkStart, close - linkStart);
    return true;
}

} // namespace

QString ExtractTag(QString& text, const QString& tag) {
    qsizetype start, valueStart, end, elementEnd;
    if (!FindTag(text, tag, start, valueStart, end, elementEnd))
        return QString();
    const QString value = text.mid(valueStart, end - valueStart);
    text.remove(start, elementEnd - start);
    return value;
}

namespace {
void AppendNumber(QString& text, int32_t n) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    text += QLatin1StringView(digits, end - digits);
}
} // namespace

namespace {
// A layer that was never made is stored as the empty layer it stands for.
const CSketchArea& LayerOrEmpty(const std::unique_ptr<CSketchArea>& layer) {
    static const CSketchArea empty;
    return layer ? *layer : empty;
}
} // namespace

void WriteTile(CArchive& ar, const tile& t) {
    // The cover text with its markup, made in one piece: the same text as AppendTag gives.
    QString cover;
    cover.reserve(t.m_coverText.size() + t.m_link.size() + 64);
    cover += t.m_coverText;
    cover += u"<pb>";
    AppendNumber(cover, t.m_number);
    cover += u"</pb><vb>";
    AppendNumber(cover, t.m_noNumber);
    cover += u"</vb><lk>";
    cover += t.m_link;
    cover += u"</lk>";

    ar.WriteBool(t.m_shown != 0);
    ar.WriteBool(t.m_marked != 0);
    ar.WriteBool(t.m_locked != 0);
    ar.WriteInt(t.m_value);
    ar.WriteString(t.m_faceText);
    ar.WriteString(t.m_markedText);
    ar.WriteInt(t.m_column);
    ar.WriteInt(t.m_row);
    ar.WriteInt(t.m_columnSpan);
    ar.WriteInt(t.m_rowSpan);
    ar.WriteByte(t.m_group);
    ar.WriteByte(t.m_markSound);
    ar.WriteByte(t.m_showSound);
    ar.WriteByte(t.m_clickSound);
    ar.WriteInt(t.m_code);
    ar.WriteString(cover);
    WritePictureRef(ar, t.m_coverPicture);
    WritePictureRef(ar, t.m_facePicture);
    WritePictureRef(ar, t.m_markedPicture);
    WriteSketchLayer(ar, LayerOrEmpty(t.m_faceLayer));
    WriteSketchLayer(ar, LayerOrEmpty(t.m_markedLayer));
    WriteSketchLayer(ar, LayerOrEmpty(t.m_coverLayer));
    ar.WriteByte(t.m_faceAlign);
    ar.WriteByte(t.m_markedAlign);
    ar.WriteInt(t.m_faceBold);
    ar.WriteInt(t.m_markedBold);
    ar.WriteInt(t.m_faceItalic);
    ar.WriteInt(t.m_markedItalic);
    ar.WriteInt(t.m_faceFlag3);
    ar.WriteInt(t.m_markedFlag3);
    for (const CColour* c : {&t.m_faceFill, &t.m_markedFill, &t.m_faceOutline, &t.m_markedOutline,
                             &t.m_faceTextColour, &t.m_markedTextColour})
        WriteColour(ar, *c);
    ar.WriteByte(t.m_faceEdge);
    ar.WriteByte(t.m_markedEdge);
    ar.WriteByte(t.m_border);
    ar.WriteByte(t.m_shape);
    ar.WriteString(t.m_fontName);
    ar.WriteInt(t.m_fontSize);
    ar.WriteInt(t.m_reserved);
    ar.WriteInt(t.m_sharedStyle);
    ar.WriteInt(t.m_sharedPicture);
    ar.WriteInt(t.m_sharedDrawing);
    ar.WriteByte(t.m_faceTextBand);
    ar.WriteByte(t.m_markedTextBand);
}

void ReadTile(CArchive& ar, tile& t, const QString& folder) {
    ReadTile(ar, t, folder, nullptr);
}

namespace {
bool SameRgb(const CColour& a, const CColour& b) {
    return a.GetRed() == b.GetRed() && a.GetGreen() == b.GetGreen() && a.GetBlue() == b.GetBlue();
}
} // namespace

void ReadTile(CArchive& ar, tile& t, const QString& folder, const tile* previous) {
    t.m_shown = ar.ReadBool() ? 1 : 0;
    t.m_marked = ar.ReadBool() ? 1 : 0;
    t.m_locked = ar.ReadBool() ? 1 : 0;
    t.m_value = ar.ReadInt();
    t.m_faceText = ar.ReadString();
    t.m_markedText = ar.ReadString();
    const int32_t column = ar.ReadInt();
    const int32_t row = ar.ReadInt();
    const int32_t columnSpan = ar.ReadInt();
    const int32_t rowSpan = ar.ReadInt();
    if (ar.Failed())
        return;
    // Every cell of the tile must exist on the largest grid: the chip cells and the letter tables
    // are indexed by them.
    if (!InsideGrid(column, columnSpan) || !InsideGrid(row, rowSpan)) {
        ar.Fail(kArchiveGeneric);
        return;
    }
    t.m_column = column;
    t.m_row = row;
    t.m_columnSpan = columnSpan;
    t.m_rowSpan = rowSpan;
    t.m_group = ar.ReadByte();
    t.m_markSound = ar.ReadByte();
    t.m_showSound = ar.ReadByte();
    t.m_clickSound = ar.ReadByte();
    t.m_code = ar.ReadInt();
    QString cover = ar.ReadString();
    ReadNewPictureRef(ar, t.m_coverPicture, folder);
    ReadNewPictureRef(ar, t.m_facePicture, folder);
    ReadNewPictureRef(ar, t.m_markedPicture, folder);
    ReadSketchLayerIfAny(ar, t.m_faceLayer, folder);
    if (ar.Failed())
        return;
    ReadSketchLayerIfAny(ar, t.m_markedLayer, folder);
    if (ar.Failed())
        return;
    ReadSketchLayerIfAny(ar, t.m_coverLayer, folder);
    if (ar.Failed())
        return;
    t.m_faceAlign = ar.ReadByte();
    t.m_markedAlign = ar.ReadByte();
    t.m_faceBold = ar.ReadInt();
    t.m_markedBold = ar.ReadInt();
    t.m_faceItalic = ar.ReadInt();
    t.m_markedItalic = ar.ReadInt();
    t.m_faceFlag3 = ar.ReadInt();
    t.m_markedFlag3 = ar.ReadInt();
    for (CColour* c : {&t.m_faceFill, &t.m_markedFill, &t.m_faceOutline, &t.m_markedOutline,
                       &t.m_faceTextColour, &t.m_markedTextColour})
        ReadColour(ar, *c);
    t.m_faceEdge = ar.ReadByte();
    t.m_markedEdge = ar.ReadByte();
    t.m_border = ar.ReadByte();
    t.m_shape = ar.ReadByte();
    t.m_fontName = ar.ReadString();
    t.m_fontSize = ar.ReadInt();
    t.m_reserved = ar.ReadInt();
    t.m_sharedStyle = ar.ReadInt();
    t.m_sharedPicture = ar.ReadInt();
    t.m_sharedDrawing = ar.ReadInt();
    t.m_faceTextBand = ar.ReadByte();
    t.m_markedTextBand = ar.ReadByte();
    if (ar.Failed())
        return;

    // The shades follow from the fills' red, green and blue alone.
    if (previous && SameRgb(previous->m_faceFill, t.m_faceFill) &&
        SameRgb(previous->m_markedFill, t.m_markedFill)) {
        t.m_faceLight = previous->m_faceLight;
        t.m_faceDark = previous->m_faceDark;
        t.m_markedLight = previous->m_markedLight;
        t.m_markedDark = previous->m_markedDark;
    } else {
        t.UpdateShades();
    }
    QStringView link;
    if (ReadMarkupOnly(cover, t.m_number, t.m_noNumber, link)) {
        t.m_link = link.isEmpty() ? QString() : link.toString();
        t.m_coverText = QString();
        return;
    }
    t.m_number = ExtractNumberTag(cover, u"pb");
    t.m_noNumber = ExtractNumberTag(cover, u"vb");
    t.m_link = ExtractTag(cover, QStringLiteral("lk"));
    // Most cover texts are only the markup: nothing is left to keep.
    if (cover.isEmpty())
        cover = QString();
    t.m_coverText = cover;
}

namespace {

// Reads a record where it lies, past the archive's reading position, without reading the archive.
class RecordPeek {
public:
    explicit RecordPeek(CArchive& ar) : m_ar(ar) {}
    qint64 Length() const { return m_length; }
    qint64 Characters() const { return m_characters; }

    // The next n bytes of the record (valid until the next call), or null when they are not there.
    const char* Take(qint64 n) {
        const char* start = m_ar.Peek(m_length + n);
        if (!start)
            return nullptr;
        const char* at = start + m_length;
        m_length += n;
        return at;
    }
    bool Int(int32_t& value) {
        const char* at = Take(4);
        if (at)
            value = qFromLittleEndian<int32_t>(at);
        return at;
    }
    // A stored bool that reads back as it is written (0 or 1).
    bool Bool() {
        const char* at = Take(1);
        return at && uchar(*at) <= 1;
    }
    bool Zeros(qint64 n) {
        const char* at = Take(n);
        return at && std::all_of(at, at + n, [](char c) { return c == 0; });
    }
    // A text stored as WriteString stores it: its characters as UTF-16 bytes (valid until the
    // next call) and their count.
    bool Text(const char*& units, qint64& length) {
        qint64 head = 0;
        length = m_ar.PeekWrittenString(m_length, &head);
        if (length < 0)
            return false;
        const char* at = Take(head + length * 2);
        if (!at)
            return false;
        units = at + head;
        m_characters += length;
        return true;
    }
    bool Text() {
        const char* units = nullptr;
        qint64 length = 0;
        return Text(units, length);
    }
    bool EmptyText() {
        const char* units = nullptr;
        qint64 length = 0;
        return Text(units, length) && length == 0;
    }

private:
    CArchive& m_ar;
    qint64 m_length = 0;
    qint64 m_characters = 0;
};

// UTF-16 little-endian characters, read one at a time.
class UnitReader {
public:
    UnitReader(const char* units, qint64 length) : m_units(units), m_length(length) {}
    bool AtEnd() const { return m_at == m_length; }
    char16_t Peek() const { return m_at < m_length ? qFromLittleEndian<char16_t>(m_units + 2 * m_at) : 0; }
    bool Skip(const char* ascii) {
        for (; *ascii; ++ascii, ++m_at)
            if (m_at >= m_length || Peek() != char16_t(*ascii))
                return false;
        return true;
    }
    // A number as the writer writes it and the cover's markup reader reads it back: an optional
    // '-' and 1 to 9 digits, no leading zero, never "-0".
    bool WrittenNumber() {
        const bool negative = Peek() == u'-';
        if (negative)
            ++m_at;
        const qint64 first = m_at;
        while (m_at - first < 9 && Peek() >= u'0' && Peek() <= u'9')
            ++m_at;
        const qint64 digits = m_at - first;
        if (digits == 0 || (Peek() >= u'0' && Peek() <= u'9'))
            return false;
        const bool zero = digits == 1 && qFromLittleEndian<char16_t>(m_units + 2 * first) == u'0';
        const bool leadingZero = digits > 1 && qFromLittleEndian<char16_t>(m_units + 2 * first) == u'0';
        return !leadingZero && !(negative && zero);
    }
    // The same number, read: its value.
    bool Number(int32_t& number) {
        const qint64 first = m_at;
        if (!WrittenNumber())
            return false;
        qint64 i = first;
        const bool negative = qFromLittleEndian<char16_t>(m_units + 2 * i) == u'-';
        if (negative)
            ++i;
        int32_t value = 0;
        for (; i < m_at; ++i)
            value = value * 10 + (qFromLittleEndian<char16_t>(m_units + 2 * i) - u'0');
        number = negative ? -value : value;
        return true;
    }
    qint64 At() const { return m_at; }
    // Characters up to the next '<' (or the end).
    void SkipToTag() {
        while (m_at < m_length && Peek() != u'<')
            ++m_at;
    }

private:
    const char* m_units;
    qint64 m_length;
    qint64 m_at = 0;
};

// The cover text of most tiles: only the markup, "<pb>N</pb><vb>N</vb><lk>link</lk>", with its
// numbers as the writer writes them and a link without '<'.
bool IsWrittenMarkupOnly(const char* units, qint64 length) {
    UnitReader r(units, length);
    if (!r.Skip("<pb>") || !r.WrittenNumber() || !r.Skip("</pb><vb>") || !r.WrittenNumber() ||
        !r.Skip("</vb><lk>"))
        return false;
    r.SkipToTag();
    return r.Skip("</lk>") && r.AtEnd();
}

} // namespace

PlainTileRecord PeekPlainTile(CArchive& ar) {
    if (!ar.ReadsFromMemory() || ar.Failed())
        return {};
    // Field by field as ReadTile reads them.
    RecordPeek r(ar);
    int32_t column = 0;
    int32_t row = 0;
    int32_t columnSpan = 0;
    int32_t rowSpan = 0;
    if (!r.Bool() || !r.Bool() || !r.Bool() || !r.Take(4) || !r.Text() || !r.Text() || !r.Int(column) ||
        !r.Int(row) || !r.Int(columnSpan) || !r.Int(rowSpan) || !InsideGrid(column, columnSpan) ||
        !InsideGrid(row, rowSpan) || !r.Take(4 + 4))
        return {};
    const char* cover = nullptr;
    qint64 coverLength = 0;
    if (!r.Text(cover, coverLength) || !IsWrittenMarkupOnly(cover, coverLength))
        return {};
    // Three pictures without a file, three drawing layers without a rectangle or an object.
    for (int side = 0; side < 3; ++side) {
        int32_t mode = -1;
        if (!r.Int(mode) || mode != 0 || !r.EmptyText())
            return {};
    }
    for (int side = 0; side < 3; ++side)
        if (!r.Zeros(16 + 4 + 4))
            return {};
    // Alignments, styles, colours, edges and shape; the font; its size and the shared settings;
    // the text bands.
    if (!r.Take(2 + 6 * 4 + 6 * 4 + 4) || !r.Text() || !r.Take(5 * 4 + 2))
        return {};
    return {r.Length(), r.Characters()};
}

namespace {

// UTF-16 little-endian characters as a text, shared with the same text read a moment ago. An empty
// text is empty, not null, as ReadString reads it.
QString TextOfUnits(const char* units, qint64 length, CRecentTexts& recent) {
    if constexpr (std::endian::native == std::endian::little)
        return recent.Text(units, length);
    QString text(length, Qt::Uninitialized);
    for (qint64 i = 0; i < length; ++i)
        text[i] = QChar(qFromLittleEndian<char16_t>(units + 2 * i));
    return text;
}

// The fields of a plain tile record where they lie, in the order WriteTile writes them. Each read
// stays inside the record's bytes; one that would not fails the rest.
class PlainFields {
public:
    PlainFields(const char* record, qint64 available) : m_record(record), m_available(available) {}
    bool Failed() const { return m_failed; }
    qint64 Used() const { return m_used; }

    const char* Take(qint64 n) {
        if (m_failed || n < 0 || n > m_available - m_used) {
            m_failed = true;
            return nullptr;
        }
        const char* at = m_record + m_used;
        m_used += n;
        return at;
    }
    BYTE Byte() {
        const char* at = Take(1);
        return at ? BYTE(*at) : 0;
    }
    int32_t Int() {
        const char* at = Take(4);
        return at ? qFromLittleEndian<int32_t>(at) : 0;
    }
    // The colour's four bytes; the tile before's colour when it has the same ones (its hue,
    // saturation and value follow from them alone).
    void Colour(CColour& colour, const CColour* before) {
        const char* at = Take(4);
        if (!at)
            return;
        const BYTE red = BYTE(at[0]), green = BYTE(at[1]), blue = BYTE(at[2]), alpha = BYTE(at[3]);
        if (before && before->GetRed() == red && before->GetGreen() == green && before->GetBlue() == blue &&
            before->GetAlpha() == alpha)
            colour = *before;
        else
            colour.SetARGB(alpha, red, green, blue);
    }
    // A text as WriteString writes it: its UTF-16 characters (where they lie) and their count.
    bool Text(const char*& units, qint64& length) {
        if (m_failed)
            return false;
        qint64 head = 0;
        length = CArchive::WrittenStringAt(m_record + m_used, m_available - m_used, &head);
        if (length < 0) {
            m_failed = true;
            return false;
        }
        units = Take(head + 2 * length);
        if (units)
            units += head;
        return units != nullptr;
    }
    QString Text(CRecentTexts& recent) {
        const char* units = nullptr;
        qint64 length = 0;
        return Text(units, length) ? TextOfUnits(units, length, recent) : QString();
    }

private:
    const char* m_record;
    qint64 m_available;
    qint64 m_used = 0;
    bool m_failed = false;
};

// The numbers and link of a cover text of markup alone, as IsWrittenMarkupOnly accepts it.
bool ReadWrittenMarkup(const char* units, qint64 length, int32_t& number, int32_t& noNumber,
                       qint64& linkStart, qint64& linkLength) {
    UnitReader r(units, length);
    if (!r.Skip("<pb>") || !r.Number(number) || !r.Skip("</pb><vb>") || !r.Number(noNumber) ||
        !r.Skip("</vb><lk>"))
        return false;
    linkStart = r.At();
    r.SkipToTag();
    linkLength = r.At() - linkStart;
    return r.Skip("</lk>") && r.AtEnd();
}

} // namespace

qint64 MakePlainTile(const char* record, qint64 available, tile& t, const QString& folder,
                     const tile* previous, CRecentTexts& recent) {
    PlainFields r(record, available);
    // As ReadTile reads them, but for what a plain record holds, which it takes as given: no
    // picture file and no drawing.
    t.m_shown = r.Byte() ? 1 : 0;
    t.m_marked = r.Byte() ? 1 : 0;
    t.m_locked = r.Byte() ? 1 : 0;
    t.m_value = r.Int();
    t.m_faceText = r.Text(recent);
    t.m_markedText = r.Text(recent);
    const int32_t column = r.Int();
    const int32_t row = r.Int();
    const int32_t columnSpan = r.Int();
    const int32_t rowSpan = r.Int();
    if (r.Failed() || !InsideGrid(column, columnSpan) || !InsideGrid(row, rowSpan))
        return 0;
    t.m_column = column;
    t.m_row = row;
    t.m_columnSpan = columnSpan;
    t.m_rowSpan = rowSpan;
    t.m_group = r.Byte();
    t.m_markSound = r.Byte();
    t.m_showSound = r.Byte();
    t.m_clickSound = r.Byte();
    t.m_code = r.Int();
    const char* cover = nullptr;
    qint64 coverLength = 0;
    qint64 linkStart = 0;
    qint64 linkLength = 0;
    if (!r.Text(cover, coverLength) ||
        !ReadWrittenMarkup(cover, coverLength, t.m_number, t.m_noNumber, linkStart, linkLength))
        return 0;
    // Three pictures of mode 0 without a file, and three drawing layers without a rectangle or
    // an object, which leave a new tile's empty.
    for (CwImage* picture : {&t.m_coverPicture, &t.m_facePicture, &t.m_markedPicture}) {
        const char* units = nullptr;
        qint64 length = 0;
        if (r.Int() != 0 || !r.Text(units, length) || length != 0)
            return 0;
        if (!folder.isEmpty())
            picture->SetFolder(folder);
    }
    static constexpr char kEmptyLayers[3 * (16 + 4 + 4)] = {};
    const char* layers = r.Take(sizeof kEmptyLayers);
    if (!layers || std::memcmp(layers, kEmptyLayers, sizeof kEmptyLayers) != 0)
        return 0;
    t.m_faceAlign = r.Byte();
    t.m_markedAlign = r.Byte();
    t.m_faceBold = r.Int();
    t.m_markedBold = r.Int();
    t.m_faceItalic = r.Int();
    t.m_markedItalic = r.Int();
    t.m_faceFlag3 = r.Int();
    t.m_markedFlag3 = r.Int();
    r.Colour(t.m_faceFill, previous ? &previous->m_faceFill : nullptr);
    r.Colour(t.m_markedFill, previous ? &previous->m_markedFill : nullptr);
    r.Colour(t.m_faceOutline, previous ? &previous->m_faceOutline : nullptr);
    r.Colour(t.m_markedOutline, previous ? &previous->m_markedOutline : nullptr);
    r.Colour(t.m_faceTextColour, previous ? &previous->m_faceTextColour : nullptr);
    r.Colour(t.m_markedTextColour, previous ? &previous->m_markedTextColour : nullptr);
    t.m_faceEdge = r.Byte();
    t.m_markedEdge = r.Byte();
    t.m_border = r.Byte();
    t.m_shape = r.Byte();
    t.m_fontName = r.Text(recent);
    t.m_fontSize = r.Int();
    t.m_reserved = r.Int();
    t.m_sharedStyle = r.Int();
    t.m_sharedPicture = r.Int();
    t.m_sharedDrawing = r.Int();
    t.m_faceTextBand = r.Byte();
    t.m_markedTextBand = r.Byte();
    if (r.Failed())
        return 0;

    if (previous && SameRgb(previous->m_faceFill, t.m_faceFill) &&
        SameRgb(previous->m_markedFill, t.m_markedFill)) {
        t.m_faceLight = previous->m_faceLight;
        t.m_faceDark = previous->m_faceDark;
        t.m_markedLight = previous->m_markedLight;
        t.m_markedDark = previous->m_markedDark;
    } else {
        t.UpdateShades();
    }
    t.m_link = linkLength == 0 ? QString() : TextOfUnits(cover + 2 * linkStart, linkLength, recent);
    return r.Used();
}
