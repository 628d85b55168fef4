#include "platform/drawing/LinearFill.h"

#include <QBrush>
#include <QImage>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

std::atomic<bool> g_plainFills{false};

// Colours along the gradient, one texel per 1/1024 of its length: finer than a pixel for any
// tile, so a texel's colour stays within a rounding of the colour at every pixel it covers.
constexpr int kRampTexels = 1024;
// The end colours repeat past each end: the texture brush tiles the ramp, and a shape's edge
// pixels then still take an end colour instead of the far end's.
constexpr int kRampMargin = 16;
// Shapes of more device pixels than this (a page's background) go to the gradient brush.
constexpr double kLargestRampArea = 600.0 * 600.0;
// Ramps kept per thread: the gradients of a wall's tiles and bevels.
constexpr size_t kKeptRamps = 64;

// The colour at t (0..1) between the neighbouring stops, channel by channel, premultiplied.
QRgb ColourAt(const QGradientStops& stops, double t) {
    if (t <= stops.front().first)
        return qPremultiply(stops.front().second.rgba());
    if (t >= stops.back().first)
        return qPremultiply(stops.back().second.rgba());
    qsizetype k = 1;
    while (k < stops.size() - 1 && stops[k].first < t)
        ++k;
    const double from = stops[k - 1].first, to = stops[k].first;
    const double f = to > from ? (t - from) / (to - from) : 1.0;
    // Translucent colours are mixed premultiplied, as a gradient brush mixes them.
    const QRgb a = qPremultiply(stops[k - 1].second.rgba()), b = qPremultiply(stops[k].second.rgba());
    const auto mix = [f](int x, int y) { return int(std::lround(x + (y - x) * f)); };
    return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                 mix(qAlpha(a), qAlpha(b)));
}

struct Ramp {
    QGradientStops stops;
    QImage picture;
};

// The ramp of the stops, made once per thread: each texel holds the colour at its centre.
const QImage& RampFor(const QGradientStops& stops) {
    thread_local std::vector<Ramp> kept;
    for (const Ramp& r : kept)
        if (r.stops == stops)
            return r.picture;
    if (kept.size() >= kKeptRamps)
        kept.erase(kept.begin());
    QImage picture(kRampTexels + 2 * kRampMargin, 1, QImage::Format_ARGB32_Premultiplied);
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(0));
    for (int i = 0; i < picture.width(); ++i)
        row[i] = ColourAt(stops, std::clamp((i - kRampMargin + 0.5) / kRampTexels, 0.0, 1.0));
    kept.push_back({stops, std::move(picture)});
    return kept.back().picture;
}

// The texture brush that paints the gradient with its ramp: ramp texels along the gradient's
// line, the ramp's one row repeated across it. False where the gradient has no direction.
bool RampBrush(const QLinearGradient& gradient, QBrush* brush) {
    const QGradientStops stops = gradient.stops();
    const QPointF along = gradient.finalStop() - gradient.start();
    const double length = std::hypot(along.x(), along.y());
    if (stops.isEmpty() || !(length > 0) || gradient.spread() != QGradient::PadSpread ||
        gradient.coordinateMode() != QGradient::LogicalMode)
        return false;
    // Texel u, row v lie at start + (u - margin) / texels * along + v * (the unit normal).
    const QPointF step = along / kRampTexels;
    const QPointF across(-along.y() / length, along.x() / length);
    const QPointF origin = gradient.start() - step * kRampMargin;
    *brush = QBrush(RampFor(stops));
    brush->setTransform(QTransform(step.x(), step.y(), across.x(), across.y(), origin.x(), origin.y()));
    return true;
}

// Fills with the ramp where the shape is a tile's size at most, else with the gradient brush.
template <typename Fill>
void FillLinear(QPainter& g, const QRectF& bounds, const QLinearGradient& gradient, Fill fill) {
    QBrush ramp;
    const QRectF device = g.combinedTransform().mapRect(bounds);
    if (g_plainFills.load(std::memory_order_relaxed) || device.width() * device.height() > kLargestRampArea ||
        !RampBrush(gradient, &ramp)) {
        fill(QBrush(gradient));
        return;
    }
    // Texels are taken whole: they are finer than the pixels.
    const bool smooth = g.testRenderHint(QPainter::SmoothPixmapTransform);
    if (smooth)
        g.setRenderHint(QPainter::SmoothPixmapTransform, false);
    fill(ramp);
    if (smooth)
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

} // namespace

void FillRectWithGradient(QPainter& g, const QRectF& rect, const QLinearGradient& gradient) {
    if (rect.isEmpty())
        return;
    FillLinear(g, rect, gradient, [&](const QBrush& brush) { g.fillRect(rect, brush); });
}

void FillPathWithGradient(QPainter& g, const QPainterPath& path, const QLinearGradient& gradient) {
    if (path.isEmpty())
        return;
    FillLinear(g, path.controlPointRect(), gradient, [&](const QBrush& brush) { g.fillPath(path, brush); });
}

void SetPlainGradientFills(bool plain) {
    g_plainFills.store(plain);
}

bool PlainGradientFills() {
    return g_plainFills.load();
}
