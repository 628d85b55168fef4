#include "platform/drawing/CoverageMask.h"

#include "platform/drawing/LinearFill.h"

#include <QImage>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace {

thread_local CoverageMaskStore* t_maskStore = nullptr;

// Where blended pixels go: the picture, the painter's origin on it and the pixels it may change.
struct BlendTarget {
    QImage* image = nullptr;
    QPoint origin;
    QRect allowed;
};

bool FindBlendTarget(const QPainter& g, BlendTarget* target) {
    if (PlainGradientFills())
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
    void Sample(int steps, std::vector<uint32_t>& table) const {
        table.resize(size_t(steps) + 1);
        qsizetype k = 0; // the first stop at or after t; t only grows
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            while (k < m_stops.size() && m_stops[k].first < t)
                ++k;
            if (k == 0 || k == m_stops.size()) {
                table[size_t(i)] = Pack(m_colours[size_t(k == 0 ? 0 : k - 1)]);
                continue;
            }
            const double from = m_stops[k - 1].first, to = m_stops[k].first;
            const float f = float(to > from ? (t - from) / (to - from) : 1.0);
            const Channels& a = m_colours[size_t(k - 1)];
            const Channels& b = m_colours[size_t(k)];
            table[size_t(i)] = Pack(
                {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f});
        }
    }

private:
    struct Channels {
        float r, g, b, a;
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
    for (const int v : k.values) {
        h = (h ^ uint64_t(uint32_t(v))) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    return size_t(h);
}

CoverageMaskStore::Using::Using(CoverageMaskStore& store) : m_previous(t_maskStore) {
    t_maskStore = &store;
}

CoverageMaskStore::Using::~Using() {
    t_maskStore = m_previous;
}

const CoverageMask& CoverageMaskStore::Find(const CoverageKey& key, const QRect& box,
                                            QPainter::RenderHints hints,
                                            const std::function<void(QPainter&)>& draw) {
    CoverageMaskStore* store = t_maskStore;
    if (!store) {
        // Two at a time: a shape's fill and its outline.
        thread_local CoverageMask alone[2];
        thread_local int next = 0;
        next = 1 - next;
        alone[next] = DrawMask(box, hints, draw);
        return alone[next];
    }
    {
        std::lock_guard lock(store->m_mutex);
        const auto found = store->m_masks.find(key);
        if (found != store->m_masks.end())
            return *found->second;
    }
    // Drawn outside the lock; a thread that drew the same shape meanwhile drew the same pixels.
    auto mask = std::make_unique<CoverageMask>(DrawMask(box, hints, draw));
    std::lock_guard lock(store->m_mutex);
    return *store->m_masks.try_emplace(key, std::move(mask)).first->second;
}

bool CanBlendCoverage(const QPainter& g) {
    BlendTarget target;
    return FindBlendTarget(g, &target);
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

bool BlendCoverage(QPainter& g, const CoverageMask& mask, const QColor& colour) {
    BlendTarget target;
    if (!FindBlendTarget(g, &target))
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
    ForEachCovered(target, mask, box, [&](uint32_t* pixel, const uint8_t* c, int count, int left, int y) {
        double position = (left + 0.5 - start.x()) * ux + (y + 0.5 - start.y()) * uy + 0.5;
        for (int x = 0; x < count; ++x, position += ux) {
            const uint32_t colour = table[size_t(std::clamp(position, 0.0, double(steps)))];
            pixel[x] = Over(colour, pixel[x], c ? c[x] : 255);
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
