/*
 * Reads font file bytes record by record into one glyph table per font, indexed by character code,
 * and works out text widths from them. LoadFontFile hands its bytes to LoadFontBytes, which swaps
 * a new table in only after the last record has passed. The tables own the glyphs and the numbered
 * list merely points at them, so Clear and LoadFontBytes change both together. MeasureText,
 * FitText and WrapText all add up CharacterWidth, which needs the fonts loaded to give characters
 * above the built-in range their full width.
 */
#include "handsets/HandsetFonts.h"

#include "handsets/HandsetFontWidths.h"
#include "services/AppServices.h"
#include "services/Log.h"

#include <QFile>

namespace {

// Larger than any font file a handset could use: a count that claims more is a damaged file.
constexpr qint64 kMaxFontFileSize = 16 * 1024 * 1024;

// Indexed by font number, so the order here decides which size code the glyphs of each file are
// given.
const char* const kFontFileNames[CHandsetFonts::kLoadedFonts] = {"kv2font8.dat", "kv2font12.dat",
                                                                 "kv2font16.dat"};

// The code the handsets show for the three characters that the string encoding maps onto their
// own fonts; the others stay as they are.
int DisplayedCode(int character) {
    // All three codes lie above 132 and would otherwise be looked up among the loaded glyphs: 0xD7
    // (215) is measured as built-in character 127 instead.
    switch (character) {
    case 0xA0:
        return 0x20;
    case 0xD7:
        return 0x7F;
    case 0xF7:
        return 0x80;
    default:
        return character;
    }
}

} // namespace

void CHandsetFonts::Clear() {
    // The list holds plain pointers into the tables, so it must not outlive them. Numbering starts
    // again at 0 afterwards.
    m_glyphs.clear();
    for (FontTable& table : m_tables)
        table.clear();
}

void CHandsetFonts::LoadFonts(const QString& folder) {
    Clear();
    // Results are ignored on purpose of independence: a font that is absent or refused stays empty
    // while the others still load.
    for (int font = 0; font < kLoadedFonts; ++font)
        LoadFontFile(font, folder + QLatin1Char('/') + QLatin1String(kFontFileNames[font]));
}

bool CHandsetFonts::LoadFontFile(int font, const QString& path, QString* error) {
    if (font < 0 || font >= kLoadedFonts)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false; // an absent font is no error: its characters are left out of texts
    AppendToLog(QStringLiteral("opening font file #") + QString::number(font) + QStringLiteral(" '") + path +
                QLatin1Char('\''));
    // Checked before readAll, so an oversized file is never brought into memory.
    if (file.size() > kMaxFontFileSize) {
        const QString why = QStringLiteral("the file is larger than any handset font");
        AppendToLog(QStringLiteral("font file #") + QString::number(font) + QStringLiteral(" '") + path +
                    QStringLiteral("' refused: ") + why);
        if (error)
            *error = why;
        return false;
    }
    return LoadFontBytes(font, file.readAll(), path, error);
}

bool CHandsetFonts::LoadFontBytes(int font, const QByteArray& data, const QString& path, QString* error) {
    if (font < 0 || font >= kLoadedFonts)
        return false;
    auto refuse = [&](const QString& why) {
        const QString line = QStringLiteral("font file #") + QString::number(font) + QStringLiteral(" '") +
                             path + QStringLiteral("' refused: ") + why;
        AppendToLog(line);
        if (error)
            *error = why;
        return false;
    };

    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    const qint64 size = data.size();
    qint64 at = 0;

    if (size < 4)
        return refuse(QStringLiteral("the file ends before its glyph count"));
    const uint32_t count =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    at = 4;
    // Every record takes at least three bytes: a count the file cannot hold is damage.
    if (count > uint64_t(size - 4) / 3)
        return refuse(
            QStringLiteral("it claims %1 glyphs, more than its %2 bytes can hold").arg(count).arg(size));

    // Filled aside from m_tables, so a refusal halfway through leaves the font's present glyphs
    // and their numbers untouched.
    FontTable table;
    for (uint32_t record = 0; record < count; ++record) {
        // The count check above allows only for records without bitmap bytes, so each header still
        // has to be checked before its three bytes are read.
        if (size - at < 3)
            return refuse(QStringLiteral("glyph %1 of %2 is cut short").arg(record + 1).arg(count));
        // Low byte first: 0x85 0x00 gives 133. Two bytes cannot exceed 65535, which also bounds
        // the size of the table.
        const int code = bytes[at] | bytes[at + 1] << 8;
        const int byteCount = bytes[at + 2];
        at += 3;
        if (byteCount > kMaxGlyphBytes)
            return refuse(QStringLiteral("glyph %1 (character %2) holds %3 bitmap bytes, more than %4")
                              .arg(record + 1)
                              .arg(code)
                              .arg(byteCount)
                              .arg(kMaxGlyphBytes));
        if (size - at < byteCount)
            return refuse(QStringLiteral("glyph %1 of %2 is cut short").arg(record + 1).arg(count));
        const uint8_t* bitmap = bytes + at;
        // Moves past the bitmap before the skip below, so that a skipped record does not throw off
        // the reading of the next one.
        at += byteCount;
        if (code == 0 || byteCount == 0)
            continue;
        auto glyph = std::make_unique<CKV2Font>();
        glyph->m_code = uint16_t(code);
        glyph->m_byteCount = BYTE(byteCount);
        glyph->m_sizeCode = BYTE(kv2font::SizeCode(font));
        std::copy(bitmap, bitmap + byteCount, glyph->m_bitmap.begin());
        // The table grows to the highest code met, and codes without a glyph stay null. When a
        // code occurs twice, the later record replaces the earlier.
        if (int(table.size()) <= code)
            table.resize(size_t(code) + 1);
        table[size_t(code)] = std::move(glyph);
    }

    // Numbers given out for the glyphs this file replaces would point at freed glyphs.
    std::erase_if(m_glyphs,
                  [&](const CKV2Font* glyph) { return glyph->m_sizeCode == kv2font::SizeCode(font); });
    // Closes the gaps so that a glyph's number is again its position. If glyphs 0 and 2 belong to
    // other fonts and 1 is dropped, 2 becomes 1; a number fetched before a load may therefore name
    // another glyph after it.
    for (size_t i = 0; i < m_glyphs.size(); ++i)
        m_glyphs[i]->m_number = int32_t(i);
    m_tables[size_t(font)] = std::move(table);
    AppendToLog(QStringLiteral("loaded ") + QString::number(GetLoadedCount(font)) +
                QStringLiteral(" characters"));
    return true;
}

int CHandsetFonts::GetLoadedCount(int font) const {
    if (font < 0 || font >= kFontTables)
        return 0;
    int loaded = 0;
    for (const auto& glyph : m_tables[size_t(font)])
        loaded += glyph != nullptr;
    return loaded;
}

const CKV2Font* CHandsetFonts::FindGlyph(int character, int font) const {
    if (font < 0 || font >= kFontTables || character < 0)
        return nullptr;
    const FontTable& table = m_tables[size_t(font)];
    if (character >= int(table.size()))
        return nullptr;
    return table[size_t(character)].get();
}

int CHandsetFonts::GetGlyphNumber(int character, int font) {
    CKV2Font* glyph = const_cast<CKV2Font*>(FindGlyph(character, font));
    if (!glyph)
        return -1;
    // The new number is the list's present size, taken before the push, so it matches the position
    // that GetGlyph reads.
    if (glyph->m_number < 0) {
        glyph->m_number = int32_t(m_glyphs.size());
        m_glyphs.push_back(glyph);
    }
    return glyph->m_number;
}

const CKV2Font* CHandsetFonts::GetGlyph(int number) const {
    if (number < 0 || number >= int(m_glyphs.size()))
        return nullptr;
    return m_glyphs[size_t(number)];
}

int CHandsetFonts::CharacterWidth(int character, int fontByte) const {
    const int font = FontNumber(fontByte);
    if (font >= kLoadedFonts)
        return 0;
    // Must come before the tests below, so that 0xA0 gets the width of a space.
    character = DisplayedCode(character);
    if (character == ' ')
        return kv2font::SizeCode(font);
    if (character < ' ')
        return 0;
    int bytes = 0;
    if (character < kv2font::kFirstGlyph) {
        bytes = kv2font::BuiltinByteCount(font, character);
    } else if (const CKV2Font* glyph = FindGlyph(character, font)) {
        bytes = glyph->m_byteCount;
    }
    // An 18-byte character in font 2 is 2 + (36 + 3) / 4 = 11 pixels wide. A character without a
    // glyph has 0 bytes and still counts the font's spacing, 1 or 2 pixels.
    return kv2font::WidthForBytes(font, bytes);
}

int CHandsetFonts::MeasureText(const QString& text, int fontByte) const {
    int width = 0;
    for (QChar c : text) {
        if (c.unicode() == 0 || c.unicode() == '\r')
            break;
        width += CharacterWidth(c.unicode(), fontByte);
    }
    return width;
}

int CHandsetFonts::FitText(QString& text, int maxWidth, int fontByte) const {
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0)
            break;
        if (c == '\r') {
            text.truncate(i);
            return width;
        }
        width += CharacterWidth(c, fontByte);
        // In font 0 an 'A' is 7 pixels wide, so "AAA" with a maximum of 15 runs 7, 14, 21: the
        // text becomes "AA" and the answer is 21. A result above the maximum thus tells the caller
        // that the text was cut for width.
        if (width > maxWidth) {
            text.truncate(i);
            return width;
        }
    }
    return width;
}

int CHandsetFonts::WrapText(const QString& text, QStringList& lines, int maxWidth, int fontByte,
                            int maxLines) const {
    int appended = 0;
    // Counts only lines added by this call, not those already in the list.
    auto full = [&] { return maxLines > 0 && appended >= maxLines; };
    auto append = [&](const QString& line) {
        lines.append(line);
        ++appended;
    };

    const int spaceWidth = CharacterWidth(' ', fontByte);
    qsizetype lineStart = 0;
    qsizetype breakAt = -1;  // the last break on the line, -1 when none
    int widthAfterBreak = 0; // the line's width through the break
    int width = 0;
    qsizetype end = text.size();
    for (qsizetype i = 0; i < text.size() && !full(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0) {
            end = i;
            break;
        }
        if (c == '\r') {
            // A line the writer ended stays as written.
            append(text.mid(lineStart, i - lineStart));
            lineStart = i + 1;
            width = 0;
            breakAt = -1;
            continue;
        }
        int charWidth = 0;
        if (c == ' ') {
            // A space that overflows still serves as the break: it is trimmed off and the next
            // line starts after it with width 0.
            breakAt = i;
            charWidth = spaceWidth;
            width += charWidth;
            widthAfterBreak = width;
        } else if (c > ' ') {
            charWidth = CharacterWidth(c, fontByte);
            width += charWidth;
            // A hyphen that itself overflows cannot end the line it does not fit on.
            if (c == '-' && width <= maxWidth) {
                breakAt = i;
                widthAfterBreak = width;
            }
        }
        if (width <= maxWidth)
            continue;
        if (breakAt >= 0) {
            append(text.mid(lineStart, breakAt - lineStart + 1).trimmed());
            lineStart = breakAt + 1;
            // Keeps only the width of what follows the break. In font 0 with a maximum of 14, "aa
            // aa" reaches 12 at the space and 17 at the next 'a'; "aa" is appended and the new
            // line starts at 5.
            width -= widthAfterBreak;
            breakAt = -1;
            if (full())
                break;
        }
        // With no break on the line, or when what follows the break still does not fit, the
        // line ends just before this character, unless it is the line's first, which then
        // stands alone.
        if (width > maxWidth && i > lineStart) {
            append(text.mid(lineStart, i - lineStart).trimmed());
            lineStart = i;
            // This character opens the new line, so its width is already counted there.
            width = charWidth;
        }
    }
    if (!full() && lineStart < end)
        append(text.mid(lineStart, end - lineStart).trimmed());
    return appended;
}
