// Draws the colour handsets' extra characters (accented Latin letters, Greek, Cyrillic, typographic
// marks, the symbol chart's arrows and mathematical signs: everything from code 133 up that the
// handsets' own fonts lack) from a free outline font and writes the three font files the program
// sends them from:
//   zk_kv2fontgen <output folder> [font file]
// The font file defaults to DejaVu Sans (fonts-dejavu-core). Writes kv2font8.dat, kv2font12.dat and
// kv2font16.dat: a 32-bit little-endian glyph count, then per glyph its 16-bit character code, its
// byte count n (1..50) and n bitmap bytes. A glyph is drawn column by column, each column 8, 12 or
// 16 rows from the top, the rows packed one bit each from the lowest bit of the first byte on;
// its last column may be cut short by the byte count.
// An accented letter takes the byte count of its plain letter in the handsets' built-in width
// tables, so that text measures the same with or without accents, unless that letter is narrower
// than three whole columns (i, l, and j in the 8-pixel font): a circumflex, a diaeresis or a
// tilde keeps its shape only over three, so those accented forms take three columns. The other
// characters take the width the outline gives them, scaled as the built-in letters are. At these
// sizes an outline
// font's accents shrink to a pixel or vanish, so an accented letter is its plain letter drawn from
// the outline with its accent drawn from a small pixel pattern of ours above it (the letter made
// shorter where the rows above it are too few), or under it for a cedilla or an ogonek, always
// within the letter's own columns; all the accented forms of one letter share one drawing of it.
// The generator refuses to write a font in which two accented forms of one letter draw alike. The
// output is deterministic: running it again on the same font reproduces data/fonts byte for byte.

#include "handsets/HandsetFontWidths.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kMaxBytes = kv2font::kMaxGlyphBytes;

const char* const kFileNames[3] = {"kv2font8.dat", "kv2font12.dat", "kv2font16.dat"};

// The characters the files hold.
std::vector<char16_t> Characters() {
    std::vector<char16_t> codes;
    const auto range = [&codes](char16_t from, char16_t to) {
        for (char16_t c = from; c <= to; ++c)
            codes.push_back(c);
    };
    // Latin-1 letters and signs (the no-break space, multiplication and division signs are built in).
    range(0xA1, 0xFF);
    codes.erase(std::remove_if(codes.begin(), codes.end(), [](char16_t c) { return c == 0xD7 || c == 0xF7; }),
                codes.end());
    range(0x100, 0x17F); // Latin Extended-A: the other European alphabets
    range(0x391, 0x3A1); // Greek capitals
    range(0x3A3, 0x3A9);
    range(0x3B1, 0x3C9);    // Greek small letters
    codes.push_back(0x401); // Cyrillic
    range(0x410, 0x44F);
    codes.push_back(0x451);
    for (char16_t c :
         {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022, 0x2026, 0x20AC, 0x2122})
        codes.push_back(c);
    // The arrows and mathematical signs of the text games' symbol chart.
    for (char16_t c :
         {0x2190, 0x2192, 0x2202, 0x2206, 0x220F, 0x2211, 0x221A, 0x221E, 0x2248, 0x2260, 0x2264, 0x2265})
        codes.push_back(c);
    return codes;
}

// The built-in character an accented letter is drawn like, or 0.
int PlainLetter(char16_t code) {
    const QChar c(code);
    if (c.decompositionTag() != QChar::Canonical)
        return 0;
    const QString parts = c.decomposition();
    const int base = parts.isEmpty() ? 0 : parts.at(0).unicode();
    return base > 32 && base < kv2font::kFirstGlyph ? base : 0;
}

// One character drawn at the handset's size, one pixel per cell: rows from the top of the font's
// ascent to the bottom of its descent, and the columns that hold ink.
struct Outline {
    QImage image;
    int left = 0;
    int right = -1; // last inked column
    bool Empty() const { return right < left; }
    int Width() const { return right - left + 1; }
    bool Ink(int x, int y) const { return image.constScanLine(y)[left + x] > 127; }
};

// stretch in percent of the font's own width.
Outline Draw(QFont font, char16_t code, int rows, int baseline, int stretch) {
    font.setStretch(stretch);
    const QFontMetricsF metrics(font);
    const QString text(QChar{code});
    const int width = int(std::ceil(metrics.horizontalAdvance(text) + 2 * rows));
    Outline outline;
    outline.image = QImage(width, rows, QImage::Format_Grayscale8);
    outline.image.fill(0);
    {
        QPainter painter(&outline.image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPointF(rows, baseline), text);
    }
    outline.left = width;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < rows; ++y) {
            if (outline.image.constScanLine(y)[x] > 127) {
                outline.left = std::min(outline.left, x);
                outline.right = std::max(outline.right, x);
                break;
            }
        }
    }
    return outline;
}

// The first row of the drawing that holds ink; the rows' count when none does.
int TopInkRow(const Outline& outline) {
    for (int y = 0; y < outline.image.height(); ++y)
        for (int x = 0; x < outline.image.width(); ++x)
            if (outline.image.constScanLine(y)[x] > 127)
                return y;
    return outline.image.height();
}

// The character drawn as close to the given number of columns as the font's stretch allows.
Outline DrawInColumns(const QFont& font, char16_t code, int rows, int baseline, int columns, int stretch) {
    Outline best = Draw(font, code, rows, baseline, stretch);
    if (best.Empty())
        return best;
    // The ink grows with the stretch: search the stretch that gives the width, nearest wins.
    int low = 25, high = 400;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const Outline o = Draw(font, code, rows, baseline, mid);
        if (std::abs(o.Width() - columns) < std::abs(best.Width() - columns))
            best = o;
        if (o.Width() == columns)
            return o;
        if (o.Width() < columns)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return best;
}

// A glyph's cells, column by column from the left, each column's rows from the top.
struct Cells {
    int columns = 0;
    int rows = 0;
    std::vector<uint8_t> ink;

    Cells(int columnCount, int rowCount)
        : columns(columnCount), rows(rowCount), ink(size_t(columnCount * rowCount), 0) {}
    bool At(int x, int y) const { return ink[size_t(x * rows + y)] != 0; }
    void Set(int x, int y) { ink[size_t(x * rows + y)] = 1; }
    bool RowInked(int y) const {
        for (int x = 0; x < columns; ++x)
            if (At(x, y))
                return true;
        return false;
    }
    bool ColumnInked(int x) const {
        return std::any_of(ink.begin() + x * rows, ink.begin() + (x + 1) * rows,
                           [](uint8_t v) { return v != 0; });
    }
    int TopRow() const {
        int y = 0;
        while (y < rows && !RowInked(y))
            ++y;
        return y;
    }
    int BottomRow() const {
        int y = rows - 1;
        while (y >= 0 && !RowInked(y))
            --y;
        return y;
    }
    int LeftColumn() const {
        int x = 0;
        while (x < columns && !ColumnInked(x))
            ++x;
        return x;
    }
    int RightColumn() const {
        int x = columns - 1;
        while (x >= 0 && !ColumnInked(x))
            --x;
        return x;
    }
};

// Whether the bitmap of that byte count holds the cell: a byte count that ends inside a column
// cuts that column short.
bool Kept(const Cells& cells, int x, int y, int bytes) {
    return x >= 0 && x < cells.columns && y >= 0 && y < cells.rows && (x * cells.rows + y) / 8 < bytes;
}

// The character's cells in the glyph's columns and bytes: a narrower drawing is centred, a wider
// one loses its outer columns.
Cells Place(const Outline& outline, int columns, int rows, int bytes) {
    Cells cells(columns, rows);
    const int offset = (outline.Width() - columns) / 2;
    for (int cx = 0; cx < columns; ++cx) {
        const int x = cx + offset;
        if (x < 0 || x >= outline.Width())
            continue;
        for (int ry = 0; ry < rows; ++ry)
            if (outline.Ink(x, ry) && Kept(cells, cx, ry, bytes))
                cells.Set(cx, ry);
    }
    return cells;
}

// The cells packed into the byte count.
QByteArray Pack(const Cells& cells, int bytes) {
    QByteArray packed(bytes, '\0');
    for (size_t i = 0; i < cells.ink.size() && i / 8 < size_t(bytes); ++i)
        if (cells.ink[i])
            packed[int(i / 8)] = char(uint8_t(packed[int(i / 8)]) | uint8_t(1u << (i % 8)));
    return packed;
}

QByteArray Bitmap(const Outline& outline, int columns, int rows, int bytes) {
    return Pack(Place(outline, columns, rows, bytes), bytes);
}

// The letter one row shorter, its foot kept on the baseline: the row left out is one that repeats
// the row under it (a stem, the sides of a bowl), else the one that differs least from it, so the
// letter keeps its bars and curves.
Cells WithoutOneRow(const Cells& cells) {
    const int top = cells.TopRow();
    const int bottom = cells.BottomRow();
    // What leaving a row out costs: the cells it differs by from the row under it, then its ink (a
    // bar is kept before a stem), then its distance from the middle.
    const auto cost = [&cells, top, bottom](int y) {
        int differences = 0;
        int ink = 0;
        for (int x = 0; x < cells.columns; ++x) {
            differences += cells.At(x, y) != cells.At(x, y + 1) ? 1 : 0;
            ink += cells.At(x, y) ? 1 : 0;
        }
        return std::make_tuple(differences, ink, std::abs(2 * y - top - bottom));
    };
    int dropped = top;
    for (int y = top; y < bottom; ++y)
        if (cost(y) < cost(dropped))
            dropped = y;
    Cells shorter(cells.columns, cells.rows);
    for (int x = 0; x < cells.columns; ++x) {
        for (int y = 0; y < cells.rows; ++y) {
            if (!cells.At(x, y) || y == dropped)
                continue;
            shorter.Set(x, y < dropped ? y + 1 : y);
        }
    }
    return shorter;
}

// The marks of the accented letters, by their combining characters.
constexpr char16_t kGrave = 0x300;
constexpr char16_t kAcute = 0x301;
constexpr char16_t kCircumflex = 0x302;
constexpr char16_t kTilde = 0x303;
constexpr char16_t kMacron = 0x304;
constexpr char16_t kBreve = 0x306;
constexpr char16_t kDotAbove = 0x307;
constexpr char16_t kDiaeresis = 0x308;
constexpr char16_t kRingAbove = 0x30A;
constexpr char16_t kDoubleAcute = 0x30B;
constexpr char16_t kCaron = 0x30C;
// A cedilla turned above a letter whose tail leaves no rows under it (as on a small g).
constexpr char16_t kTurnedCommaAbove = 0x312;
constexpr char16_t kCedilla = 0x327;
constexpr char16_t kOgonek = 0x328;

bool HangsBelow(char16_t mark) {
    return mark == kCedilla || mark == kOgonek;
}

// An accent drawn in pixels: its rows from the top, '#' inked.
using Pattern = std::vector<std::string>;

int WidthOf(const Pattern& pattern) {
    return int(pattern.front().size());
}
int HeightOf(const Pattern& pattern) {
    return int(pattern.size());
}

// The drawings of a mark, the widest first. The one-column drawings, last, are for the letters of
// one column (i, l): there an accent can only show itself by its rows, so each of a letter's marks
// takes rows of its own.
std::vector<Pattern> Patterns(char16_t mark) {
    switch (mark) {
    case kGrave:
        return {{"#.", ".#"}, {"#", "#", "."}};
    case kAcute:
        return {{".#", "#."}, {".", "#", "#"}};
    case kCircumflex:
        return {{".##.", "#..#"}, {".#.", "#.#"}, {"#", ".", "."}};
    case kCaron:
        return {{"#.#", ".#."}, {"#", ".", "#"}};
    case kTilde:
        return {{".##.#", "#.##."}, {".#.#", "#.#."}, {".##", "##."}, {"#", "#", "#"}};
    case kMacron:
        return {{"####"}, {"###"}, {"##"}, {".", ".", "#"}};
    case kBreve:
        return {{"#..#", ".##."}, {"#.#", ".#."}, {".", "#", "."}};
    case kDotAbove:
        return {{"#"}};
    case kDiaeresis:
        return {{"#..#"}, {"#.#"}, {"#", ".", "#"}};
    case kRingAbove:
        return {{".##.", "#..#", ".##."}, {"##", "##"}, {"#", "#", "."}};
    case kDoubleAcute:
        return {{"#.#", "#.#"}, {".", "#", "#"}};
    case kTurnedCommaAbove:
        return {{"#", "#"}};
    case kCedilla:
        return {{".#", "#."}, {"#"}};
    case kOgonek:
        return {{"#.", ".#"}, {"#"}};
    default:
        return {};
    }
}

// The whole columns an accented letter takes at the least: the accents' shapes (a circumflex, a
// diaeresis, a tilde) need three.
constexpr int kAccentColumns = 3;

// How many rows an accent above a letter may take: two in the 8-pixel font, three in the others.
int MaxAccentRows(int fontNumber) {
    return fontNumber == 0 ? 2 : 3;
}

// The blank rows between a letter and its accent: one, but none in the 8-pixel font, whose
// letters would lose a row more to it; a one-column accent, and any accent over a small letter of
// one stroke (i, j), keeps its blank row there too, as it would otherwise read as part of the stem.
int BlankRowsAbove(int rows, const Pattern& pattern, bool oneStroke) {
    return rows > 8 || WidthOf(pattern) == 1 || oneStroke ? 1 : 0;
}

// The letter an accent is set on: the i and the j without their dots.
char16_t BodyOf(int plain, const QRawFont& raw) {
    const char16_t dotless = plain == 'i' ? u'\u0131' : plain == 'j' ? u'\u0237' : 0;
    return dotless && raw.supportsCharacter(QChar(dotless)) ? dotless : char16_t(plain);
}

// The cells of an accent set on a letter: above it, or under it from the row below the letter;
// centred on the letter's ink (an ogonek under its right end). Empty when the accent does not fit
// the glyph's cells and bytes.
std::vector<std::pair<int, int>> AccentCells(const Cells& body, int bytes, char16_t mark,
                                             const Pattern& pattern, bool oneStroke) {
    const int width = WidthOf(pattern);
    const int height = HeightOf(pattern);
    const int left = body.LeftColumn();
    const int right = body.RightColumn();
    const int wanted = mark == kOgonek ? right - width + 1 : (left + right + 1 - width) / 2;
    const int y = HangsBelow(mark) ? body.BottomRow() + 1
                                   : body.TopRow() - BlankRowsAbove(body.rows, pattern, oneStroke) - height;
    // Where a column cut short by the byte count does not hold it, the nearest place that does.
    for (int shift = 0; shift < body.columns; ++shift) {
        for (int x : {wanted - shift, wanted + shift}) {
            if (x < 0 || x + width > body.columns)
                continue;
            std::vector<std::pair<int, int>> cells;
            for (int py = 0; py < height; ++py)
                for (int px = 0; px < width; ++px)
                    if (pattern[size_t(py)][size_t(px)] == '#')
                        cells.emplace_back(x + px, y + py);
            if (std::all_of(cells.begin(), cells.end(), [&](const std::pair<int, int>& c) {
                    return Kept(body, c.first, c.second, bytes);
                }))
                return cells;
        }
    }
    return {};
}

// Columns a byte count spans when measured: the rows of a column are size code x 4 bits.
int ColumnsOf(int bytes, int sizeCode) {
    return (2 * bytes + sizeCode - 1) / sizeCode;
}

// The first (top) or last inked row of the tallest and deepest characters, relative to the
// baseline.
int InkRows(const QFont& font, bool top) {
    const QString probe = QStringLiteral("\u00C0\u00C5\u00C9\u00D3\u0124\u0154\u00C7gjpqy");
    const int size = font.pixelSize();
    QImage image(size * probe.size() * 2, size * 4, QImage::Format_Grayscale8);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPointF(size, 2 * size), probe);
    }
    for (int i = 0; i < image.height(); ++i) {
        const int y = top ? i : image.height() - 1 - i;
        const uchar* row = image.constScanLine(y);
        if (std::any_of(row, row + image.width(), [](uchar v) { return v > 127; }))
            return y - 2 * size;
    }
    return 0;
}

// The accented letters of one plain letter with the marks they carry.
struct Family {
    int plain = 0;
    std::vector<std::pair<char16_t, char16_t>> letters; // character, mark
};

std::map<int, Family> Families(const QRawFont& raw) {
    std::map<int, Family> families;
    for (char16_t code : Characters()) {
        const int plain = PlainLetter(code);
        if (plain == 0 || !raw.supportsCharacter(QChar(code)))
            continue;
        Family& family = families[plain];
        family.plain = plain;
        family.letters.emplace_back(code, QChar(code).decomposition().at(1).unicode());
    }
    return families;
}

// How one font draws its letters, and the bytes of each glyph it has drawn.
struct Drawing {
    QFont font;
    int fontNumber = 0;
    int rows = 0;
    int baseline = 0;
    int stretch = 100;
    std::map<char16_t, QByteArray> glyphs;
};

// Draws the accented letters of one plain letter on one drawing of it, so that they differ only by
// their accents: the plain letter in its built-in byte count, a row shorter at a time until every
// accent above it finds its rows. False, with the reason on stderr, when two of them would draw
// alike.
bool DrawFamily(const Family& family, const QRawFont& raw, Drawing& drawing) {
    const int rows = drawing.rows;
    int bytes = kv2font::BuiltinByteCount(drawing.fontNumber, family.plain);
    // A letter too narrow for an accent's shape: an accent of one column is a dot or a stack of
    // dots, which a pupil cannot tell from the letter's own dot or from another accent.
    const bool narrow = bytes * 8 / rows < kAccentColumns;
    if (narrow)
        bytes = kv2font::BytesForColumns(drawing.fontNumber, kAccentColumns);
    const int columns = ColumnsOf(bytes, kv2font::SizeCode(drawing.fontNumber));
    const char16_t letter = BodyOf(family.plain, raw);
    // The letter as wide as the font draws it, narrowed to the whole columns where it is wider
    // (stretched wider, its strokes would thicken into blocks); a column the byte count cuts short
    // holds only the top of an accent.
    const int wholeColumns = bytes * 8 / rows;
    Outline plainLetter = Draw(drawing.font, letter, rows, drawing.baseline, drawing.stretch);
    if (plainLetter.Width() > wholeColumns)
        plainLetter =
            DrawInColumns(drawing.font, letter, rows, drawing.baseline, wholeColumns, drawing.stretch);
    Cells fullSize(columns, rows);
    const Cells inWholeColumns = Place(plainLetter, wholeColumns, rows, bytes);
    std::copy(inWholeColumns.ink.begin(), inWholeColumns.ink.end(), fullSize.ink.begin());
    // A letter of one stroke keeps a blank row under its accent, unless it reaches above the small
    // letters (an l): its height is what tells it from an i.
    const bool blankRowAbove =
        narrow &&
        fullSize.TopRow() >= TopInkRow(Draw(drawing.font, u'x', rows, drawing.baseline, drawing.stretch));

    // A mark drawn through its letter (the not-equal sign's stroke) is no accent: the outline's
    // drawing of the whole character keeps it.
    std::vector<std::pair<char16_t, char16_t>> accented;
    for (const auto& [code, mark] : family.letters) {
        if (!Patterns(mark).empty()) {
            accented.emplace_back(code, mark);
            continue;
        }
        const Outline outline =
            DrawInColumns(drawing.font, code, rows, drawing.baseline, columns, drawing.stretch);
        if (!outline.Empty())
            drawing.glyphs[code] = Bitmap(outline, columns, rows, bytes);
    }
    if (accented.empty())
        return true;

    // Each letter's mark and its drawings that fit the letter's columns, the preferred first.
    struct Accent {
        char16_t mark = 0;
        std::vector<Pattern> patterns;
    };
    std::vector<Accent> accents;
    for (const auto& [code, mark] : accented) {
        Accent accent;
        accent.mark = mark;
        // No rows under the letter's tail: the cedilla turns above it.
        const std::vector<Pattern> cedillas = Patterns(kCedilla);
        if (mark == kCedilla && std::none_of(cedillas.begin(), cedillas.end(), [&](const Pattern& p) {
                return !AccentCells(fullSize, bytes, kCedilla, p, blankRowAbove).empty();
            }))
            accent.mark = kTurnedCommaAbove;
        for (const Pattern& pattern : Patterns(accent.mark))
            if (WidthOf(pattern) <= columns && (HangsBelow(accent.mark) || WidthOf(pattern) == 1 ||
                                                HeightOf(pattern) <= MaxAccentRows(drawing.fontNumber)))
                accent.patterns.push_back(pattern);
        if (accent.patterns.empty()) {
            std::fprintf(stderr, "no drawing of the mark U+%04X fits U+%04X\n", unsigned(mark),
                         unsigned(code));
            return false;
        }
        accents.push_back(accent);
    }

    // The letters drawn on a body, each accent in its first drawing that fits; empty when one fits
    // none of its drawings or two letters draw alike.
    const auto drawOn = [&](const Cells& cells) {
        std::vector<QByteArray> drawn;
        for (const Accent& accent : accents) {
            QByteArray bitmap;
            for (const Pattern& pattern : accent.patterns) {
                const std::vector<std::pair<int, int>> placed =
                    AccentCells(cells, bytes, accent.mark, pattern, blankRowAbove);
                if (placed.empty())
                    continue;
                Cells glyph = cells;
                for (const auto& [x, y] : placed)
                    glyph.Set(x, y);
                bitmap = Pack(glyph, bytes);
                break;
            }
            if (bitmap.isEmpty() || std::find(drawn.begin(), drawn.end(), bitmap) != drawn.end())
                return std::vector<QByteArray>();
            drawn.push_back(bitmap);
        }
        return drawn;
    };
    // The tallest letter that holds them all.
    for (Cells cells = fullSize; cells.TopRow() < cells.BottomRow(); cells = WithoutOneRow(cells)) {
        const std::vector<QByteArray> drawn = drawOn(cells);
        if (drawn.empty())
            continue;
        for (size_t i = 0; i < drawn.size(); ++i)
            drawing.glyphs[accented[i].first] = drawn[i];
        return true;
    }
    std::fprintf(stderr, "the accented letters on %c find no room to differ\n", char(family.plain));
    return false;
}

bool WriteFont(const QString& path, int fontNumber, const QString& family) {
    const int sizeCode = fontNumber + 2;
    const int rows = 4 * sizeCode;
    QFont font(family);
    // Crisp pixels, hinted to the grid, and only the one font's own characters.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::NoAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    // The largest pixel size at which the tallest accented capitals and the deepest descenders
    // both fit the rows, and the baseline that places them there.
    int baseline = 0;
    for (int size = 2 * rows; size > 1; --size) {
        font.setPixelSize(size);
        const int top = InkRows(font, true);
        const int bottom = InkRows(font, false);
        if (bottom - top + 1 <= rows) {
            baseline = -top;
            break;
        }
    }
    const QRawFont raw = QRawFont::fromFont(font);

    // How much wider the handsets draw than the font: the stretch at which the font's letters take
    // the built-in letters' columns.
    const char16_t samples[] = {u'A', u'a', u'0', u'W', u'm', u'o', u'H', u'x'};
    int stretch = 100;
    {
        int builtIn = 0;
        for (char16_t c : samples)
            builtIn += ColumnsOf(kv2font::BuiltinByteCount(fontNumber, c), sizeCode);
        int bestError = 1 << 30;
        for (int s = 50; s <= 200; s += 5) {
            int drawn = 0;
            for (char16_t c : samples)
                drawn += Draw(font, c, rows, baseline, s).Width();
            if (std::abs(drawn - builtIn) < bestError) {
                bestError = std::abs(drawn - builtIn);
                stretch = s;
            }
        }
    }

    Drawing drawing;
    drawing.font = font;
    drawing.fontNumber = fontNumber;
    drawing.rows = rows;
    drawing.baseline = baseline;
    drawing.stretch = stretch;
    for (const auto& [plain, letters] : Families(raw))
        if (!DrawFamily(letters, raw, drawing))
            return false;

    QByteArray file(4, '\0');
    int count = 0;
    for (char16_t code : Characters()) {
        if (!raw.supportsCharacter(QChar(code)))
            continue;
        QByteArray bitmap;
        if (PlainLetter(code)) {
            bitmap = drawing.glyphs[code];
        } else {
            const Outline outline = Draw(font, code, rows, baseline, stretch);
            const int columns = std::min(outline.Width(), 2 * kMaxBytes / sizeCode);
            const int bytes = kv2font::BytesForColumns(fontNumber, columns);
            if (!outline.Empty() && bytes >= 1 && bytes <= kMaxBytes)
                bitmap = Bitmap(outline, columns, rows, bytes);
        }
        if (bitmap.isEmpty())
            continue;
        file.append(char(code & 0xFF));
        file.append(char(code >> 8));
        file.append(char(bitmap.size()));
        file.append(bitmap);
        ++count;
    }
    for (int i = 0; i < 4; ++i)
        file[i] = char((uint32_t(count) >> (8 * i)) & 0xFF);

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s: %d characters, %d rows, pixel size %d, stretch %d%%\n", qPrintable(path), count, rows,
                font.pixelSize(), stretch);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: zk_kv2fontgen <output folder> [font file]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString fontFile = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                      : QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const int id = QFontDatabase::addApplicationFont(fontFile);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty()) {
        std::fprintf(stderr, "cannot load the font %s\n", qPrintable(fontFile));
        return 1;
    }
    for (int f = 0; f < 3; ++f)
        if (!WriteFont(folder + '/' + QLatin1String(kFileNames[f]), f, families.first()))
            return 1;
    return 0;
}
