#include "platform/drawing/CoverageMask.h"

#include "platform/drawing/LinearFill.h"

#include <QImage>
#include <QRegion>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

thread_local CoverageMaskStore* t_maskStore = nullptr;

std::atomic<uint64_t> g_storesMade{0};

// The masks this thread has found in the store it uses: every tile looks its shapes up, and
// few shapes are new, so the threads find them here without taking the store's lock (which
// kept them waiting on each other).
struct FoundMasks {
    uint64_t store = 0; // the serial of the store they belong to
    std::unordered_map<CoverageKey, const CoverageMask*, CoverageKeyHash> masks;
};
thread_local FoundMasks t_found;

// Where blended pixels go: the picture, the painter's origin on it and the pixels it may change.
struct BlendTarget {
    QImage* image = nullptr;
    QPoint origin;
    QRect allowed;
};

// Whether the painter's picture takes blended pixels, and where. Shapes the painter masks are
// left to the painter's own fills when gradients are filled plainly; coverage the program works
// out itself (own) has no plain way to compare with and is blended all the same.
bool FindBlendTarget(const QPainter& g, BlendTarget* target, bool own = false) {
    if (PlainGradientFills() && !own)
        return false;
    QPaintDevice* device = g.device();
    if (!device || device->devType() != QInternal::Image || g.opacity() != 1.0 ||
        g.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    auto* image = static_cast<QImage*>(device);
    // A picture shared with another would be copied by writing to it, away from the painter.
    if (image->format() != QImage::Format_ARGB32_Premultiplied || image->devicePixelRatio() != 1.0 ||
        !image->isDetached())
        return false;
    const QTransform toDevice = g.combinedTransform();
    if (toDevice.type() > QTransform::TxTranslate || toDevice.dx() != std::floor(toDevice.dx()) ||
        toDevice.dy() != std::floor(toDevice.dy()) || std::abs(toDevice.dx()) > 1e6 ||
        std::abs(toDevice.dy()) > 1e6)
        return false;
    target->image = image;
    target->origin = QPoint(int(toDevice.dx()), int(toDevice.dy()));
    target->allowed = image->rect();
    if (g.hasClipping()) {
        const QRegion clip = g.clipRegion();
        if (clip.rectCount() > 1)
            return false;
        target->allowed &= clip.boundingRect().translated(target->origin);
    }
    return true;
}

// x times a / 255, rounded, for the four 8-bit channels of x at once.
inline uint32_t ScaleChannels(uint32_t x, uint32_t a) {
    uint32_t rb = (x & 0x00ff00ffu) * a;
    uint32_t ag = ((x >> 8) & 0x00ff00ffu) * a;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return rb | ag;
}

// The premultiplied colour source laid over the premultiplied pixel at coverage c.
inline uint32_t Over(uint32_t source, uint32_t pixel, uint32_t c) {
    if (c != 255)
        source = ScaleChannels(source, c);
    const uint32_t alpha = source >> 24;
    if (alpha == 255)
        return source;
    return source + ScaleChannels(pixel, 255 - alpha);
}

// The colours of a linear gradient along its line, premultiplied, each stop's channels apart.
class GradientColours {
public:
    explicit GradientColours(const QLinearGradient& gradient) : m_stops(gradient.stops()) {
        for (const QGradientStop& stop : m_stops) {
            const QRgb p = qPremultiply(stop.second.rgba());
            m_colours.push_back({float(qRed(p)), float(qGreen(p)), float(qBlue(p)), float(qAlpha(p))});
        }
    }
    bool Empty() const { return m_stops.isEmpty(); }
    // The most that any channel changes over the whole gradient, stop to stop.
    int Variation() const {
        float most = 0;
        for (size_t k = 1; k < m_colours.size(); ++k) {
            const Channels& a = m_colours[k - 1];
            const Channels& b = m_colours[k];
            most += std::max(
                {std::abs(b.r - a.r), std::abs(b.g - a.g), std::abs(b.b - a.b), std::abs(b.a - a.a)});
        }
        return int(std::ceil(most));
    }
    // The colours at t = k / steps for k from 0 to steps, each channel rounded to the nearest.
    // Between two stops each channel changes by the same amount from one step to the next, so it
    // is stepped along in fixed point (32 bits of fraction: thousands of steps add up to far less
    // than a rounding) rather than mixed afresh at every step.
    void Sample(int steps, std::vector<uint32_t>& table) const {
        table.resize(size_t(steps) + 1);
        qsizetype k = 0; // the first stop at or after t; t only grows
        for (int i = 0; i <= steps;) {
            const double t = double(i) / steps;
            while (k < m_stops.size() && m_stops[k].first < t)
                ++k;
            if (k == 0 || k == m_stops.size()) {
                table[size_t(i++)] = Pack(m_colours[size_t(k == 0 ? 0 : k - 1)]);
                continue;
            }
            const double from = m_stops[k - 1].first, to = m_stops[k].first;
            // The steps of this stretch: up to the last whose t is at or before the stop.
            int last = std::min(steps, int(std::floor(to * steps)) + 1);
            while (last > i && double(last) / steps > to)
                --last;
            const Channels& a = m_colours[size_t(k - 1)];
            const Channels& b = m_colours[size_t(k)];
            const double span = to - from;
            const double f0 = span > 0 ? (t - from) / span : 1.0;
            const double df = span > 0 ? 1.0 / (double(steps) * span) : 0.0;
            Stepper r(a.r, b.r, f0, df), g(a.g, b.g, f0, df), bl(a.b, b.b, f0, df), al(a.a, b.a, f0, df);
            for (; i <= last; ++i) {
                const uint32_t alpha = al.Next();
                table[size_t(i)] = (alpha << 24) | (std::min(r.Next(), alpha) << 16) |
                                   (std::min(g.Next(), alpha) << 8) | std::min(bl.Next(), alpha);
            }
        }
    }

private:
    struct Channels {
        float r, g, b, a;
    };
    // One channel from a towards b, f0 of the way at the first step and df more at each next one,
    // given rounded to the nearest byte.
    class Stepper {
    public:
        Stepper(float a, float b, double f0, double df)
            : m_value(std::llround((a + (double(b) - a) * f0 + 0.5) * kOne)),
              m_step(std::llround((double(b) - a) * df * kOne)) {}
        uint32_t Next() {
            const int64_t whole = m_value >> 32;
            m_value += m_step;
            return uint32_t(std::clamp<int64_t>(whole, 0, 255));
        }

    private:
        static constexpr double kOne = 4294967296.0; // 1 in the fixed point
        int64_t m_value;
        int64_t m_step;
    };
    static uint32_t Pack(const Channels& c) {
        const auto byte = [](float v) { return uint32_t(std::clamp(int(v + 0.5f), 0, 255)); };
        const uint32_t a = byte(c.a);
        // A premultiplied channel never exceeds its alpha.
        return (a << 24) | (std::min(byte(c.r), a) << 16) | (std::min(byte(c.g), a) << 8) |
               std::min(byte(c.b), a);
    }
    QGradientStops m_stops;
    std::vector<Channels> m_colours;
};

CoverageMask DrawMask(const QRect& box, QPainter::RenderHints hints,
                      const std::function<void(QPainter&)>& draw) {
    CoverageMask mask;
    mask.box = box;
    if (box.isEmpty())
        return mask;
    QImage canvas(box.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter c(&canvas);
        c.setRenderHints(hints);
        c.translate(-box.x(), -box.y());
        draw(c);
    }
    mask.coverage.resize(size_t(box.width()) * size_t(box.height()));
    uint8_t* out = mask.coverage.data();
    for (int y = 0; y < box.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < box.width(); ++x)
            out[x] = uint8_t(qAlpha(row[x]));
        for (int x = 0; x < box.width();) {
            if (!out[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < box.width() && out[x])
                ++x;
            mask.runs.push_back({y, start, x - start});
        }
        out += box.width();
    }
    return mask;
}

} // namespace

size_t CoverageKeyHash::operator()(const CoverageKey& k) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (const int v : {k.shape, k.box.x(), k.box.y(), k.box.width(), k.box.height(), k.variant, k.margin,
                        int(k.hints.toInt())}) {
        h = (h ^ uint64_t(uint32_t(v))) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    return size_t(h);
}

CoverageMaskStore::CoverageMaskStore() : m_serial(++g_storesMade) {}

CoverageMaskStore::Drawing::Drawing(CoverageMaskStore& store, size_t mostBytes) : m_store(store) {
    std::lock_guard lock(store.m_mutex);
    if (store.m_drawings == 0 && store.m_bytes >= mostBytes && store.m_bytes > 0) {
        store.m_masks.clear();
        store.m_bytes = 0;
        store.m_serial = ++g_storesMade;
    }
    store.m_mostBytes = mostBytes;
    ++store.m_drawings;
}

CoverageMaskStore::Drawing::~Drawing() {
    std::lock_guard lock(m_store.m_mutex);
    --m_store.m_drawings;
}

size_t CoverageMaskStore::Bytes() {
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

CoverageMaskStore::Using::Using(CoverageMaskStore& store) : m_previous(t_maskStore) {
    t_maskStore = &store;
}

CoverageMaskStore::Using::~Using() {
    t_maskStore = m_previous;
}

namespace {

// A mask made for its caller alone, kept by the thread until its second next one.
const CoverageMask& MaskAlone(const QRect& box, QPainter::RenderHints hints,
                              const std::function<void(QPainter&)>& draw) {
    // Two at a time: a shape's fill and its outline.
    thread_local CoverageMask alone[2];
    thread_local int next = 0;
    next = 1 - next;
    alone[next] = DrawMask(box, hints, draw);
    return alone[next];
}

size_t MaskBytes(const CoverageMask& mask) {
    return sizeof(CoverageMask) + mask.coverage.capacity() + mask.runs.capacity() * sizeof(CoverageMask::Run);
}

} // namespace

const CoverageMask& CoverageMaskStore::Find(const CoverageKey& key, const QRect& box,
                                            QPainter::RenderHints hints,
                                            const std::function<void(QPainter&)>& draw) {
    CoverageMaskStore* store = t_maskStore;
    if (!store)
        return MaskAlone(box, hints, draw);
    FoundMasks& found = t_found;
    if (const uint64_t serial = store->m_serial.load(); found.store != serial) {
        found.masks.clear();
        found.store = serial;
    }
    if (const auto known = found.masks.find(key); known != found.masks.end())
        return *known->second;
    const auto remember = [&](const CoverageMask& mask) -> const CoverageMask& {
        found.masks.emplace(key, &mask);
        return mask;
    };
    bool full = false;
    {
        std::lock_guard lock(store->m_mutex);
        const auto kept = store->m_masks.find(key);
        if (kept != store->m_masks.end())
            return remember(*kept->second);
        full = store->m_bytes >= store->m_mostBytes;
    }
    // Full: the store keeps what it has for this drawing, and new shapes are masked alone.
    if (full)
        return MaskAlone(box, hints, draw);
    // Drawn outside the lock; a thread that drew the same shape meanwhile drew the same pixels.
    auto mask = std::make_unique<CoverageMask>(DrawMask(box, hints, draw));
    const size_t bytes = MaskBytes(*mask);
    std::lock_guard lock(store->m_mutex);
    const auto [kept, added] = store->m_masks.try_emplace(key, std::move(mask));
    if (added)
        store->m_bytes += bytes;
    return remember(*kept->second);
}

bool CanBlendCoverage(const QPainter& g) {
    BlendTarget target;
    return FindBlendTarget(g, &target);
}

bool CanBlendOwnCoverage(const QPainter& g) {
    BlendTarget target;
    return FindBlendTarget(g, &target, true);
}

namespace {

// Calls blend(pixels, coverage or null for full, count, device x, device y) for each stretch of
// covered pixels of the mask (or of the whole box) that the target allows.
template <typename Blend>
void ForEachCovered(const BlendTarget& target, const CoverageMask* mask, const QRect& box, Blend blend) {
    const QRect shape = mask ? mask->box : box;
    const QRect area = shape.translated(target.origin) & target.allowed;
    if (area.isEmpty())
        return;
    uchar* bits = target.image->bits();
    const qsizetype line = target.image->bytesPerLine();
    const int dx = shape.x() + target.origin.x();
    const int dy = shape.y() + target.origin.y();
    if (!mask) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            blend(reinterpret_cast<uint32_t*>(bits + y * line) + area.left(), nullptr, area.width(),
                  area.left(), y);
        return;
    }
    for (const CoverageMask::Run& run : mask->runs) {
        const int y = run.y + dy;
        if (y < area.top() || y > area.bottom())
            continue;
        const int left = std::max(run.x + dx, area.left());
        const int right = std::min(run.x + run.length + dx, area.right() + 1);
        if (left >= right)
            continue;
        const uint8_t* c = mask->coverage.data() + size_t(run.y) * size_t(shape.width()) + (left - dx);
        blend(reinterpret_cast<uint32_t*>(bits + y * line) + left, c, right - left, left, y);
    }
}

} // namespace

namespace {

bool BlendColour(QPainter& g, const CoverageMask& mask, const QColor& colour, bool own) {
    BlendTarget target;
    if (!FindBlendTarget(g, &target, own))
        return false;
    const uint32_t source = qPremultiply(colour.rgba());
    if (source == 0)
        return true;
    ForEachCovered(target, &mask, QRect(), [&](uint32_t* pixel, const uint8_t* c, int count, int, int) {
        for (int x = 0; x < count; ++x)
            pixel[x] = Over(source, pixel[x], c[x]);
    });
    return true;
}

} // namespace

bool BlendCoverage(QPainter& g, const CoverageMask& mask, const QColor& colour) {
    return BlendColour(g, mask, colour, false);
}

bool BlendOwnCoverage(QPainter& g, const CoverageMask& mask, const QColor& colour) {
    return BlendColour(g, mask, colour, true);
}

bool BlendCoverage(QPainter& g, const CoverageMask* mask, const QRect& box, const QLinearGradient& gradient) {
    BlendTarget target;
    const QPointF along = gradient.finalStop() - gradient.start();
    const double length2 = along.x() * along.x() + along.y() * along.y();
    if (gradient.spread() != QGradient::PadSpread || gradient.coordinateMode() != QGradient::LogicalMode ||
        !(length2 > 0) || !FindBlendTarget(g, &target))
        return false;
    const GradientColours colours(gradient);
    if (colours.Empty())
        return true;
    // The colours along the gradient at steps close enough that each pixel, taking the step nearest
    // to its centre, is off its own colour by far less than a rounding: a sixteenth of a pixel
    // apart at most, and at most a quarter of a channel's step apart.
    const int steps =
        std::clamp(std::min(int(std::ceil(std::sqrt(length2) * 16)), colours.Variation() * 4), 1, 16384);
    thread_local std::vector<uint32_t> table;
    colours.Sample(steps, table);
    // The position along the gradient of a point p is (p - start) . along / |along|^2, here in steps.
    const double ux = along.x() / length2 * steps;
    const double uy = along.y() / length2 * steps;
    const QPointF start = gradient.start() + QPointF(target.origin);
    // Positions in fixed point, 32 bits of fraction: a pixel's step is its position's whole part.
    constexpr double kOne = 4294967296.0;
    const int64_t advance = std::llround(ux * kOne);
    const uint32_t* colourAt = table.data();
    const auto step = [steps](int64_t position) {
        return size_t(std::clamp<int64_t>(position >> 32, 0, steps));
    };
    ForEachCovered(target, mask, box, [&](uint32_t* pixel, const uint8_t* c, int count, int left, int y) {
        int64_t position =
            std::llround(((left + 0.5 - start.x()) * ux + (y + 0.5 - start.y()) * uy + 0.5) * kOne);
        if (c) {
            for (int x = 0; x < count; ++x, position += advance)
                pixel[x] = Over(colourAt[step(position)], pixel[x], c[x]);
        } else {
            for (int x = 0; x < count; ++x, position += advance)
                pixel[x] = Over(colourAt[step(position)], pixel[x], 255);
        }
    });
    return true;
}

bool BlendPremultiplied(QPainter& g, const QRect& box, const uint32_t* colours, int stride) {
    BlendTarget target;
    if (!FindBlendTarget(g, &target))
        return false;
    ForEachCovered(target, nullptr, box, [&](uint32_t* pixel, const uint8_t*, int count, int left, int y) {
        const uint32_t* from = colours + size_t(y - target.origin.y() - box.y()) * size_t(stride) +
                               (left - target.origin.x() - box.x());
        for (int x = 0; x < count; ++x)
            if (from[x])
                pixel[x] = Over(from[x], pixel[x], 255);
    });
    return true;
}
