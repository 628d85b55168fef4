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
// tables, so that text measures the same with or without accents; the other characters take the
// width the outline gives them, scaled as the built-in letters are. The output is deterministic:
// running it again on the same font reproduces data/fonts byte for byte.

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

// The character's cells packed column by column into the byte count: a narrower drawing is
// centred, a wider one loses its outer columns; a byte count that ends inside a column cuts that
// column short.
QByteArray Bitmap(const Outline& outline, int columns, int rows, int bytes) {
    std::vector<uint8_t> bits(size_t(columns * rows), 0);
    const int offset = (outline.Width() - columns) / 2;
    for (int cx = 0; cx < columns; ++cx) {
        const int x = cx + offset;
        if (x < 0 || x >= outline.Width())
            continue;
        for (int ry = 0; ry < rows; ++ry)
            if (outline.Ink(x, ry))
                bits[size_t(cx * rows + ry)] = 1;
    }
    QByteArray packed(bytes, '\0');
    for (size_t i = 0; i < bits.size() && i / 8 < size_t(bytes); ++i)
        if (bits[i])
            packed[int(i / 8)] = char(uint8_t(packed[int(i / 8)]) | uint8_t(1u << (i % 8)));
    return packed;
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

    QByteArray file(4, '\0');
    int count = 0;
    for (char16_t code : Characters()) {
        if (!raw.supportsCharacter(QChar(code)))
            continue;
        int bytes = 0;
        int columns = 0;
        Outline outline;
        if (const int plain = PlainLetter(code)) {
            bytes = kv2font::BuiltinByteCount(fontNumber, plain);
            columns = ColumnsOf(bytes, sizeCode);
            outline = DrawInColumns(font, code, rows, baseline, columns, stretch);
        } else {
            outline = Draw(font, code, rows, baseline, stretch);
            columns = std::min(outline.Width(), 2 * kMaxBytes / sizeCode);
            bytes = kv2font::BytesForColumns(fontNumber, columns);
        }
        if (outline.Empty() || bytes < 1 || bytes > kMaxBytes)
            continue;
        file.append(char(code & 0xFF));
        file.append(char(code >> 8));
        file.append(char(bytes));
        file.append(Bitmap(outline, columns, rows, bytes));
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
