#include "platform/drawing/TextFormat.h"

#include "platform/drawing/Fonts.h"
#include "platform/drawing/PathCoverage.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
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
constexpr double kUnlimited = 3e7; // wider than any line, well within the text layout's widths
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

// A text as the key of what is kept of it. A fit looks the same short text up many times, and a
// multiply-and-shift over its characters, eight bytes at a time, hashes it several times faster
// than the general string hash. The table's seed, which changes from run to run, goes in first.
size_t TextHash(QStringView text, size_t seed) {
    uint64_t h = uint64_t(seed) ^ (uint64_t(text.size()) * 0x9E3779B97F4A7C15ull);
    const char16_t* p = text.utf16();
    qsizetype left = text.size();
    for (; left >= 4; left -= 4, p += 4) {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        h = (h ^ v) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    uint64_t rest = 0;
    std::memcpy(&rest, p, size_t(left) * sizeof(char16_t));
    h = (h ^ rest) * 0xC4CEB9FE1A85EC53ull;
    return size_t(h ^ (h >> 32));
}

struct TextKey {
    TextKey(const QString& t) : text(t) {} // looked up by the text itself
    QString text;
    bool operator==(const TextKey&) const = default;
};

size_t qHash(const TextKey& k, size_t seed = 0) {
    return TextHash(k.text, seed);
}

size_t qHash(const LaidKey& k, size_t seed = 0) {
    return qHashMulti(TextHash(k.text, seed), k.pixels, k.x, k.y, k.width, k.height, k.flags,
                      int(k.alignment), int(k.lineAlignment), int(k.trimming));
}

double PixelSizeOf(const QFont& font) {
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * kDrawingDpi / 72.0;
}

// The padding at each end of a line, in layout units.
double LinePad(const StringFormat& format) {
    return format.Has(StringFormat::Typographic) ? 0.0 : kLayoutPixels / 6.0;
}

// The lines shown by a rectangle that many line spacings tall: the last one cut or, with a line
// limit, only whole ones.
int LinesShown(double rows, const StringFormat& format) {
    return format.Has(StringFormat::LineLimit) ? int(std::floor(rows + 1e-6)) : int(std::ceil(rows - 1e-6));
}

// One text shaped once with the layout font, on one line of unlimited width. Shaping is the dear
// part of measuring (measured: most of a fit's time at the layout size), so everything measuring
// and drawing ask of one text comes from this one shaping.
struct ShapedText {
    double advance = 0; // as QFontMetricsF::horizontalAdvance gives it
    double natural = 0; // the line's natural width: the advance with the last glyph's overhang
    // Kept, glyphs and all, until drawing takes the glyphs (most measured texts are drawn next).
    std::shared_ptr<QTextLayout> layout;
    std::optional<QList<QGlyphRun>> runs;
    std::optional<double> reach; // see GlyphReach
};

// What one thread knows of the glyphs of one layout font's faces: measures and outlines, each asked
// of the font once. They belong to the face, not to any text, so they stay when measured text is
// forgotten; a font whose store grows past kMaxGlyphs starts it again.
struct FaceGlyphs {
    // How far each glyph of the font's own face reaches past its advance, with the face's name.
    QHash<quint32, double> reach;
    QString reachFace;
    // The ink box of each glyph drawn so far, per face, in layout units at the glyph's origin.
    QHash<QString, QHash<quint32, QRectF>> ink;
    // The outline of each glyph put into a path so far, per face, at the glyph's origin.
    QHash<QString, QHash<quint32, QPainterPath>> outlines;
    qsizetype outlineCount = 0;
    // Whether each face draws its glyphs from colour pictures rather than outlines.
    QHash<QString, bool> colourFaces;
};

// What one thread remembers of one layout font: the font object (which finds its font engine once,
// under the font database's lock, and keeps it), the texts shaped so far, and the text layouts of
// the last paragraphs that had to be wrapped. Fitting measures the same text at size after size,
// which at the layout size is one font at ever other line widths. Each thread keeps its own, so
// measuring needs no lock; all are dropped when ClearTextMeasureCache is called.
struct LayoutFontEntry {
    QFont request;                // the asked font at the layout size, as looked up
    QFont font;                   // the same, resolved for the drawing resolution
    FaceGlyphs* glyphs = nullptr; // kept with the resolved font
    QHash<TextKey, ShapedText> shaped;
    int heldLayouts = 0; // shaped texts still holding their layout
    // Paragraphs wrapped over lines, one store per wrap mode.
    QHash<TextKey, std::shared_ptr<QTextLayout>> layouts[2];
    // Texts laid out so far: a tile text is measured at its size and then drawn there, and drawn
    // again while ink is added to its tile.
    QHash<LaidKey, Laid> laid;
    double lineSpacing = -1;         // once asked (each question takes a lock)
    unsigned generation = 0;         // of the measures it belongs with
    QString sharedKey;               // the font's name among every thread's measures (SharedShapes)
    std::optional<QRawFont> primary; // the font's own face, as this thread draws it
    std::optional<bool> findsFace;   // once asked (FacedRuns)
};

const QRawFont& PrimaryFace(LayoutFontEntry& entry) {
    if (!entry.primary)
        entry.primary = QRawFont::fromFont(entry.font);
    return *entry.primary;
}

// What one thread learnt of shaping a plain text of one run in the font's own face, for the other
// render threads: the text's measures and its glyphs. A tile's text is fitted on one thread and
// often drawn on another; with these the other thread neither shapes it again nor lays it out.
struct SharedShape {
    double advance = 0;
    double natural = 0;
    std::optional<double> reach;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    QRectF bounds;
};

// The texts shaped on every thread, per font, bounded like each thread's own, and forgotten with
// them (ClearTextMeasureCache). A text is looked up once per thread, but every fitting thread
// looks up and adds texts all the time: under one lock they queued behind each other (measured:
// most of a full wall's fitting time on eight threads went to waiting), so the texts are spread
// over shards by their hash, each with a lock of its own.
class SharedShapes {
public:
    std::optional<SharedShape> Find(const QString& font, const QString& text, unsigned generation) {
        Shard& shard = ShardOf(text);
        Fonts dropped;
        std::lock_guard lock(shard.mutex);
        if (!shard.Current(generation, dropped))
            return std::nullopt;
        const auto f = shard.fonts.constFind(font);
        if (f == shard.fonts.constEnd())
            return std::nullopt;
        const auto found = f->constFind(text);
        if (found == f->constEnd())
            return std::nullopt;
        return *found;
    }
    void Publish(const QString& font, const QString& text, const SharedShape& shape, unsigned generation) {
        Shard& shard = ShardOf(text);
        Fonts dropped;
        std::lock_guard lock(shard.mutex);
        if (!shard.Current(generation, dropped))
            return;
        if (shard.fonts.size() >= kMostFonts && !shard.fonts.contains(font))
            shard.fonts.clear();
        QHash<TextKey, SharedShape>& texts = shard.fonts[TextKey{font}];
        if (texts.size() >= kMostTexts / qsizetype(kShards) && !texts.contains(text))
            texts.clear();
        texts.insert(text, shape);
    }
    void SetReach(const QString& font, const QString& text, double reach, unsigned generation) {
        Shard& shard = ShardOf(text);
        Fonts dropped;
        std::lock_guard lock(shard.mutex);
        if (!shard.Current(generation, dropped))
            return;
        const auto f = shard.fonts.find(font);
        if (f == shard.fonts.end())
            return;
        const auto found = f->find(text);
        if (found != f->end())
            found->reach = reach;
    }

    // Forgets what is kept before the generation.
    void Forget(unsigned generation) {
        for (Shard& shard : m_shards) {
            Fonts dropped;
            std::lock_guard lock(shard.mutex);
            shard.Current(generation, dropped);
        }
    }

private:
    static constexpr qsizetype kMostFonts = 32;
    static constexpr qsizetype kMostTexts = 20000;
    static constexpr size_t kShards = 64;
    using Fonts = QHash<TextKey, QHash<TextKey, SharedShape>>;
    // Each on its own cache lines, so that threads locking neighbouring shards do not slow each other.
    struct alignas(64) Shard {
        // A newer generation forgets what is kept (handed to dropped, which the caller declared
        // before its lock, so that it is freed after the lock is let go); a thread still on an
        // older one neither finds nor adds anything until it catches up.
        bool Current(unsigned asked, Fonts& dropped) {
            if (asked > generation) {
                dropped.swap(fonts);
                generation = asked;
            }
            return asked == generation;
        }
        std::mutex mutex;
        unsigned generation = 0;
        Fonts fonts;
    };
    Shard& ShardOf(const QString& text) { return m_shards[TextHash(text, 0) % kShards]; }
    std::array<Shard, kShards> m_shards;
};

SharedShapes& Shared() {
    static SharedShapes shared;
    return shared;
}

double LineSpacing(LayoutFontEntry& entry) {
    if (entry.lineSpacing < 0)
        entry.lineSpacing =
            QFontMetricsF(entry.font, const_cast<QPaintDevice*>(ReferenceDevice())).lineSpacing();
    return entry.lineSpacing;
}

std::atomic<unsigned> g_measureGeneration{0};
// Bumped only when the installed fonts change: what a family name resolves to stays valid until then.
std::atomic<unsigned> g_fontGeneration{0};
constexpr int kMaxFonts = 32;
constexpr int kMaxAdvances = 20000;
constexpr qsizetype kMaxLayouts = 2048; // shaped paragraphs kept per font and thread (a 40 x 40 wall fits)
thread_local std::vector<std::unique_ptr<LayoutFontEntry>> t_fonts;

// The font last asked of LayoutFontFor on this thread and its entry: a tile's text is measured and
// drawn with one font several times over, and finding the entry again by the font's layout size
// takes a copy of the font and comparisons with every entry. Forgotten with the entries.
struct LastLayoutFont {
    QFont asked;
    LayoutFontEntry* entry = nullptr;
    unsigned measureGeneration = 0;
};
thread_local LastLayoutFont t_lastLayoutFont;

void ForgetLayoutFonts() {
    t_lastLayoutFont = {};
    t_fonts.clear();
}

// The layout fonts resolved for the drawing resolution, kept for the thread's life (until the
// installed fonts change), not with the measured text: a running program keeps its fonts from one
// wall to the next. Forgetting measured text does not forget these, nor the glyphs' own store.
struct ResolvedFontEntry {
    QFont request;
    QFont font;
    std::unique_ptr<FaceGlyphs> glyphs = std::make_unique<FaceGlyphs>();
};
thread_local std::vector<ResolvedFontEntry> t_resolved;
constexpr qsizetype kMaxGlyphs = 4000; // outlines kept per font and thread

const ResolvedFontEntry& ResolvedFont(const QFont& request) {
    thread_local unsigned generation = 0;
    const unsigned current = g_fontGeneration.load(std::memory_order_relaxed);
    if (generation != current || t_resolved.size() > 4 * kMaxFonts) {
        // The measuring entries point into these.
        ForgetLayoutFonts();
        t_resolved.clear();
        generation = current;
    }
    for (const ResolvedFontEntry& e : t_resolved)
        if (e.request == request && e.request.kerning() == request.kerning())
            return e;
    t_resolved.push_back({request, QFont(request, ReferenceDevice())});
    return t_resolved.back();
}

LayoutFontEntry& LayoutFontEntryFor(const QFont& font, unsigned current);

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
                ForgetLayoutFonts();
                t_resolved.clear();
            });
        }
    });
    const unsigned current = g_measureGeneration.load(std::memory_order_relaxed);
    LastLayoutFont& last = t_lastLayoutFont;
    if (last.entry && last.measureGeneration == current && last.asked == font &&
        last.asked.kerning() == font.kerning())
        return *last.entry;
    LayoutFontEntry& entry = LayoutFontEntryFor(font, current);
    last = {font, &entry, current};
    return entry;
}

LayoutFontEntry& LayoutFontEntryFor(const QFont& font, unsigned current) {
    QFont f = font;
    f.setPixelSize(kLayoutPixels);
    f.setHintingPreference(QFont::PreferNoHinting);
    auto& fonts = t_fonts;
    thread_local unsigned generation = 0;
    if (generation != current || fonts.size() > kMaxFonts) {
        ForgetLayoutFonts();
        generation = current;
    }
    // A few fonts per thread: comparing them is cheaper than hashing one. Kerning is compared
    // apart because it changes advances.
    for (const auto& entry : fonts)
        if (entry->request == f && entry->request.kerning() == f.kerning())
            return *entry;
    const ResolvedFontEntry& resolved = ResolvedFont(f);
    auto entry = std::make_unique<LayoutFontEntry>();
    entry->request = f;
    entry->sharedKey = f.key() + (f.kerning() ? QLatin1String("/k") : QLatin1String("/-"));
    entry->generation = current;
    entry->font = resolved.font;
    entry->glyphs = resolved.glyphs.get();
    fonts.push_back(std::move(entry));
    return *fonts.back();
}

QFont LayoutFont(const QFont& font) {
    return LayoutFontFor(font).font;
}

// Characters that end a line by themselves, or may (tabs, controls).
bool HasLineBreakingCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || u == 0x85 || u == 0x2028 || u == 0x2029;
    });
}

// The text shaped with the entry's font. The reference is good until the next text is shaped.
ShapedText& Shaped(LayoutFontEntry& entry, const QString& text) {
    const auto found = entry.shaped.find(TextKey{text});
    if (found != entry.shaped.end())
        return *found;
    if (entry.shaped.size() > kMaxAdvances) {
        entry.shaped.clear();
        entry.heldLayouts = 0;
    }
    if (entry.heldLayouts >= kMaxLayouts) {
        for (ShapedText& s : entry.shaped)
            s.layout.reset();
        entry.heldLayouts = 0;
    }
    // Shaped on another thread already: its glyphs in this thread's face of the font.
    if (!HasLineBreakingCharacter(text)) {
        if (const std::optional<SharedShape> known = Shared().Find(entry.sharedKey, text, entry.generation)) {
            QGlyphRun run;
            run.setRawFont(PrimaryFace(entry));
            run.setGlyphIndexes(known->glyphs);
            run.setPositions(known->positions);
            run.setBoundingRect(known->bounds);
            ShapedText shaped;
            shaped.advance = known->advance;
            shaped.natural = known->natural;
            shaped.runs = QList<QGlyphRun>{run};
            shaped.reach = known->reach;
            return *entry.shaped.insert(TextKey{text}, std::move(shaped));
        }
    }
    // Wrapped at word boundaries, as paragraphs are measured: on an unlimited line this only
    // matters to a text with a line separator, whose first line it gives.
    auto layout =
        std::make_shared<QTextLayout>(text, entry.font, const_cast<QPaintDevice*>(ReferenceDevice()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    ShapedText shaped;
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(kUnlimited);
        shaped.advance = line.horizontalAdvance();
        shaped.natural = line.naturalTextWidth();
    }
    layout->endLayout();
    if (HasLineBreakingCharacter(text))
        shaped.advance =
            QFontMetricsF(entry.font, const_cast<QPaintDevice*>(ReferenceDevice())).horizontalAdvance(text);
    shaped.layout = std::move(layout);
    ++entry.heldLayouts;
    return *entry.shaped.insert(TextKey{text}, std::move(shaped));
}

// The advance of text with the entry's font, in layout units.
double CachedAdvance(LayoutFontEntry& entry, const QString& text) {
    return Shaped(entry, text).advance;
}

std::unique_ptr<QTextLayout> OneLine(const QString& text, const QFont& font);

// The runs that have a face to measure and draw them with. On a desktop without any font
// installed the font matches no face (its family is empty) and shapes text into runs whose face
// has no name, which cannot be asked for one: such text is measured and drawn as nothing.
QList<QGlyphRun> FacedRuns(LayoutFontEntry& entry, QList<QGlyphRun> runs) {
    if (!entry.findsFace)
        entry.findsFace = !QFontInfo(entry.font).family().isEmpty();
    if (!*entry.findsFace)
        return {};
    runs.removeIf([](const QGlyphRun& run) { return !run.rawFont().isValid(); });
    return runs;
}

// The glyphs of one line of text with the entry's font, at the layout size: those of its shaping
// on one unlimited line (wrapping only decides where lines break).
const QList<QGlyphRun>& LineRuns(LayoutFontEntry& entry, const QString& text) {
    ShapedText& shaped = Shaped(entry, text);
    if (!shaped.runs) {
        if (shaped.layout && !HasLineBreakingCharacter(text)) {
            if (shaped.layout.use_count() > 1) {
                // Shared with the paragraph's line breaking (ParagraphLayout): its one unlimited
                // line again.
                shaped.layout->clearLayout();
                QTextLine line = shaped.layout->createLine();
                if (line.isValid())
                    line.setLineWidth(kUnlimited);
            }
            shaped.runs = FacedRuns(entry, shaped.layout->glyphRuns());
            // One plain run in the font's own face: the other threads may take it as it is.
            const QList<QGlyphRun>& runs = *shaped.runs;
            if (runs.size() == 1 && runs[0].flags() == QGlyphRun::GlyphRunFlags() &&
                runs[0].rawFont() == PrimaryFace(entry)) {
                Shared().Publish(entry.sharedKey, text,
                                 {shaped.advance, shaped.natural, shaped.reach, runs[0].glyphIndexes(),
                                  runs[0].positions(), runs[0].boundingRect()},
                                 entry.generation);
            }
        } else {
            shaped.runs = FacedRuns(entry, OneLine(text, entry.font)->glyphRuns());
        }
        if (shaped.layout) {
            shaped.layout.reset();
            --entry.heldLayouts;
        }
    }
    return *shaped.runs;
}

// The paragraph's text layout with the entry's font, kept open: each new line width only breaks
// the shaped text into lines again (clearLayout, then createLine), where beginLayout would shape
// the paragraph again.
QTextLayout& ParagraphLayout(LayoutFontEntry& entry, const QString& paragraph, bool wrap) {
    auto& store = entry.layouts[wrap ? 1 : 0];
    const auto found = store.constFind(paragraph);
    if (found != store.constEnd())
        return **found;
    if (store.size() >= kMaxLayouts)
        store.clear();
    // The paragraph's own shaping, where it still holds its layout, was made with the same font
    // and wrap mode: it breaks into lines as a new one would, without shaping the text again.
    if (wrap) {
        const auto shaped = entry.shaped.constFind(TextKey{paragraph});
        if (shaped != entry.shaped.constEnd() && shaped->layout)
            return **store.insert(paragraph, shaped->layout);
    }
    auto layout =
        std::make_shared<QTextLayout>(paragraph, entry.font, const_cast<QPaintDevice*>(ReferenceDevice()));
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    return **store.insert(paragraph, std::move(layout));
}

// Characters a line is laid out from glyph by glyph: no marks, joining scripts, right-to-left text,
// invisible format characters or soft hyphens, whose widths or break rules depend on their
// neighbours.
bool IsPlainText(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u < 0x7f) || (u >= 0xa0 && u < 0x300 && u != 0xad) ||
               (u >= 0x370 && u < 0x530 && !c.isMark()) || (u >= 0x2010 && u < 0x2028) ||
               (u >= 0x2030 && u < 0x205f);
    });
}

// The name of a glyph run's face, by which glyphs' measures and outlines are kept.
QString FaceKey(const QRawFont& raw) {
    return raw.familyName() + QLatin1Char('/') + raw.styleName();
}

// The most that the ink of any glyph of a plain text reaches past the glyph's advance, in layout
// units, rounded up (0 when none does); -1 when the text is not one run of glyphs of one face.
double GlyphReach(LayoutFontEntry& entry, const QString& text) {
    if (const std::optional<double> known = Shaped(entry, text).reach)
        return *known;
    const QList<QGlyphRun>& runs = LineRuns(entry, text);
    double reach = -1;
    if (runs.size() == 1) {
        const QRawFont raw = runs[0].rawFont();
        const QString face = FaceKey(raw);
        if (entry.glyphs->reachFace.isEmpty())
            entry.glyphs->reachFace = face;
        const bool cached = face == entry.glyphs->reachFace;
        reach = 0;
        for (const quint32 glyph : runs[0].glyphIndexes()) {
            auto found = cached ? entry.glyphs->reach.constFind(glyph) : entry.glyphs->reach.constEnd();
            double r = 0;
            if (found != entry.glyphs->reach.constEnd()) {
                r = *found;
            } else {
                // The line breaker takes the advance rounded to a whole pixel: half a pixel more
                // covers it.
                const QList<QPointF> advance = raw.advancesForGlyphIndexes(QList<quint32>{glyph});
                r = raw.boundingRect(glyph).right() - (advance.isEmpty() ? 0.0 : advance[0].x()) + 0.5;
                if (cached)
                    entry.glyphs->reach.insert(glyph, r);
            }
            reach = std::max(reach, r);
        }
    }
    Shaped(entry, text).reach = reach;
    if (!HasLineBreakingCharacter(text))
        Shared().SetReach(entry.sharedKey, text, reach, entry.generation);
    return reach;
}

// Whether wrapping the paragraph at that width leaves it whole on one line: that is, whether the
// line breaker finds room at every place it could break. For plain text this is so when its
// advance and the farthest reach of any of its glyphs fit; other text is laid out.
bool StaysWhole(LayoutFontEntry& entry, const QString& paragraph, bool wrap, double available) {
    if (HasLineBreakingCharacter(paragraph))
        return false;
    if (!wrap)
        return true;
    const ShapedText& shaped = Shaped(entry, paragraph);
    if (shaped.natural > available || !IsPlainText(paragraph))
        return false;
    const double advance = shaped.advance;
    const double reach = GlyphReach(entry, paragraph);
    constexpr double kWidthRounding = 1.0 / 32; // line widths are kept in 64ths of a unit
    return reach >= 0 && advance + reach + kWidthRounding <= available;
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
int FittingLength(const QString& s, LayoutFontEntry& entry, double width, bool ellipsis) {
    const auto fits = [&](int k) {
        QString part = s.left(k);
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        if (ellipsis)
            part += kEllipsis;
        return CachedAdvance(entry, part) <= width + 1e-4;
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

// The text laid out at pixels with the entry's font (pixels > 0, text not empty).
Laid LayOutAnew(LayoutFontEntry& entry, const QString& text, double pixels, const QRectF& pixelLayout,
                const StringFormat& format) {
    Laid result;
    result.measure.bounds = QRectF(pixelLayout.topLeft(), QSizeF(0, 0));
    const double scale = pixels / kLayoutPixels;
    result.scale = scale;
    const QRectF layout(pixelLayout.x() / scale, pixelLayout.y() / scale, pixelLayout.width() / scale,
                        pixelLayout.height() / scale);

    const double lineHeight = LineSpacing(entry);
    const double pad = LinePad(format);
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
        } else if (StaysWhole(entry, paragraph, wrap, available)) {
            raw.push_back({pos, int(paragraph.size()), end});
        } else {
            QTextLayout& tl = ParagraphLayout(entry, paragraph, wrap);
            tl.clearLayout();
            for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
                line.setLineWidth(wrap ? available : kUnlimited);
                raw.push_back({pos + line.textStart(), line.textLength(), end});
            }
        }
        if (end >= text.size())
            break;
        pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }

    int visible = int(raw.size());
    if (limitedHeight) {
        visible = std::min(visible, std::max(0, LinesShown(layout.height() / lineHeight, format)));
    }
    const bool truncated = visible < int(raw.size());
    const bool ellipsis = format.trimming == StringTrimming::EllipsisCharacter;

    int fitted = truncated || visible == 0 ? 0 : int(text.size());
    double widest = 0;
    std::vector<PlacedLine> lines;
    // Each line's advance, taken once: a look-up of the line's shaping is a good part of laying
    // out a short text.
    std::vector<double> advances;
    advances.reserve(size_t(visible));
    for (int i = 0; i < visible; ++i) {
        const RawLine& r = raw[size_t(i)];
        QString s = TrimRight(text.mid(r.start, r.length));
        int kept = r.start + r.length;
        const bool last = i == visible - 1;
        if (last && truncated) {
            // The rest of the paragraph is cut to the line, with an ellipsis when asked.
            const QString rest = text.mid(r.start, r.paragraphEnd - r.start);
            if (ellipsis) {
                const int k = FittingLength(rest, entry, available, true);
                s = TrimRight(rest.left(k)) + kEllipsis;
                kept = r.start + k;
            }
            fitted = kept;
        } else if (limitedWidth && CachedAdvance(entry, s) > available + 1e-4) {
            // A line that is not wrapped and runs past the rectangle.
            const int k = FittingLength(s, entry, available, ellipsis);
            if (fitted == int(text.size()))
                fitted = r.start + k;
            if (ellipsis)
                s = TrimRight(s.left(k)) + kEllipsis;
        }
        advances.push_back(CachedAdvance(entry, s));
        widest = std::max(widest, advances.back());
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
        const double w = advances[i];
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
    result.measure.linesHeight = blockHeight * scale;
    return result;
}

// The text laid out with the entry's font at pixels, kept: a tile text is measured at its size and
// then drawn there. The reference is good until the next text is laid out on this thread. Each
// caller looks its font's entry up once, as the look-up copies and compares fonts.
const Laid& LayOut(LayoutFontEntry& entry, const QString& text, double pixels, const QRectF& pixelLayout,
                   const StringFormat& format) {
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
    const auto found = entry.laid.constFind(key);
    if (found != entry.laid.constEnd())
        return *found;
    Laid result = LayOutAnew(entry, text, pixels, pixelLayout, format);
    if (entry.laid.size() > kMaxAdvances)
        entry.laid.clear();
    return *entry.laid.insert(key, std::move(result));
}

} // namespace

// The width of a paragraph laid out on one line of unlimited width, the same at every size tried
// (one layout font serves them all).
static double NaturalWidth(LayoutFontEntry& entry, const QString& paragraph) {
    return Shaped(entry, paragraph).natural;
}

WordLineTest::WordLineTest(const QString& word, const QFont& font, const StringFormat& format)
    : m_format(format) {
    if (word.size() < 2 || format.Has(StringFormat::NoWrap) || !(PixelSizeOf(font) > 0))
        return;
    // Only characters that are each a place to break at: no spaces or line ends (the layout may
    // break or end the line there instead), no marks, pairs or scripts whose letters join into one
    // unbreakable cluster.
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        const bool simple =
            (u > 0x20 && u < 0x7f) || (u >= 0xa1 && u < 0x300) || (u >= 0x370 && u < 0x530 && !c.isMark());
        if (!simple || c.isSpace())
            return;
    }
    LayoutFontEntry& entry = LayoutFontFor(font);
    m_width = NaturalWidth(entry, word);
    m_lineSpacing = LineSpacing(entry);
    m_possible = true;
}

bool WordLineTest::BreaksOverLines(const QFont& font, const QRectF& layout) const {
    return Test(PixelSizeOf(font), layout, true);
}

bool WordLineTest::WrapsPastOneLine(const QFont& font, const QRectF& layout) const {
    return Test(PixelSizeOf(font), layout, false);
}

bool WordLineTest::Test(double pixels, const QRectF& pixelLayout, bool twoRowsShown) const {
    if (!m_possible || !(pixels > 0) || !(pixelLayout.width() > 0))
        return false;
    // The same layout units as LayOut's.
    const double scale = pixels / kLayoutPixels;
    const double available = std::max(0.0, pixelLayout.width() / scale - 2 * LinePad(m_format));
    // The word's width on one unlimited line, from the same shaping that measuring the word for
    // real then breaks at the line width. The margin covers the layout's rounding of widths to its
    // fixed-point units many times over.
    if (m_width <= available + 1.0)
        return false;
    if (twoRowsShown && pixelLayout.height() > 0 &&
        LinesShown((pixelLayout.height() / scale) / m_lineSpacing, m_format) < 2)
        return false;
    return true;
}

TextRoomTest::TextRoomTest(const QString& text, const QFont& font, const StringFormat& format)
    : m_format(format) {
    if (text.isEmpty() || format.Has(StringFormat::NoWrap) || !(PixelSizeOf(font) > 0) ||
        HasLineBreakingCharacter(text) || !IsPlainText(text))
        return;
    LayoutFontEntry& entry = LayoutFontFor(font);
    // The text's width without its spaces: wrapping drops the spaces where it breaks, however many.
    m_width = CachedAdvance(entry, text);
    for (const QChar c : text)
        if (c.isSpace())
            m_width -= CachedAdvance(entry, QString(c));
    m_lineSpacing = LineSpacing(entry);
    m_possible = m_lineSpacing > 0;
}

bool TextRoomTest::TooLittleRoom(const QFont& font, const QRectF& layout) const {
    return TooLittleRoom(PixelSizeOf(font), layout);
}

bool TextRoomTest::TooLittleRoom(double pixels, const QRectF& pixelLayout) const {
    if (!m_possible || !(pixels > 0) || !(pixelLayout.width() > 0) || !(pixelLayout.height() > 0))
        return false;
    // The arithmetic of LayOutAnew: the lines it shows, each at most the available width wide when
    // the text fits; a text wrapped over them loses its spaces and a kerning at each break.
    const double scale = pixels / kLayoutPixels;
    const double available = std::max(0.0, pixelLayout.width() / scale - 2 * LinePad(m_format));
    const int shown = LinesShown((pixelLayout.height() / scale) / m_lineSpacing, m_format);
    constexpr double kSpare = kLayoutPixels / 2.0; // half an em a line
    return m_width > std::max(0, shown) * (available + kSpare);
}

bool BreaksOverLines(const QString& word, const QFont& font, const QRectF& layout,
                     const StringFormat& format) {
    return WordLineTest(word, font, format).BreaksOverLines(font, layout);
}

bool WrapsPastOneLine(const QString& word, const QFont& font, const QRectF& layout,
                      const StringFormat& format) {
    return WordLineTest(word, font, format).WrapsPastOneLine(font, layout);
}

void ClearTextMeasureCache() {
    // The shared texts are let go here, rather than by the first thread to look in each shard
    // afterwards: that one would wait for the memory allocator's locks of every thread that
    // shaped them.
    Shared().Forget(g_measureGeneration.fetch_add(1) + 1);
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
    return CachedAdvance(LayoutFontFor(font), text) * pixels / kLayoutPixels;
}

namespace {
// An empty text or a font of no size measures nothing, at the layout's corner; any other text is
// measured from its layout, kept for the drawing that follows or made for this one look only.
TextMeasure Measure(const QString& text, const QFont& font, const QRectF& layout, const StringFormat& format,
                    bool keepLayout) {
    const double pixels = PixelSizeOf(font);
    if (text.isEmpty() || !(pixels > 0)) {
        TextMeasure nothing;
        nothing.bounds = QRectF(layout.topLeft(), QSizeF(0, 0));
        return nothing;
    }
    LayoutFontEntry& entry = LayoutFontFor(font);
    return keepLayout ? LayOut(entry, text, pixels, layout, format).measure
                      : LayOutAnew(entry, text, pixels, layout, format).measure;
}
} // namespace

TextMeasure MeasureString(const QString& text, const QFont& font, const QRectF& layout,
                          const StringFormat& format) {
    return Measure(text, font, layout, format, true);
}

TextMeasure MeasureStringOnce(const QString& text, const QFont& font, const QRectF& layout,
                              const StringFormat& format) {
    return Measure(text, font, layout, format, false);
}

namespace {

// The glyphs of the run whose ink can reach the clip (device pixels), with their positions; the
// run itself when all can. Large glyphs are filled as one path, and the outline of a glyph adds
// nothing to the coverage of the pixels beyond it, so the pixels inside the clip stay the same
// while a part of a picture drawn again shapes and fills only the glyphs that show there.
QGlyphRun GlyphsReaching(LayoutFontEntry& entry, const QGlyphRun& run, QPointF origin,
                         const QTransform& toDevice, const QRectF& clip) {
    if (run.overline() || run.underline() || run.strikeOut())
        return run; // a line under or through the text runs the whole run's width
    const QRawFont raw = run.rawFont();
    QHash<quint32, QRectF>& inks = entry.glyphs->ink[FaceKey(raw)];
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QList<quint32> keptGlyphs;
    QList<QPointF> keptPositions;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        auto ink = inks.constFind(glyphs[i]);
        if (ink == inks.constEnd())
            ink = inks.insert(glyphs[i], raw.boundingRect(glyphs[i]));
        // Two pixels around the box cover its rounding and the hinting of the drawn outline.
        const QRectF reach = toDevice.mapRect(ink->translated(origin + positions[i])).adjusted(-2, -2, 2, 2);
        if (reach.intersects(clip)) {
            keptGlyphs.append(glyphs[i]);
            keptPositions.append(positions[i]);
        }
    }
    if (keptGlyphs.size() == glyphs.size())
        return run;
    QGlyphRun part = run;
    part.setGlyphIndexes(keptGlyphs);
    part.setPositions(keptPositions);
    return part;
}

// The outlines of the glyphs drawn so far on any thread, per face, for every thread to draw from.
// Each thread's font engine gives a glyph's outline of its own, and the engines of two threads can
// differ by a fraction of a layout unit: a text drawn whole on one thread and in part on another
// would then differ at the edges of its letters. So the first outline asked of a glyph is the one
// every thread fills, until the installed fonts change. One lock guards it; a thread asks it once
// per glyph and keeps what it got.
class SharedOutlines {
public:
    QPainterPath Find(const QString& face, const QRawFont& raw, quint32 glyph) {
        std::lock_guard lock(m_mutex);
        const unsigned generation = g_fontGeneration.load(std::memory_order_relaxed);
        if (generation != m_generation || m_count >= kMostOutlines) {
            m_faces.clear();
            m_count = 0;
            m_generation = generation;
        }
        QHash<quint32, QPainterPath>& outlines = m_faces[face];
        auto found = outlines.constFind(glyph);
        if (found == outlines.constEnd()) {
            found = outlines.insert(glyph, raw.pathForGlyph(glyph));
            ++m_count;
        }
        return *found;
    }

private:
    static constexpr qsizetype kMostOutlines = 20000;
    std::mutex m_mutex;
    unsigned m_generation = 0;
    qsizetype m_count = 0;
    QHash<QString, QHash<quint32, QPainterPath>> m_faces;
};

SharedOutlines& SharedGlyphOutlines() {
    static SharedOutlines shared;
    return shared;
}

// The glyph's outline at the layout size, at its origin, kept per thread and face.
const QPainterPath& GlyphOutline(LayoutFontEntry& entry, const QRawFont& raw, quint32 glyph) {
    FaceGlyphs& known = *entry.glyphs;
    if (known.outlineCount >= kMaxGlyphs) {
        known.outlines.clear();
        known.outlineCount = 0;
    }
    const QString face = FaceKey(raw);
    QHash<quint32, QPainterPath>& outlines = known.outlines[face];
    auto outline = outlines.constFind(glyph);
    if (outline == outlines.constEnd()) {
        outline = outlines.insert(glyph, SharedGlyphOutlines().Find(face, raw, glyph));
        ++known.outlineCount;
    }
    return *outline;
}

// Text at least this large on the device (its em, in pixels) is filled from the glyph outlines
// each thread keeps: a page shows few large glyphs, each at a size of its own, so filling kept
// outlines costs less than having every glyph's picture made at that size first. Smaller text is
// drawn by the painter's own glyph drawing, where the same glyphs at one size repeat.
constexpr double kOutlineTextPixels = 48;

// Whether the run is filled from kept outlines: large enough, and a face drawn from outlines
// rather than colour pictures.
bool FilledFromOutlines(LayoutFontEntry& entry, const QGlyphRun& run, const QTransform& toDevice) {
    if (run.overline() || run.underline() || run.strikeOut())
        return false; // the painter draws the lines with the glyphs
    const QRawFont raw = run.rawFont();
    const double size = raw.pixelSize();
    if (size * size * std::abs(toDevice.determinant()) < kOutlineTextPixels * kOutlineTextPixels)
        return false;
    const QString face = FaceKey(raw);
    auto colour = entry.glyphs->colourFaces.constFind(face);
    if (colour == entry.glyphs->colourFaces.constEnd())
        colour = entry.glyphs->colourFaces.insert(
            face, !raw.fontTable("COLR").isEmpty() || !raw.fontTable("CBDT").isEmpty() ||
                      !raw.fontTable("sbix").isEmpty() || !raw.fontTable("SVG ").isEmpty());
    return !*colour;
}

// Fills the run's glyphs, placed at origin, from their kept outlines in one path.
void FillGlyphOutlines(QPainter& painter, LayoutFontEntry& entry, const QGlyphRun& run, QPointF origin,
                       const QBrush& brush) {
    const QRawFont raw = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
        path.addPath(GlyphOutline(entry, raw, glyphs[i]).translated(origin + positions[i]));
    FillPathSmoothly(painter, path, brush);
}

} // namespace

void DrawString(QPainter& painter, const QString& text, const QFont& font, const QRectF& layout,
                const StringFormat& format, const QBrush& brush) {
    const double pixels = PixelSizeOf(font);
    if (text.isEmpty() || !(pixels > 0))
        return;
    LayoutFontEntry& entry = LayoutFontFor(font);
    const Laid& laid = LayOut(entry, text, pixels, layout, format);
    if (laid.lines.empty())
        return;
    painter.save();
    if (!format.Has(StringFormat::NoClip) && layout.width() > 0 && layout.height() > 0)
        painter.setClipRect(layout, Qt::IntersectClip);
    // Outlines are filled smoothly where text is drawn smoothly.
    painter.setRenderHint(QPainter::Antialiasing, painter.testRenderHint(QPainter::TextAntialiasing) &&
                                                      !(font.styleStrategy() & QFont::NoAntialias));
    // Glyphs are sorted out only where the clip cuts into the layout (a part drawn again).
    const QRectF layoutOnDevice = painter.combinedTransform().mapRect(layout);
    painter.setPen(QPen(brush, 0));
    painter.scale(laid.scale, laid.scale);
    const QTransform toDevice = painter.combinedTransform();
    QRectF clip;
    if (painter.hasClipping() && toDevice.type() <= QTransform::TxScale)
        clip = toDevice.mapRect(painter.clipBoundingRect());
    const bool clipped = !clip.isNull() && !clip.contains(layoutOnDevice);
    for (const PlacedLine& line : laid.lines) {
        if (line.text.isEmpty())
            continue;
        for (const QGlyphRun& run : LineRuns(entry, line.text)) {
            const QGlyphRun shown = clipped ? GlyphsReaching(entry, run, line.topLeft, toDevice, clip) : run;
            if (shown.glyphIndexes().isEmpty())
                continue;
            if (FilledFromOutlines(entry, shown, toDevice))
                FillGlyphOutlines(painter, entry, shown, line.topLeft, brush);
            else
                painter.drawGlyphRun(line.topLeft, shown);
        }
    }
    painter.restore();
}

void AddStringToPath(QPainterPath& path, const QString& text, const QFont& font, const QRectF& layout,
                     const StringFormat& format) {
    const double pixels = PixelSizeOf(font);
    if (text.isEmpty() || !(pixels > 0))
        return;
    LayoutFontEntry& entry = LayoutFontFor(font);
    const Laid& laid = LayOut(entry, text, pixels, layout, format);
    const QTransform toPixels = QTransform::fromScale(laid.scale, laid.scale);
    for (const PlacedLine& line : laid.lines) {
        if (line.text.isEmpty())
            continue;
        for (const QGlyphRun& run : LineRuns(entry, line.text)) {
            const QRawFont raw = run.rawFont();
            const QVector<quint32> glyphs = run.glyphIndexes();
            const QVector<QPointF> positions = run.positions();
            for (int i = 0; i < glyphs.size(); ++i)
                path.addPath(toPixels.map(
                    GlyphOutline(entry, raw, glyphs[i]).translated(line.topLeft + positions[i])));
        }
    }
}
