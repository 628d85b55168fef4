#pragma once
// The colour handsets' fonts as the program knows them: the glyphs of the characters the handsets
// do not hold themselves, loaded once from the three font files and numbered in the order the
// screens first use them, and the character widths with which texts are measured, cut and wrapped
// for the 160-pixel screen. Fonts are named by number (0, 1, 2: 8, 12, 16 pixels) or, where a
// screen passes its font byte, by 0x00, 0x40, 0x80.

#include "platform/Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One glyph of a handset font; owned by its font table.
struct CKV2Font {
    uint16_t m_code = 0;
    // Position in the glyph list, -1 until a screen first uses it.
    int32_t m_number = -1;
    // 1..50 bitmap bytes.
    BYTE m_byteCount = 0;
    // Font number + 2.
    BYTE m_sizeCode = 0;
    // Column by column, size code / 2 bytes per column; the first byte-count bytes are used.
    std::array<BYTE, 50> m_bitmap{};
};

class CHandsetFonts {
public:
    static constexpr int kFontTables = 4; // font 3 is never loaded
    static constexpr int kLoadedFonts = 3;
    static constexpr int kMaxGlyphBytes = 50;

    // Empties every font table and the glyph list, then loads kv2font8.dat, kv2font12.dat and
    // kv2font16.dat from the folder as fonts 0, 1, 2. An absent file is skipped; a damaged one is
    // refused whole, with a log line saying why.
    void LoadFonts(const QString& folder);
    // Loads one file into font 0..2, replacing that font's table only when the whole file reads
    // well. False (and the reason) for a damaged file; an absent file answers false silently.
    bool LoadFontFile(int font, const QString& path, QString* error = nullptr);
    // The same for the bytes of a font file; `source` names them in the log.
    bool LoadFontBytes(int font, const QByteArray& data, const QString& source, QString* error = nullptr);
    void Clear();

    // The glyph number of the character in font 0..3, given out on first use; -1 when the font
    // has no glyph for it.
    int GetGlyphNumber(int character, int font);
    int GetGlyphCount() const { return int(m_glyphs.size()); }
    // The glyph with that number, null outside the list.
    const CKV2Font* GetGlyph(int number) const;
    // The glyph of a character in a font, null when there is none (no number is given out).
    const CKV2Font* FindGlyph(int character, int font) const;
    // Glyphs loaded into a font.
    int GetLoadedCount(int font) const;

    // Width in pixels of one character; font as the byte 0x00, 0x40, 0x80. A space is as wide
    // as the font's size code; other control characters take no room.
    int CharacterWidth(int character, int fontByte) const;
    // The width of the text up to its first 0 or carriage return.
    int MeasureText(const QString& text, int fontByte) const;
    // Cuts the text at its first carriage return, or before the character that makes it wider
    // than the maximum; answers the width walked (including that character when it overflowed).
    int FitText(QString& text, int maxWidth, int fontByte) const;
    // Breaks the text into lines no wider than the maximum (at spaces, after hyphens, inside a
    // word when it has to, and at every carriage return) and appends them to the list, at most
    // maxLines of them (no limit when maxLines is not above 0). Answers the lines appended.
    int WrapText(const QString& text, QStringList& lines, int maxWidth, int fontByte, int maxLines) const;

    // The font number 0..3 of a font byte.
    static int FontNumber(int fontByte) { return (fontByte >> 6) & 3; }

private:
    using FontTable = std::vector<std::unique_ptr<CKV2Font>>;
    std::array<FontTable, kFontTables> m_tables;
    std::vector<CKV2Font*> m_glyphs;
};
