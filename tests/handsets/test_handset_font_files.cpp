// The colour handsets' font files as the program ships them: well-formed, the characters European
// classes type, accented letters exactly as wide as the plain letters the handsets hold (three
// columns for the letters of one stroke), each accent in a shape a pupil tells from the others.

#include "handsets/HandsetFontWidths.h"
#include "handsets/HandsetFonts.h"
#include "handsets/TextGameSupport.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

#include <QChar>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

const char* const kFiles[kv2font::kFonts] = {"kv2font8.dat", "kv2font12.dat", "kv2font16.dat"};

// The glyphs of one file by character code; fails the test on any record that breaks the format.
std::map<int, QByteArray> ReadFontFile(const QString& path) {
    std::map<int, QByteArray> glyphs;
    const QByteArray bytes = ReadFileBytes(path);
    EXPECT_GE(bytes.size(), 4) << path.toStdString();
    if (bytes.size() < 4)
        return glyphs;
    const auto byte = [&bytes](qsizetype i) { return uint32_t(uint8_t(bytes[i])); };
    const uint32_t count = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    qsizetype at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 3 > bytes.size()) {
            ADD_FAILURE() << path.toStdString() << ": record " << i << " runs past the end";
            return glyphs;
        }
        const int code = int(byte(at) | byte(at + 1) << 8);
        const int n = int(byte(at + 2));
        at += 3;
        EXPECT_GE(code, kv2font::kFirstGlyph) << "a built-in character in " << path.toStdString();
        EXPECT_GE(n, 1) << code;
        EXPECT_LE(n, kv2font::kMaxGlyphBytes) << code;
        if (at + n > bytes.size()) {
            ADD_FAILURE() << path.toStdString() << ": glyph " << code << " runs past the end";
            return glyphs;
        }
        EXPECT_EQ(glyphs.count(code), 0u) << "glyph " << code << " twice in " << path.toStdString();
        glyphs[code] = bytes.mid(at, n);
        at += n;
    }
    EXPECT_EQ(at, bytes.size()) << path.toStdString() << ": bytes after the last glyph";
    return glyphs;
}

// The built-in character an accented letter is drawn like, or 0.
int PlainLetter(int code) {
    const QChar c(static_cast<char16_t>(code));
    if (c.decompositionTag() != QChar::Canonical)
        return 0;
    const int base = c.decomposition().at(0).unicode();
    return base > 32 && base < kv2font::kFirstGlyph ? base : 0;
}

// A glyph's cells: its bitmap packed column by column, each column the font's rows from the top.
class GlyphCells {
public:
    GlyphCells(const QByteArray& bitmap, int rows)
        : m_bitmap(bitmap), m_rows(rows), m_columns((int(bitmap.size()) * 8 + rows - 1) / rows) {}

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    bool Ink(int x, int y) const {
        const int bit = x * m_rows + y;
        return bit / 8 < m_bitmap.size() && (uint8_t(m_bitmap[bit / 8]) >> (bit % 8) & 1u) != 0;
    }
    bool RowInked(int y) const {
        for (int x = 0; x < m_columns; ++x)
            if (Ink(x, y))
                return true;
        return false;
    }
    // Rows from the top, '#' inked.
    std::string Picture() const {
        std::string lines;
        for (int y = 0; y < m_rows; ++y) {
            for (int x = 0; x < m_columns; ++x)
                lines += Ink(x, y) ? '#' : '.';
            lines += '\n';
        }
        return lines;
    }

private:
    QByteArray m_bitmap;
    int m_rows;
    int m_columns;
};

std::string Hex(int code) {
    return "U+" + QString::number(code, 16).toUpper().rightJustified(4, '0').toStdString();
}

// The least whole columns an accented letter takes: a letter of one stroke (i, l) is widened to
// them, as an accent's shape needs three.
constexpr int kAccentColumns = 3;

// The bytes an accented form of the plain letter takes in font f.
int AccentedByteCount(int f, int plain) {
    const int builtIn = kv2font::BuiltinByteCount(f, plain);
    const int rows = 4 * kv2font::SizeCode(f);
    return builtIn * 8 / rows < kAccentColumns ? kv2font::BytesForColumns(f, kAccentColumns) : builtIn;
}

// The accented forms of each plain letter in a font's glyphs.
std::map<int, std::vector<int>> AccentedFamilies(const std::map<int, QByteArray>& glyphs) {
    std::map<int, std::vector<int>> families;
    for (const auto& [code, bitmap] : glyphs)
        if (const int plain = PlainLetter(code))
            families[plain].push_back(code);
    return families;
}

// The rows of a family's letter: the lowest run of rows holding the pixels every form shares (two
// accents may share one pixel, a blank row above the letter). {-1, -1} when they share none.
std::pair<int, int> LetterRows(const std::map<int, QByteArray>& glyphs, const std::vector<int>& letters,
                               int rows) {
    const GlyphCells first(glyphs.at(letters.front()), rows);
    std::vector<bool> shared(size_t(first.Columns() * rows), true);
    for (int code : letters) {
        const GlyphCells cells(glyphs.at(code), rows);
        for (int x = 0; x < first.Columns(); ++x)
            for (int y = 0; y < rows; ++y)
                shared[size_t(x * rows + y)] = shared[size_t(x * rows + y)] && cells.Ink(x, y);
    }
    const auto sharedRow = [&](int y) {
        for (int x = 0; x < first.Columns(); ++x)
            if (shared[size_t(x * rows + y)])
                return true;
        return false;
    };
    int bottom = rows - 1;
    while (bottom >= 0 && !sharedRow(bottom))
        --bottom;
    if (bottom < 0)
        return {-1, -1};
    int top = bottom;
    while (top > 0 && sharedRow(top - 1))
        --top;
    return {top, bottom};
}

} // namespace

TEST(HandsetFontFiles, ShippedFilesAreWellFormedAndHoldTheSameCharacters) {
    std::map<int, QByteArray> fonts[kv2font::kFonts];
    for (int f = 0; f < kv2font::kFonts; ++f) {
        SCOPED_TRACE(kFiles[f]);
        const QString path = GetAppFolder() + "/fonts/" + kFiles[f];
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        fonts[f] = ReadFontFile(path);
        for (const auto& [code, bitmap] : fonts[f])
            EXPECT_NE(bitmap.count('\0'), bitmap.size()) << "glyph " << code << " draws nothing";
        // What pupils type in European languages, and the signs teachers paste.
        for (char16_t c :
             u"\u00e9\u00e8\u00fc\u00f6\u00e4\u00df\u00f1\u00e7\u00f8\u00e5\u00c9\u00dc\u0142\u0153\u0131"
             u"\u03b1\u03a9\u0436\u20ac\u00a3\u00bd\u2019\u201c\u2026") {
            if (c != 0) {
                EXPECT_EQ(fonts[f].count(c), 1u) << "character " << int(c) << " is missing";
            }
        }
    }
    for (int f = 1; f < kv2font::kFonts; ++f) {
        ASSERT_EQ(fonts[f].size(), fonts[0].size()) << kFiles[f];
        for (const auto& [code, bitmap] : fonts[0])
            EXPECT_EQ(fonts[f].count(code), 1u) << kFiles[f] << " lacks " << code;
    }
}

TEST(HandsetFontFiles, EverySymbolOfTheTextGamesChartIsInEveryFile) {
    // The handsets draw the no-break space, the multiplication and the division sign themselves.
    const QString drawnByHandsets = QStringLiteral("\u00a0\u00d7\u00f7");
    for (int f = 0; f < kv2font::kFonts; ++f) {
        SCOPED_TRACE(kFiles[f]);
        const std::map<int, QByteArray> glyphs = ReadFontFile(GetAppFolder() + "/fonts/" + kFiles[f]);
        for (QChar symbol : textgame::SymbolChart()) {
            if (symbol.unicode() < kv2font::kFirstGlyph || drawnByHandsets.contains(symbol))
                continue;
            EXPECT_EQ(glyphs.count(symbol.unicode()), 1u)
                << "no glyph for U+" << QString::number(symbol.unicode(), 16).toStdString();
        }
    }
}

TEST(HandsetFontFiles, AccentedLettersAreAsWideAsTheirPlainLetters) {
    // "Café" and "Cafe" must measure the same on the handset, so a wrapped line stays on screen. A
    // letter of one stroke is the exception: its accented forms take three columns, so that an
    // accent keeps its shape (the program measures each glyph by its own bytes).
    for (int f = 0; f < kv2font::kFonts; ++f) {
        SCOPED_TRACE(kFiles[f]);
        const std::map<int, QByteArray> glyphs = ReadFontFile(GetAppFolder() + "/fonts/" + kFiles[f]);
        int accented = 0;
        for (const auto& [code, bitmap] : glyphs) {
            const int plain = PlainLetter(code);
            if (plain == 0)
                continue;
            ++accented;
            EXPECT_EQ(bitmap.size(), AccentedByteCount(f, plain))
                << "glyph " << code << " against " << char(plain);
        }
        EXPECT_GT(accented, 150);
        // The letters the handsets' widths were given by, through their accented forms.
        const struct {
            char16_t code;
            int bytes[kv2font::kFonts];
        } cases[] = {
            {u'\u00c1', {6, 14, 18}}, // Á as A
            {u'\u00e1', {4, 8, 14}},  // á as a
            {u'\u0174', {7, 19, 30}}, // Ŵ as W
            {u'\u00ee', {3, 5, 6}},   // î in three columns, where i has one
            {u'\u013e', {3, 5, 6}},   // ľ likewise
        };
        for (const auto& c : cases) {
            ASSERT_EQ(glyphs.count(c.code), 1u) << int(c.code);
            EXPECT_EQ(glyphs.at(c.code).size(), c.bytes[f]) << int(c.code);
        }
    }
}

TEST(HandsetFontFiles, OtherCharactersKeepWholeColumnsWithinTheGlyphLimit) {
    for (int f = 0; f < kv2font::kFonts; ++f) {
        SCOPED_TRACE(kFiles[f]);
        for (const auto& [code, bitmap] : ReadFontFile(GetAppFolder() + "/fonts/" + kFiles[f])) {
            if (PlainLetter(code) != 0)
                continue;
            const int n = int(bitmap.size());
            const int columns = 2 * n / kv2font::SizeCode(f);
            EXPECT_TRUE(kv2font::BytesForColumns(f, columns) == n ||
                        kv2font::BytesForColumns(f, columns + 1) == n)
                << "glyph " << code << " of " << n << " bytes";
        }
    }
}

TEST(HandsetFontFiles, ProgramLoadsEveryGlyphAndMeasuresAccentsLikePlainLetters) {
    CHandsetFonts fonts;
    fonts.LoadFonts(GetAppFolder() + "/fonts");
    const int fontBytes[kv2font::kFonts] = {0x00, 0x40, 0x80};
    for (int f = 0; f < kv2font::kFonts; ++f) {
        SCOPED_TRACE(kFiles[f]);
        EXPECT_EQ(fonts.GetLoadedCount(f), int(ReadFontFile(GetAppFolder() + "/fonts/" + kFiles[f]).size()));
        EXPECT_EQ(fonts.MeasureText(QStringLiteral("Caf\u00e9 \u00c5se \u0174ales"), fontBytes[f]),
                  fonts.MeasureText(QStringLiteral("Cafe Ase Wales"), fontBytes[f]));
        // Characters the handsets lack get a glyph number each, in the order first asked for.
        const int before = fonts.GetGlyphCount();
        EXPECT_EQ(fonts.GetGlyphNumber(0x3A9, f), before);
        EXPECT_EQ(fonts.GetGlyphNumber(0x20AC, f), before + 1);
        EXPECT_GT(fonts.CharacterWidth(0x3A9, fontBytes[f]), kv2font::Spacing(f));
    }
}

TEST(HandsetFontFiles, EveryAccentedFormOfALetterShowsItsOwnAccent) {
    // i \u00ec \u00ed \u00ee \u00ef, a \u00e0 \u00e1 \u00e2 ... : on a handset each must read as its own
    // letter, however narrow the letter, so every accent keeps its pixels above the letter (under it for a
    // cedilla or an ogonek), apart from the letter's own pixels that all its forms share.
    for (int f = 0; f < kv2font::kFonts; ++f) {
        SCOPED_TRACE(kFiles[f]);
        const int rows = 4 * kv2font::SizeCode(f);
        const std::map<int, QByteArray> glyphs = ReadFontFile(GetAppFolder() + "/fonts/" + kFiles[f]);
        const std::map<int, std::vector<int>> families = AccentedFamilies(glyphs);
        ASSERT_EQ(families.count('i'), 1u);
        EXPECT_GE(families.at('i').size(), 8u);

        int checked = 0;
        for (const auto& [plain, letters] : families) {
            for (size_t a = 0; a < letters.size(); ++a)
                for (size_t b = a + 1; b < letters.size(); ++b)
                    EXPECT_NE(glyphs.at(letters[a]), glyphs.at(letters[b]))
                        << Hex(letters[a]) << " and " << Hex(letters[b]) << " draw alike:\n"
                        << GlyphCells(glyphs.at(letters[a]), rows).Picture();
            if (letters.size() < 2)
                continue; // no sibling to tell the letter's pixels from the accent's

            // The letter's own pixels: those every form of it shares.
            const auto [top, bottom] = LetterRows(glyphs, letters, rows);
            if (bottom < 0) {
                ADD_FAILURE() << "the forms of " << char(plain) << " share no pixel of their letter";
                continue;
            }

            for (int code : letters) {
                const GlyphCells cells(glyphs.at(code), rows);
                const QChar mark = QChar(char16_t(code)).decomposition().at(1);
                // A letter whose tail takes the rows below it (g) carries its cedilla above.
                const bool below = mark.combiningClass() == 202 && bottom < rows - 1;
                const bool above = mark.combiningClass() == 230 || (mark.combiningClass() == 202 && !below);
                if (!below && !above)
                    continue; // a stroke through the sign (the not-equal sign) is no accent
                bool inked = false;
                for (int y = below ? bottom + 1 : 0; y < (below ? rows : top); ++y)
                    inked = inked || cells.RowInked(y);
                EXPECT_TRUE(inked) << Hex(code) << " shows no accent " << (below ? "under" : "above")
                                   << " its " << char(plain) << ":\n"
                                   << cells.Picture();
                ++checked;
            }
        }
        EXPECT_GT(checked, 150);
    }
}

TEST(HandsetFontFiles, TheAccentsOfTheLettersOfOneStrokeKeepTheirShapes) {
    // On an i an accent of one column is a dot, or dots one above the other: a pupil cannot tell
    // \u00ee from i, or \u00ef from \u0129. Each accent above the letters of one stroke spans two
    // columns at least, in every font.
    for (int f = 0; f < kv2font::kFonts; ++f) {
        SCOPED_TRACE(kFiles[f]);
        const int rows = 4 * kv2font::SizeCode(f);
        const std::map<int, QByteArray> glyphs = ReadFontFile(GetAppFolder() + "/fonts/" + kFiles[f]);
        int checked = 0;
        for (const auto& [plain, letters] : AccentedFamilies(glyphs)) {
            if (kv2font::BuiltinByteCount(f, plain) * 8 / rows >= kAccentColumns || letters.size() < 2)
                continue;
            const auto [top, bottom] = LetterRows(glyphs, letters, rows);
            ASSERT_GE(bottom, 0) << char(plain);
            for (int code : letters) {
                const GlyphCells cells(glyphs.at(code), rows);
                if (QChar(char16_t(code)).decomposition().at(1).combiningClass() != 230)
                    continue; // under the letter: a cedilla or an ogonek
                int columns = 0;
                for (int x = 0; x < cells.Columns(); ++x) {
                    bool inked = false;
                    for (int y = 0; y < top; ++y)
                        inked = inked || cells.Ink(x, y);
                    columns += inked ? 1 : 0;
                }
                EXPECT_GE(columns, 2) << Hex(code) << "'s accent is a stack of dots:\n" << cells.Picture();
                ++checked;
            }
        }
        // The seven accents above i, and those of l.
        EXPECT_GE(checked, 9);
    }
}
