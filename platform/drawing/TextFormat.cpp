#include "platform/drawing/TextFormat.h"

#include "platform/drawing/Fonts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

StringFormat StringFormat::CentredEllipsis() {
    StringFormat f;
    f.alignment = StringAlignment::Center;
    f.lineAlignment = StringAlignment::Center;
    f.trimming = StringTrimming::EllipsisCharacter;
    return f;
}

namespace {

const QChar kEllipsis(0x2026);
constexpr double kUnlimited = 3e7; // within the text engine's fixed-point range
// Text is laid out with the font at this whole pixel size and scaled to the asked size, because
// font engines round pixel sizes to whole pixels and tile texts need fractional sizes.
constexpr int kLayoutPixels = 512;

// Fonts are resolved for the drawing resolution, whatever the target painter's device.
const QPaintDevice* ReferenceDevice() {
    static const QImage device = MakeDrawingImage(1, 1);
    return &device;
}

struct RawLine {
    int start = 0;  // offset in the text
    int length = 0; // characters of the line (a wrapped line's trailing spaces included)
    int paragraphEnd = 0;
};

struct PlacedLine {
    QString text;
    QPointF topLeft; // in layout units
};

struct Laid {
    std::vector<PlacedLine> lines;
    TextMeasure measure;
    QFont font;         // at the layout size
    double scale = 1.0; // layout units to pixels
};

// What a laid-out text depends on besides the layout font.
struct LaidKey {
    QString text;
    double pixels = 0;
    double x = 0, y = 0, width = 0, height = 0;
    int flags = 0;
    StringAlignment alignment = StringAlignment::Near;
    StringAlignment lineAlignment = StringAlignment::Near;
    StringTrimming trimming = StringTrimming::Character;
    bool operator==(const LaidKey&) const = default;
};

size_t qHash(const LaidKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.pixels, k.x, k.y, k.width, k.height, k.flags, int(k.alignment),
                      int(k.lineAlignment), int(k.trimming));
}

double PixelSizeOf(const QFont& font) {
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * kDrawingDpi / 72.0;
}

// What one thread remembers of one layout font: the font object (which finds its font engine once,
// under the font database's lock, and keeps it), the advances of the texts measured so far, and
// the text layouts of the last paragraphs. Fitting measures the same text at size after size,
// which at the layout size is one font at ever other line widths; the text engine would shape the
// text anew each time. Each thread keeps its own, so measuring needs no lock; all are dropped when
// ClearTextMeasureCache is called.
struct LayoutFontEntry {
    QFont request; // the asked font at the layout size, as looked up
    QFont font;    // the same, resolved for the drawing resolution
    QHash<QString, double> advances;
    QHash<QString, double> naturalWidths; // of paragraphs on one unlimited line
    // Shaped paragraphs by text, one store per wrap mode: drawing a tile's text after the fit
    // finds the paragraph the fit shaped (on the same thread) instead of shaping it again.
    QHash<QString, std::shared_ptr<QTextLayout>> layouts[2];
    QHash<QString, QList<QGlyphRun>> lineRuns; // the glyphs of lines drawn so far
    // Texts laid out so far: a tile text is measured at its size and then drawn there, and drawn
    // again while ink is added to its tile.
    QHash<LaidKey, Laid> laid;
    double lineSpacing = -1; // once asked (each question takes a lock)
};

double LineSpacing(LayoutFontEntry& entry, const QFontMetricsF& fm) {
    if (entry.lineSpacing < 0)
        entry.lineSpacing = fm.lineSpacing();
    return entry.lineSpacing;
}

std::atomic<unsigned> g_measureGeneration{0};
// Bumped only when the installed fonts change: what a family name resolves to stays valid until then.
std::atomic<unsigned> g_fontGeneration{0};
constexpr int kMaxFonts = 32;
constexpr int kMaxAdvances = 20000;
constexpr qsizetype kMaxLayouts = 2048; // shaped paragraphs kept per font and thread (a 40 x 40 wall fits)
thread_local std::vector<std::unique_ptr<LayoutFontEntry>> t_fonts;

// The layout fonts resolved for the drawing resolution, kept for the thread's life (until the
// installed fonts change), not with the measured text: a font object holds its font engine, and
// with it the glyph outlines and metrics the engine has loaded, which a running program keeps from
// one wall to the next. Forgetting measured text does not forget these.
struct ResolvedFontEntry {
    QFont request;
    QFont font;
};
thread_local std::vector<ResolvedFontEntry> t_resolved;

QFont ResolvedFont(const QFont& request) {
    thread_local unsigned generation = 0;
    const unsigned current = g_fontGeneration.load(std::memory_order_relaxed);
    if (generation != current || t_resolved.size() > 4 * kMaxFonts) {
        t_resolved.clear();
        generation = current;
    }
    for (const ResolvedFontEntry& e : t_resolved)
        if (e.request == request && e.request.kerning() == request.kerning())
            return e.font;
    t_resolved.push_back({request, QFont(request, ReferenceDevice())});
    return t_resolved.back().font;
}

LayoutFontEntry& LayoutFontFor(const QFont& font) {
    // Fonts added or removed while the program runs can change what a family name resolves to.
    // The application's own thread lets go of its fonts while the application is still there.
    static std::once_flag watching;
    std::call_once(watching, [] {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, [] {
                g_fontGeneration.fetch_add(1);
                ClearTextMeasureCache();
            });
            qAddPostRoutine([] {
                t_fonts.clear();
                t_resolved.clear();
            });
        }
    });
    QFont f = font;
    f.setPixelSize(kLayoutPixels);
    f.setHintingPreference(QFont::PreferNoHinting);
    auto& fonts = t_fonts;
    thread_local unsigned generation = 0;
    const unsigned current = g_measureGeneration.load(std::memory_order_relaxed);
    if (generation != current || fonts.size() > kMaxFonts) {
        fonts.clear();
        generation = current;
    }
    // A few fonts per thread: comparing them is cheaper than hashing one. Kerning is compared
    // apart because it changes advances.
    for (const auto& entry : fonts)
        if (entry->request == f && entry->request.kerning() == f.kerning())
            return *entry;
    auto entry = std::make_unique<LayoutFontEntry>();
    entry->request = f;
    entry->font = ResolvedFont(f);
    fonts.push_back(std::move(entry));
    return *fonts.back();
}

QFont LayoutFont(const QFont& font) {
    return LayoutFontFor(font).font;
}

// The advance of text with the entry's font, in layout units.
double CachedAdvance(LayoutFontEntry& entry, const QFontMetricsF& fm, const QString& text) {
    const auto found = entry.advances.constFind(text);
    if (found != entry.advances.constEnd())
        return *found;
    if (entry.advances.size() > kMaxAdvances)
        entry.advances.clear();
    const double advance = fm.horizontalAdvance(text);
    entry.advances.insert(text, advance);
    return advance;
}

std::unique_ptr<QTextLayout> OneLine(const QString& text, const QFont& font);

// The glyphs of one line of text with the entry's font, at the layout size.
const QList<QGlyphRun>& LineRuns(LayoutFontEntry& entry, const QString& text) {
    auto found = entry.lineRuns.constFind(text);
    if (found == entry.lineRuns.constEnd()) {
        if (entry.lineRuns.size() > kMaxAdvances)
            entry.lineRuns.clear();
        // A line that is a whole paragraph measured before (a tile text drawn after its fit) is
        // already shaped: laid out on one unlimited line it gives the glyphs a layout of the line
        // alone would (wrapping only decides where lines break).
        QList<QGlyphRun> runs;
        const auto& shaped = entry.layouts[1];
        const auto paragraph = shaped.constFind(text);
        if (paragraph != shaped.constEnd()) {
            QTextLayout& tl = **paragraph;
            tl.beginLayout();
            QTextLine line = tl.createLine();
            if (line.isValid())
                line.setLineWidth(kUnlimited);
            tl.endLayout();
            runs = tl.glyphRuns();
        } else {
            runs = OneLine(text, entry.font)->glyphRuns();
        }
        found = entry.lineRuns.insert(text, runs);
    }
    return *found;
}

// The paragraph's text layout with the entry's font; each new line width only breaks the shaped
// text into lines again.
QTextLayout& ParagraphLayout(LayoutFontEntry& entry, const QString& paragraph, bool wrap) {
    auto& store = entry.layouts[wrap ? 1 : 0];
    const auto found = store.constFind(paragraph);
    if (found != store.constEnd())
        return **found;
    if (store.size() >= kMaxLayouts)
        store.clear();
    auto layout =
        std::make_shared<QTextLayout>(paragraph, entry.font, const_cast<QPaintDevice*>(ReferenceDevice()));
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    return **store.insert(paragraph, std::move(layout));
}

std::unique_ptr<QTextLayout> OneLine(const QString& text, const QFont& font) {
    auto layout = std::make_unique<QTextLayout>(text, font, const_cast<QPaintDevice*>(ReferenceDevice()));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setLineWidth(kUnlimited);
    layout->endLayout();
    return layout;
}

// The longest start of s that, followed by the ellipsis when asked, is at most width wide.
int FittingLength(const QString& s, LayoutFontEntry& entry, const QFontMetricsF& fm, double width,
                  bool ellipsis) {
    const auto fits = [&](int k) {
        QString part = s.left(k);
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        if (ellipsis)
            part += kEllipsis;
        return CachedAdvance(entry, fm, part) <= width + 1e-4;
    };
    int lo = 0, hi = int(s.size());
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

QString TrimRight(QString s) {
    while (!s.isEmpty() && (s.back().isSpace()))
        s.chop(1);
    return s;
}

Laid LayOutAnew(const QString& text, const QFont& pixelFont, const QRectF& pixelLayout,
                const StringFormat& format) {
    Laid result;
    result.measure.bounds = QRectF(pixelLayout.topLeft(), QSizeF(0, 0));
    const double pixels = PixelSizeOf(pixelFont);
    if (text.isEmpty() || !(pixels > 0))
        return result;
    LayoutFontEntry& entry = LayoutFontFor(pixelFont);
    const QFont font = entry.font;
    const double scale = pixels / kLayoutPixels;
    result.font = font;
    result.scale = scale;
    const QRectF layout(pixelLayout.x() / scale, pixelLayout.y() / scale, pixelLayout.width() / scale,
                        pixelLayout.height() / scale);

    const QFontMetricsF fm(font, const_cast<QPaintDevice*>(ReferenceDevice()));
    const double lineHeight = LineSpacing(entry, fm);
    const double em = kLayoutPixels;
    const double pad = format.Has(StringFormat::Typographic) ? 0.0 : em / 6.0;
    const bool limitedWidth = layout.width() > 0;
    const bool limitedHeight = layout.height() > 0;
    const double available = limitedWidth ? std::max(0.0, layout.width() - 2 * pad) : kUnlimited;
    const bool wrap = limitedWidth && !format.Has(StringFormat::NoWrap);

    // Paragraphs end at CR LF, LF or CR; each is wrapped on its own.
    std::vector<RawLine> raw;
    int pos = 0;
    while (pos <= text.size()) {
        int end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const QString paragraph = text.mid(pos, end - pos);
        if (paragraph.isEmpty()) {
            raw.push_back({pos, 0, end});
        } else {
            QTextLayout& tl = ParagraphLayout(entry, paragraph, wrap);
            tl.beginLayout();
            for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
                line.setLineWidth(wrap ? available : kUnlimited);
                raw.push_back({pos + line.textStart(), line.textLength(), end});
            }
            tl.endLayout();
        }
        if (end >= text.size())
            break;
        pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }

    int visible = int(raw.size());
    if (limitedHeight) {
        const double rows = layout.height() / lineHeight;
        const int fit =
            format.Has(StringFormat::LineLimit) ? int(std::floor(rows + 1e-6)) : int(std::ceil(rows - 1e-6));
        visible = std::min(visible, std::max(0, fit));
    }
    const bool truncated = visible < int(raw.size());
    const bool ellipsis = format.trimming == StringTrimming::EllipsisCharacter;

    int fitted = truncated || visible == 0 ? 0 : int(text.size());
    double widest = 0;
    std::vector<PlacedLine> lines;
    for (int i = 0; i < visible; ++i) {
        const RawLine& r = raw[size_t(i)];
        QString s = TrimRight(text.mid(r.start, r.length));
        int kept = r.start + r.length;
        const bool last = i == visible - 1;
        if (last && truncated) {
            // The rest of the paragraph is cut to the line, with an ellipsis when asked.
            const QString rest = text.mid(r.start, r.paragraphEnd - r.start);
            if (ellipsis) {
                const int k = FittingLength(rest, entry, fm, available, true);
                s = TrimRight(rest.left(k)) + kEllipsis;
                kept = r.start + k;
            }
            fitted = kept;
        } else if (limitedWidth && CachedAdvance(entry, fm, s) > available + 1e-4) {
            // A line that is not wrapped and runs past the rectangle.
            const int k = FittingLength(s, entry, fm, available, ellipsis);
            if (fitted == int(text.size()))
                fitted = r.start + k;
            if (ellipsis)
                s = TrimRight(s.left(k)) + kEllipsis;
        }
        widest = std::max(widest, CachedAdvance(entry, fm, s));
        lines.push_back({s, QPointF()});
    }

    // Place the block and each line by the alignments.
    const double blockWidth = widest > 0 ? widest + 2 * pad : 0;
    const double blockHeight = visible * lineHeight;
    const auto place = [](StringAlignment a, double start, double extent, double size, bool limited) {
        if (!limited)
            extent = 0;
        switch (a) {
        case StringAlignment::Center:
            return start + (extent - size) / 2;
        case StringAlignment::Far:
            return start + extent - size;
        default:
            return start;
        }
    };
    const double top = place(format.lineAlignment, layout.top(), layout.height(), blockHeight, limitedHeight);
    for (size_t i = 0; i < lines.size(); ++i) {
        const double w = CachedAdvance(entry, fm, lines[i].text);
        // Each line is placed as a block with its padding at both ends.
        const double x =
            place(format.alignment, layout.left(), layout.width(), w + 2 * pad, limitedWidth) + pad;
        lines[i].topLeft = QPointF(x, top + double(i) * lineHeight);
    }

    QRectF bounds(place(format.alignment, layout.left(), layout.width(), blockWidth, limitedWidth), top,
                  blockWidth, blockHeight);
    if (limitedWidth) {
        bounds.setLeft(std::max(bounds.left(), layout.left()));
        bounds.setRight(std::min(bounds.right(), layout.right()));
    }
    if (limitedHeight) {
        bounds.setTop(std::max(bounds.top(), layout.top()));
        bounds.setBottom(std::min(bounds.bottom(), layout.bottom()));
    }
    result.lines = std::move(lines);
    result.measure.bounds =
        QRectF(bounds.x() * scale, bounds.y() * scale, bounds.width() * scale, bounds.height() * scale);
    result.measure.charactersFitted = fitted;
    result.measure.linesFilled = visible;
    return result;
}

Laid LayOut(const QString& text, const QFont& pixelFont, const QRectF& pixelLayout,
            const StringFormat& format) {
    const double pixels = PixelSizeOf(pixelFont);
    if (text.isEmpty() || !(pixels > 0))
        return LayOutAnew(text, pixelFont, pixelLayout, format);
    const LaidKey key{text,
                      pixels,
                      pixelLayout.x(),
                      pixelLayout.y(),
                      pixelLayout.width(),
                      pixelLayout.height(),
                      format.flags,
                      format.alignment,
                      format.lineAlignment,
                      format.trimming};
    {
        const LayoutFontEntry& entry = LayoutFontFor(pixelFont);
        const auto found = entry.laid.constFind(key);
        if (found != entry.laid.constEnd())
            return *found;
    }
    Laid result = LayOutAnew(text, pixelFont, pixelLayout, format);
    // Asked again: laying out may have found the thread's fonts forgotten meanwhile.
    LayoutFontEntry& entry = LayoutFontFor(pixelFont);
    if (entry.laid.size() > kMaxAdvances)
        entry.laid.clear();
    entry.laid.insert(key, result);
    return result;
}
} // namespace

// The width of a paragraph laid out on one line of unlimited width (the layout it keeps is the
// wrapping one that measuring uses).
static double NaturalWidth(LayoutFontEntry& entry, const QString& paragraph) {
    const auto found = entry.advances.constFind(paragraph);
    if (found != entry.advances.constEnd())
        return *found;
    // The width is the same at every size tried (one layout font serves them all).
    const auto known = entry.naturalWidths.constFind(paragraph);
    if (known != entry.naturalWidths.constEnd())
        return *known;
    if (entry.naturalWidths.size() > kMaxAdvances)
        entry.naturalWidths.clear();
    QTextLayout& tl = ParagraphLayout(entry, paragraph, true);
    tl.beginLayout();
    QTextLine line = tl.createLine();
    double width = 0;
    if (line.isValid()) {
        line.setLineWidth(kUnlimited);
        width = line.naturalTextWidth();
    }
    tl.endLayout();
    entry.naturalWidths.insert(paragraph, width);
    return width;
}

static bool WiderThanOneLine(const QString& word, const QFont& font, const QRectF& pixelLayout,
                             const StringFormat& format, bool twoRowsShown) {
    const double pixels = PixelSizeOf(font);
    if (word.size() < 2 || !(pixels > 0) || !(pixelLayout.width() > 0) || format.Has(StringFormat::NoWrap))
        return false;
    // Only characters that are each a place to break at: no spaces or line ends (the layout may
    // break or end the line there instead), no marks, pairs or scripts whose letters join into one
    // unbreakable cluster.
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        const bool simple =
            (u > 0x20 && u < 0x7f) || (u >= 0xa1 && u < 0x300) || (u >= 0x370 && u < 0x530 && !c.isMark());
        if (!simple || c.isSpace())
            return false;
    }
    LayoutFontEntry& entry = LayoutFontFor(font);
    const QFontMetricsF fm(entry.font, const_cast<QPaintDevice*>(ReferenceDevice()));
    // The same layout units as LayOut's.
    const double scale = pixels / kLayoutPixels;
    const double width = pixelLayout.width() / scale;
    const double pad = format.Has(StringFormat::Typographic) ? 0.0 : kLayoutPixels / 6.0;
    const double available = std::max(0.0, width - 2 * pad);
    // The word's width on one unlimited line, from the same shaped layout that measuring the word
    // for real then breaks at the line width. The margin covers the layout's rounding of widths to
    // its fixed-point units many times over.
    if (NaturalWidth(entry, word) <= available + 1.0)
        return false;
    if (twoRowsShown && pixelLayout.height() > 0) {
        const double rows = (pixelLayout.height() / scale) / LineSpacing(entry, fm);
        const int fit =
            format.Has(StringFormat::LineLimit) ? int(std::floor(rows + 1e-6)) : int(std::ceil(rows - 1e-6));
        if (fit < 2)
            return false;
    }
    return true;
}

WordLineTest::WordLineTest(const QString& word, const QFont& font, const StringFormat& format)
    : m_format(format) {
    if (word.size() < 2 || format.Has(StringFormat::NoWrap) || !(PixelSizeOf(font) > 0))
        return;
    // The same characters as WiderThanOneLine takes.
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        const bool simple =
            (u > 0x20 && u < 0x7f) || (u >= 0xa1 && u < 0x300) || (u >= 0x370 && u < 0x530 && !c.isMark());
        if (!simple || c.isSpace())
            return;
    }
    LayoutFontEntry& entry = LayoutFontFor(font);
    const QFontMetricsF fm(entry.font, const_cast<QPaintDevice*>(ReferenceDevice()));
    m_width = NaturalWidth(entry, word);
    m_lineSpacing = LineSpacing(entry, fm);
    m_possible = true;
}

bool WordLineTest::Test(const QFont& font, const QRectF& pixelLayout, bool twoRowsShown) const {
    const double pixels = PixelSizeOf(font);
    if (!m_possible || !(pixels > 0) || !(pixelLayout.width() > 0))
        return false;
    // The arithmetic of WiderThanOneLine, with the width and line spacing taken once.
    const double scale = pixels / kLayoutPixels;
    const double width = pixelLayout.width() / scale;
    const double pad = m_format.Has(StringFormat::Typographic) ? 0.0 : kLayoutPixels / 6.0;
    const double available = std::max(0.0, width - 2 * pad);
    if (m_width <= available + 1.0)
        return false;
    if (twoRowsShown && pixelLayout.height() > 0) {
        const double rows = (pixelLayout.height() / scale) / m_lineSpacing;
        const int fit = m_format.Has(StringFormat::LineLimit) ? int(std::floor(rows + 1e-6))
                                                              : int(std::ceil(rows - 1e-6));
        if (fit < 2)
            return false;
    }
    return true;
}

bool BreaksOverLines(const QString& word, const QFont& font, const QRectF& layout,
                     const StringFormat& format) {
    return WiderThanOneLine(word, font, layout, format, true);
}

bool WrapsPastOneLine(const QString& word, const QFont& font, const QRectF& layout,
                      const StringFormat& format) {
    return WiderThanOneLine(word, font, layout, format, false);
}

void ClearTextMeasureCache() {
    g_measureGeneration.fetch_add(1);
}

double TextLineHeight(const QFont& font) {
    const double pixels = PixelSizeOf(font);
    if (!(pixels > 0))
        return 0;
    return QFontMetricsF(LayoutFont(font), const_cast<QPaintDevice*>(ReferenceDevice())).lineSpacing() *
           pixels / kLayoutPixels;
}

double TextWidth(const QString& text, const QFont& font) {
    const double pixels = PixelSizeOf(font);
    if (!(pixels > 0))
        return 0;
    return QFontMetricsF(LayoutFont(font), const_cast<QPaintDevice*>(ReferenceDevice()))
               .horizontalAdvance(text) *
           pixels / kLayoutPixels;
}

TextMeasure MeasureString(const QString& text, const QFont& font, const QRectF& layout,
                          const StringFormat& format) {
    return LayOut(text, font, layout, format).measure;
}

void DrawString(QPainter& painter, const QString& text, const QFont& font, const QRectF& layout,
                const StringFormat& format, const QBrush& brush) {
    const Laid laid = LayOut(text, font, layout, format);
    if (laid.lines.empty())
        return;
    painter.save();
    if (!format.Has(StringFormat::NoClip) && layout.width() > 0 && layout.height() > 0)
        painter.setClipRect(layout, Qt::IntersectClip);
    painter.setPen(QPen(brush, 0));
    painter.scale(laid.scale, laid.scale);
    LayoutFontEntry& entry = LayoutFontFor(font);
    for (const PlacedLine& line : laid.lines) {
        if (line.text.isEmpty())
            continue;
        for (const QGlyphRun& run : LineRuns(entry, line.text))
            painter.drawGlyphRun(line.topLeft, run);
    }
    painter.restore();
}

void AddStringToPath(QPainterPath& path, const QString& text, const QFont& font, const QRectF& layout,
                     const StringFormat& format) {
    const Laid laid = LayOut(text, font, layout, format);
    const QTransform toPixels = QTransform::fromScale(laid.scale, laid.scale);
    for (const PlacedLine& line : laid.lines) {
        if (line.text.isEmpty())
            continue;
        for (const QGlyphRun& run : LineRuns(LayoutFontFor(font), line.text)) {
            const QRawFont raw = run.rawFont();
            const QVector<quint32> glyphs = run.glyphIndexes();
            const QVector<QPointF> positions = run.positions();
            for (int i = 0; i < glyphs.size(); ++i)
                path.addPath(
                    toPixels.map(raw.pathForGlyph(glyphs[i]).translated(line.topLeft + positions[i])));
        }
    }
}
