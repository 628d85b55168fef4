#include "platform/drawing/GradientFill.h"

#include "platform/drawing/ImageFill.h"
#include "platform/drawing/OutlineFill.h"
#include "platform/drawing/PixelBlend.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRgba64>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

// The raster engine's arithmetic, step by step, so that each pixel comes out as it would there:
// a table of 1024 colours made from the stops in 16 bits a channel, each pixel's place along the
// gradient found at the start of each run of touching spans and then stepped in fixed point, and
// the colour put over the pixel by its coverage with the engine's rounding.

namespace {

constexpr int kTableSize = 1024;
constexpr int kFixedBits = 8;
constexpr int kFixedOne = 1 << kFixedBits;
constexpr int kFixedMax = INT_MAX >> (kFixedBits + 1);
// The engine blends runs of at most this many pixels at a time, starting afresh with each.
constexpr int kRunChunk = 2048;
// The engine hands a rasterized outline over in batches of spans; a run of touching spans cut
// between two batches starts afresh. Outlines of more spans are left to the engine.
constexpr int kSpansPerBatch = 256;

QRgba64 WithAlpha256(QRgba64 c, uint alpha256) {
    return QRgba64::fromRgba64(c.red(), c.green(), c.blue(), quint16((c.alpha() * alpha256) >> 8));
}

QRgba64 Scale256(QRgba64 c, uint a) {
    return QRgba64::fromRgba64(quint16((c.red() * a) >> 8), quint16((c.green() * a) >> 8),
                               quint16((c.blue() * a) >> 8), quint16((c.alpha() * a) >> 8));
}

QRgba64 Mix256(QRgba64 x, uint a, QRgba64 y, uint b) {
    return QRgba64::fromRgba64(quint64(Scale256(x, a)) + quint64(Scale256(y, b)));
}

// The colour table of the stops (16 bits a channel, premultiplied), as the engine makes it.
void MakeColourTable(const QGradientStops& stops, bool colourInterpolation, QRgba64* table) {
    const int count = int(stops.size());
    const uint opacity = 256;
    if (count == 2) {
        QRgba64 first = WithAlpha256(stops[0].second.rgba64(), opacity);
        QRgba64 second = WithAlpha256(stops[1].second.rgba64(), opacity);
        double firstStop = stops[0].first;
        double secondStop = stops[1].first;
        if (secondStop < firstStop) {
            std::swap(first, second);
            std::swap(firstStop, secondStop);
        }
        if (colourInterpolation) {
            first = first.premultiplied();
            second = second.premultiplied();
        }
        const int firstIndex = qRound(firstStop * (kTableSize - 1));
        const int secondIndex = qRound(secondStop * (kTableSize - 1));
        uint red = uint(first.red()) << 16, green = uint(first.green()) << 16;
        uint blue = uint(first.blue()) << 16, alpha = uint(first.alpha()) << 16;
        const uint redTo = uint(second.red()) << 16, greenTo = uint(second.green()) << 16;
        const uint blueTo = uint(second.blue()) << 16, alphaTo = uint(second.alpha()) << 16;
        int i = 0;
        for (; i <= std::min(kTableSize, firstIndex); ++i)
            table[i] = colourInterpolation ? first : first.premultiplied();
        if (i < secondIndex) {
            const double reciprocal = 1.0 / (secondIndex - firstIndex);
            const int redStep = qRound((double(redTo) - red) * reciprocal);
            const int greenStep = qRound((double(greenTo) - green) * reciprocal);
            const int blueStep = qRound((double(blueTo) - blue) * reciprocal);
            const int alphaStep = qRound((double(alphaTo) - alpha) * reciprocal);
            red += 1 << 15;
            green += 1 << 15;
            blue += 1 << 15;
            alpha += 1 << 15;
            for (; i < std::min(kTableSize, secondIndex); ++i) {
                red += redStep;
                green += greenStep;
                blue += blueStep;
                alpha += alphaStep;
                const QRgba64 c = QRgba64::fromRgba64(quint16(red >> 16), quint16(green >> 16),
                                                      quint16(blue >> 16), quint16(alpha >> 16));
                table[i] = colourInterpolation ? c : c.premultiplied();
            }
        }
        for (; i < kTableSize; ++i)
            table[i] = colourInterpolation ? second : second.premultiplied();
        return;
    }

    QRgba64 current = WithAlpha256(stops[0].second.rgba64(), opacity);
    if (count == 1) {
        std::fill(table, table + kTableSize, current.premultiplied());
        return;
    }
    const double beginPos = stops[0].first;
    const double endPos = stops[count - 1].first;
    int pos = 0;
    QRgba64 next;
    const double incr = 1.0 / kTableSize;
    double dpos = 1.5 * incr;
    table[pos++] = current.premultiplied();
    while (dpos <= beginPos) {
        table[pos] = table[pos - 1];
        ++pos;
        dpos += incr;
    }
    int stop = 0;
    if (dpos < endPos) {
        while (dpos > stops[stop + 1].first)
            ++stop;
        if (stop != 0)
            current = WithAlpha256(stops[stop].second.rgba64(), opacity);
        next = WithAlpha256(stops[stop + 1].second.rgba64(), opacity);
        if (colourInterpolation) {
            current = current.premultiplied();
            next = next.premultiplied();
        }
        double diff = stops[stop + 1].first - stops[stop].first;
        double c = diff == 0 ? 0.0 : 256 / diff;
        double t = (dpos - stops[stop].first) * c;
        double tDelta = incr * c;
        for (;;) {
            const int dist = qRound(t);
            const QRgba64 mixed = Mix256(current, uint(256 - dist), next, uint(dist));
            table[pos] = colourInterpolation ? mixed : mixed.premultiplied();
            ++pos;
            dpos += incr;
            if (dpos >= endPos)
                break;
            t += tDelta;
            int skip = 0;
            while (dpos > stops[stop + skip + 1].first)
                ++skip;
            if (skip != 0) {
                stop += skip;
                current = skip == 1 ? next : WithAlpha256(stops[stop].second.rgba64(), opacity);
                next = WithAlpha256(stops[stop + 1].second.rgba64(), opacity);
                if (colourInterpolation) {
                    if (skip != 1)
                        current = current.premultiplied();
                    next = next.premultiplied();
                }
                diff = stops[stop + 1].first - stops[stop].first;
                c = diff == 0 ? 0.0 : 256 / diff;
                t = (dpos - stops[stop].first) * c;
                tDelta = incr * c;
            }
        }
    }
    current = WithAlpha256(stops[count - 1].second.rgba64(), opacity).premultiplied();
    while (pos < kTableSize - 1)
        table[pos++] = current;
    table[kTableSize - 1] = current;
}

// The 8-bit tables of the last gradients this thread drew.
struct ColourTable {
    size_t key = 0;
    QGradientStops stops;
    bool colourInterpolation = true;
    uint colours[kTableSize];
};

const uint* ColourTableFor(const QLinearGradient& gradient) {
    thread_local std::list<ColourTable> recent;
    const QGradientStops stops = gradient.stops();
    const bool colourInterpolation = gradient.interpolationMode() == QGradient::ColorInterpolation;
    size_t key = colourInterpolation ? 1 : 0;
    for (const QGradientStop& stop : stops)
        key = qHashMulti(key, stop.first, quint64(stop.second.rgba64()));
    for (auto it = recent.begin(); it != recent.end(); ++it) {
        if (it->key == key && it->colourInterpolation == colourInterpolation && it->stops == stops) {
            recent.splice(recent.begin(), recent, it);
            return recent.front().colours;
        }
    }
    if (recent.size() >= 16)
        recent.pop_back();
    recent.emplace_front();
    ColourTable& entry = recent.front();
    entry.key = key;
    entry.stops = stops;
    entry.colourInterpolation = colourInterpolation;
    QRgba64 wide[kTableSize];
    MakeColourTable(stops, colourInterpolation, wide);
    for (int i = 0; i < kTableSize; ++i)
        entry.colours[i] = wide[i].toArgb32();
    return entry.colours;
}

int ClampIndex(QGradient::Spread spread, int index) {
    if (index >= 0 && index < kTableSize)
        return index;
    if (spread == QGradient::RepeatSpread) {
        index %= kTableSize;
        return index < 0 ? index + kTableSize : index;
    }
    if (spread == QGradient::ReflectSpread) {
        const int limit = 2 * kTableSize;
        index %= limit;
        index = index < 0 ? index + limit : index;
        return index >= kTableSize ? limit - 1 - index : index;
    }
    return index < 0 ? 0 : kTableSize - 1;
}

// The gradient as the engine sets it up for a painter that only moves its drawing by (tx, ty).
struct GradientRamp {
    const uint* table = nullptr;
    QGradient::Spread spread = QGradient::PadSpread;
    double tx = 0, ty = 0;
    double dx = 0, dy = 0, off = 0, length = 0; // along the gradient, per unit
    bool vertical = false;

    uint AtFixed(int fixed) const { return table[ClampIndex(spread, (fixed + kFixedOne / 2) >> kFixedBits)]; }
    uint At(double position) const {
        return table[ClampIndex(spread, int(position * (kTableSize - 1) + 0.5))];
    }

    // The colours of the pixels x .. x + n - 1 of row y, for a run starting at x.
    void Fetch(uint* out, int x, int y, int n) const {
        if (vertical) {
            const int gss = kTableSize - 1;
            const int yinc = int((dy * 1.0 * gss) * kFixedOne);
            const int start = int((((dy * (1.0 * 0.5 + -ty) + off) * gss) * kFixedOne));
            std::fill(out, out + n, AtFixed(yinc * y + start));
            return;
        }
        double t = 0, inc = 0;
        if (length != 0) {
            // The engine's inverse matrix of a moving painter, its terms kept as the engine adds
            // them up (the rounding of each sum shows in the pixels).
            const double rx = 0.0 * (y + 0.5) + 1.0 * (x + 0.5) + -tx;
            const double ry = 1.0 * (y + 0.5) + 0.0 * (x + 0.5) + -ty;
            t = dx * rx + dy * ry + off;
            inc = dx * 1.0 + dy * 0.0;
            t *= (kTableSize - 1);
            inc *= (kTableSize - 1);
        }
        if (inc > -1e-5 && inc < 1e-5) {
            const uint c = std::abs(t) < kFixedMax ? AtFixed(int(t * kFixedOne)) : At(t / kTableSize);
            std::fill(out, out + n, c);
        } else if (std::abs(t) < kFixedMax && std::abs(inc) < kFixedMax &&
                   std::abs(t + inc * n) < kFixedMax) {
            int fixed = int(t * kFixedOne);
            const int step = int(inc * kFixedOne);
            for (int i = 0; i < n; ++i, fixed += step)
                out[i] = AtFixed(fixed);
        } else {
            for (int i = 0; i < n; ++i, t += inc)
                out[i] = At(t / kTableSize);
        }
    }
};

uint Interpolate255(uint x, uint a, uint y, uint b) {
    uint t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// An opaque gradient replaces the pixels it covers fully and mixes into those it covers in part.
void ReplaceRun(uint* dest, const uint* src, int n, uint coverage) {
    if (coverage == 255) {
        std::memcpy(dest, src, size_t(n) * 4);
        return;
    }
    for (int i = 0; i < n; ++i)
        dest[i] = Interpolate255(src[i], coverage, dest[i], 255 - coverage);
}

// A gradient with see-through colours is put over the pixels with the engine's rounding.
void BlendRun(uint* dest, const uint* src, int n, uint coverage) {
    for (int i = 0; i < n; ++i) {
        if (coverage == 255) {
            const uint s = src[i];
            if (s >= 0xff000000u)
                dest[i] = s;
            else if (s != 0)
                dest[i] = s + ByteMul(dest[i], qAlpha(~s));
        } else {
            const uint s = ByteMul(src[i], coverage);
            dest[i] = s + ByteMul(dest[i], qAlpha(~s));
        }
    }
}

// The picture the painter draws straight into, and the translation it draws with; null when the
// painter's state is not one reproduced here.
QImage* PlainTarget(QPainter& g, QPointF* shift) {
    QImage* image = PlainRasterTargetOf(g);
    if (!image || g.hasClipping() || g.brushOrigin() != QPoint(0, 0))
        return nullptr;
    *shift = QPointF(g.deviceTransform().dx(), g.deviceTransform().dy());
    return image;
}

bool MakeRamp(const QLinearGradient& gradient, QPointF shift, GradientRamp* ramp) {
    if (gradient.coordinateMode() != QGradient::LogicalMode || gradient.stops().isEmpty())
        return false;
    ramp->table = ColourTableFor(gradient);
    ramp->spread = gradient.spread();
    ramp->tx = shift.x();
    ramp->ty = shift.y();
    const QPointF origin = gradient.start();
    const QPointF end = gradient.finalStop();
    ramp->dx = end.x() - origin.x();
    ramp->dy = end.y() - origin.y();
    ramp->length = ramp->dx * ramp->dx + ramp->dy * ramp->dy;
    ramp->off = 0;
    if (ramp->length != 0) {
        ramp->dx /= ramp->length;
        ramp->dy /= ramp->length;
        ramp->off = -ramp->dx * origin.x() - ramp->dy * origin.y();
    }
    ramp->vertical = end.x() == origin.x();
    return true;
}

// Whether this thread is one of the shared pool's: elsewhere the engine hands the spans of a large
// fill out to that pool in pieces, each of which starts its runs afresh.
// Set once on the application's own thread, and read only there.
FillSplitter& Splitter() {
    static FillSplitter splitter;
    return splitter;
}

bool OnSharedPool() {
    thread_local int pooled = -1;
    if (pooled < 0)
        pooled = QThreadPool::globalInstance()->contains(QThread::currentThread()) ? 1 : 0;
    return pooled == 1;
}

// One row's coverage as runs of equal coverage, as the outline rasterizer hands them out.
struct CoverageSpan {
    int x, y, length;
    uint coverage;
};

} // namespace

namespace {

// The fill, with the path when the shape is one (its coverage is then had from the rasterizer
// directly rather than from a picture it was drawn on).
bool FillGradient(QPainter& g, const QLinearGradient& gradient, GradientShape shape, const QRectF& bounds,
                  const std::function<void(QPainter&, const QBrush&)>& fill, const QPainterPath* path) {
    QPointF shift;
    QImage* target = PlainTarget(g, &shift);
    if (!target)
        return false;
    const QRect device(0, 0, target->width(), target->height());
    GradientRamp ramp;
    std::vector<CoverageSpan> spans;

    if (shape == GradientShape::Rect) {
        // A rectangle on whole pixels is rasterized as one span a row, handed out 256 at a time;
        // anything else is left to the engine.
        const QRectF moved = g.deviceTransform().mapRect(bounds.normalized());
        const QRect whole(int(moved.x()), int(moved.y()), int(moved.width()), int(moved.height()));
        if (QRectF(whole) != moved)
            return false;
        if (!device.contains(whole) && whole.height() > kSpansPerBatch / 2)
            return false; // its coverage is learnt below, as spans that must not be cut in a row
        if (device.contains(whole)) {
            // Inside the picture such a rectangle covers its pixels fully, each row one run
            // however the engine cuts the rows into batches and pieces.
            if (whole.isEmpty())
                return true;
            if (!MakeRamp(gradient, shift, &ramp))
                return false;
            for (int y = whole.top(); y <= whole.bottom(); ++y)
                spans.push_back({whole.left(), y, whole.width(), 255});
        }
    } else if (!g.testRenderHint(QPainter::Antialiasing)) {
        return false;
    }
    if (spans.empty() && path && shape == GradientShape::Path) {
        thread_local std::vector<OutlineSpan> outline;
        if (!OutlineSpans(*path, g.deviceTransform(), target->size(), &outline))
            return false;
        if (outline.empty())
            return true;
        for (const OutlineSpan& o : outline)
            spans.push_back({o.x, o.y, o.length, uint(o.coverage)});
        if (!MakeRamp(gradient, shift, &ramp))
            return false;
    }
    if (spans.empty()) {
        const QRect area =
            g.deviceTransform().mapRect(bounds).toAlignedRect().adjusted(-2, -2, 2, 2).intersected(device);
        if (area.isEmpty())
            return true;
        // The coverage: the same shape filled on a picture of the same size with the same painter
        // state, with a brush whose colour is white everywhere.
        // A painter stays open on each thread's mask: opening one takes a lock all threads share.
        struct Mask {
            QImage image;
            std::unique_ptr<QPainter> painter;
        };
        thread_local Mask mask;
        // The application's own thread closes its mask's painter while the application is still there.
        static std::once_flag closing;
        if (OnApplicationThread())
            std::call_once(closing, [] {
                qAddPostRoutine([] {
                    mask.painter.reset();
                    mask.image = QImage();
                });
            });
        if (mask.image.size() != target->size()) {
            mask.painter.reset();
            mask.image = QImage(target->size(), QImage::Format_ARGB32_Premultiplied);
            mask.painter = std::make_unique<QPainter>(&mask.image);
        }
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::memset(mask.image.scanLine(y) + area.left() * 4, 0, size_t(area.width()) * 4);
        {
            static const QImage white = [] {
                QImage w(1, 1, QImage::Format_ARGB32_Premultiplied);
                w.fill(Qt::white);
                return w;
            }();
            QPainter& m = *mask.painter;
            m.save();
            m.setRenderHints(m.renderHints(), false);
            m.setRenderHints(g.renderHints(), true);
            m.setTransform(g.deviceTransform());
            m.setPen(Qt::NoPen);
            fill(m, QBrush(white));
            m.restore();
        }
        // Runs of equal coverage row by row, from the picture's alpha: the spans the outline's
        // rasterizer hands out (a rectangle's rows are each one run).
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* row = reinterpret_cast<const uint*>(mask.image.constScanLine(y));
            int x = area.left();
            const int right = area.right() + 1;
            while (x < right) {
                const uint coverage = qAlpha(row[x]);
                int end = x + 1;
                while (end < right && qAlpha(row[end]) == coverage)
                    ++end;
                if (coverage != 0)
                    spans.push_back({x, y, end - x, coverage});
                x = end;
            }
            // Coverage at the edge of the searched area means the shape reaches past it.
            if ((qAlpha(row[area.left()]) != 0 && area.left() > 0) ||
                (qAlpha(row[area.right()]) != 0 && area.right() < device.right()))
                return false;
        }
        if (!MakeRamp(gradient, shift, &ramp))
            return false;
    }

    // An opaque gradient replaces what it covers fully; the engine then takes the fully and the
    // partly covered spans apart (a colour put over a picture at a row's vertical place is
    // always put over it).
    bool opaque = true;
    for (const QGradientStop& stop : gradient.stops())
        opaque = opaque && stop.second.alphaF() >= 1.0f;
    const bool replacing = opaque && !ramp.vertical;
    // The rasterizer hands the spans to the fill in batches, and the fill starts each batch afresh;
    // where the engine's pieces begin, when it cuts a batch into pieces for other threads.
    std::vector<char> pieceStart(spans.size() + 1, 0);
    const bool cut = !ramp.vertical && !OnSharedPool();
    for (size_t batch = 0; batch < spans.size(); batch += kSpansPerBatch) {
        pieceStart[batch] = 1;
        const int count = int(std::min(spans.size() - batch, size_t(kSpansPerBatch)));
        const int pieces = (count + 32) / 64;
        if (cut && pieces > 1) {
            int c = 0;
            for (int i = 0; i < pieces; ++i) {
                pieceStart[batch + size_t(c)] = 1;
                c += (count - c) / (pieces - i);
            }
        }
    }
    // Runs of touching spans in one row start the gradient afresh, as do pieces of a long run.
    struct Run {
        size_t first, last;
    };
    std::vector<Run> runs;
    qint64 pixels = 0;
    for (size_t i = 0; i < spans.size();) {
        size_t last = i;
        const bool full = spans[i].coverage == 255;
        while (last + 1 < spans.size() && spans[last + 1].y == spans[i].y &&
               spans[last + 1].x == spans[last].x + spans[last].length && !pieceStart[last + 1] &&
               (!replacing || (spans[last + 1].coverage == 255) == full))
            ++last;
        runs.push_back({i, last});
        pixels += spans[last].x + spans[last].length - spans[i].x;
        i = last + 1;
    }
    uchar* const bits = target->bits(); // detached here, before other threads write rows
    const qsizetype bytesPerLine = target->bytesPerLine();
    const auto fillRuns = [&](size_t from, size_t to) {
        uint colours[kRunChunk];
        for (size_t r = from; r < to; ++r) {
            const size_t i = runs[r].first, last = runs[r].last;
            const int y = spans[i].y;
            auto* row = reinterpret_cast<uint*>(bits + y * bytesPerLine);
            int x = spans[i].x;
            const int right = spans[last].x + spans[last].length;
            size_t span = i;
            while (x < right) {
                const int n = std::min(kRunChunk, right - x);
                ramp.Fetch(colours, x, y, n);
                for (int k = 0; k < n;) {
                    const CoverageSpan& s = spans[span];
                    const int upto = std::min(s.x + s.length, x + n);
                    (replacing ? ReplaceRun : BlendRun)(row + x + k, colours + k, upto - (x + k), s.coverage);
                    k = upto - x;
                    if (upto == s.x + s.length)
                        ++span;
                }
                x += n;
            }
        }
    };
    // Each run is drawn alike on any thread, so a large fill asked on the application's own
    // thread (a page's background) is shared out by rows.
    constexpr qint64 kSplitPixels = 1 << 18;
    constexpr int kSplitJobs = 8;
    const FillSplitter& splitter = Splitter();
    if (pixels >= kSplitPixels && runs.size() >= size_t(kSplitJobs) && splitter && OnApplicationThread()) {
        splitter(kSplitJobs, [&](int job) {
            fillRuns(runs.size() * size_t(job) / kSplitJobs, runs.size() * size_t(job + 1) / kSplitJobs);
        });
    } else {
        fillRuns(0, runs.size());
    }
    return true;
}

} // namespace

bool FillGradientDirect(QPainter& g, const QLinearGradient& gradient, GradientShape shape,
                        const QRectF& bounds, const std::function<void(QPainter&, const QBrush&)>& fill) {
    return FillGradient(g, gradient, shape, bounds, fill, nullptr);
}

bool FillGradientDirect(QPainter& g, const QLinearGradient& gradient, const QPainterPath& path) {
    return FillGradient(
        g, gradient, GradientShape::Path, path.controlPointRect(),
        [&path](QPainter& p, const QBrush& b) { p.fillPath(path, b); }, &path);
}

void SetGradientFillSplitter(FillSplitter splitter) {
    Splitter() = std::move(splitter);
}

void FillRectWithGradient(QPainter& g, const QRectF& rect, const QLinearGradient& gradient) {
    if (!FillGradientDirect(g, gradient, GradientShape::Rect, rect,
                            [&rect](QPainter& p, const QBrush& b) { p.fillRect(rect, b); }))
        g.fillRect(rect, gradient);
}

void FillPathWithGradient(QPainter& g, const QPainterPath& path, const QLinearGradient& gradient) {
    if (!FillGradientDirect(g, gradient, path))
        g.fillPath(path, gradient);
}
