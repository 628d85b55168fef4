#include "platform/drawing/LinearFill.h"

#include "platform/drawing/ImageFill.h"

#include <QBrush>
#include <QCoreApplication>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::atomic<bool> g_plainFills{false};

// Texels per device pixel along the gradient. An odd number puts a texel's centre on each pixel's
// centre where the gradient runs along whole pixels (a bevel's side), and the texel nearest any
// pixel's centre lies within a tenth of a pixel of it.
constexpr int kTexelsPerPixel = 5;
constexpr int kMostTexels = 2048;
// The end colours repeat past each end: the texture brush tiles the ramp, and a shape's edge
// pixels, whose centres may lie past the gradient's ends, then still take an end colour.
constexpr int kMarginPixels = 3;
// Shapes of more device pixels than this (a page's background) go to the gradient brush.
constexpr double kLargestRampArea = 600.0 * 600.0;
// Ramps kept per thread: most tiles of a page share a few gradients.
constexpr size_t kKeptRamps = 16;

struct Ramp {
    QGradientStops stops;
    int texels = 0;
    QImage picture;
};

// The ramp of the stops over texels (plus the margins): each texel holds the colour at its centre,
// translucent colours mixed premultiplied, as a gradient brush mixes them.
const QImage& RampFor(const QGradientStops& stops, int texels, int margin) {
    thread_local std::vector<Ramp> kept;
    for (const Ramp& r : kept)
        if (r.texels == texels && r.stops == stops)
            return r.picture;
    if (kept.size() >= kKeptRamps)
        kept.erase(kept.begin());
    QImage picture(texels + 2 * margin, 1, QImage::Format_ARGB32_Premultiplied);
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(0));
    std::vector<QRgb> colours(size_t(stops.size()));
    for (qsizetype k = 0; k < stops.size(); ++k)
        colours[size_t(k)] = qPremultiply(stops[k].second.rgba());
    // The channels of the two stops around t, as each texel between them mixes them: the first
    // stop's channel, the difference to the second's and the half that rounds toward the second.
    struct Channels {
        double base[4] = {};
        double step[4] = {};
        double half[4] = {};
    };
    const auto between = [&](qsizetype k) {
        const QRgb a = colours[size_t(k - 1)], b = colours[size_t(k)];
        const int x[4] = {qRed(a), qGreen(a), qBlue(a), qAlpha(a)};
        const int y[4] = {qRed(b), qGreen(b), qBlue(b), qAlpha(b)};
        Channels c;
        for (int n = 0; n < 4; ++n) {
            c.base[n] = x[n];
            c.step[n] = y[n] - x[n];
            c.half[n] = y[n] >= x[n] ? 0.5 : -0.5;
        }
        return c;
    };
    const int width = picture.width();
    qsizetype k = 0; // the stop at or after t; t only grows
    qsizetype mixed = -1;
    Channels c;
    for (int i = 0; i < width; ++i) {
        const double t = std::clamp((i - margin + 0.5) / texels, 0.0, 1.0);
        while (k < stops.size() && stops[k].first < t)
            ++k;
        if (k == 0 || k == stops.size()) {
            row[i] = colours[k == 0 ? 0 : size_t(k - 1)];
            continue;
        }
        if (mixed != k) {
            c = between(k);
            mixed = k;
        }
        const double from = stops[k - 1].first, to = stops[k].first;
        const double f = to > from ? (t - from) / (to - from) : 1.0;
        row[i] =
            qRgba(int(c.base[0] + c.step[0] * f + c.half[0]), int(c.base[1] + c.step[1] * f + c.half[1]),
                  int(c.base[2] + c.step[2] * f + c.half[2]), int(c.base[3] + c.step[3] * f + c.half[3]));
    }
    kept.push_back({stops, texels, std::move(picture)});
    return kept.back().picture;
}

// The texture brush that paints the gradient with its ramp: ramp texels along the gradient's
// line, the ramp's one row repeated across it. False where the gradient has no direction.
bool RampBrush(const QLinearGradient& gradient, double deviceLength, QBrush* brush) {
    const QGradientStops stops = gradient.stops();
    const QPointF along = gradient.finalStop() - gradient.start();
    const double length = std::hypot(along.x(), along.y());
    if (stops.isEmpty() || !(length > 0) || !(deviceLength > 0) ||
        gradient.spread() != QGradient::PadSpread || gradient.coordinateMode() != QGradient::LogicalMode)
        return false;
    const int texels =
        std::clamp(int(std::ceil(deviceLength - 1e-9)) * kTexelsPerPixel, kTexelsPerPixel, kMostTexels);
    const int margin = kMarginPixels * kTexelsPerPixel;
    // Texel u, row v lie at start + (u - margin) / texels * along + v * (the unit normal).
    const QPointF step = along / texels;
    const QPointF across(-along.y() / length, along.x() / length);
    const QPointF origin = gradient.start() - step * margin;
    *brush = QBrush(RampFor(stops, texels, margin));
    brush->setTransform(QTransform(step.x(), step.y(), across.x(), across.y(), origin.x(), origin.y()));
    return true;
}

// Fills with the ramp where the shape is a tile's size at most, else with the gradient brush.
template <typename Fill>
void FillLinear(QPainter& g, const QRectF& bounds, const QLinearGradient& gradient, Fill fill) {
    QBrush ramp;
    const QTransform toDevice = g.combinedTransform();
    const QRectF device = toDevice.mapRect(bounds);
    const QLineF line = toDevice.map(QLineF(gradient.start(), gradient.finalStop()));
    if (g_plainFills.load(std::memory_order_relaxed) || device.width() * device.height() > kLargestRampArea ||
        !RampBrush(gradient, line.length(), &ramp)) {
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

// The coverage of a path filled into a small picture with a painter kept open on it, per thread
// and size: opening a painter for every shape would take a lock that every thread shares.
class CoverageCanvas {
public:
    static CoverageCanvas& For(int w, int h) {
        thread_local std::vector<std::unique_ptr<CoverageCanvas>> canvases;
        // The application's own thread closes its canvases while the application is still there.
        static std::once_flag closing;
        if (OnApplicationThread())
            std::call_once(closing, [] { qAddPostRoutine([] { canvases.clear(); }); });
        for (auto& c : canvases)
            if (c->m_image.width() == w && c->m_image.height() == h)
                return *c;
        if (canvases.size() >= 8)
            canvases.erase(canvases.begin());
        canvases.push_back(std::unique_ptr<CoverageCanvas>(new CoverageCanvas(w, h)));
        return *canvases.back();
    }
    QImage& Image() { return m_image; }
    QPainter& Painter() { return *m_painter; }

private:
    CoverageCanvas(int w, int h)
        : m_image(w, h, QImage::Format_ARGB32_Premultiplied),
          m_painter(std::make_unique<QPainter>(&m_image)) {}
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};

// Shapes of at most this many device pixels go through a coverage canvas.
constexpr int kCanvasPixels = 160 * 160;

// Fills the path with the ramp brush in two plain steps on a canvas of the shape's size: the
// path's coverage filled in opaque white, then the brush kept where the coverage is (source in);
// the canvas is then laid over the target. The painter fills a smoothed shape with a turned
// texture in one step too, but at a cost far above the two steps for a shape of a tile's size.
// Only where the target is a picture at its own pixels, moved by whole pixels and not clipped.
bool FillThroughCoverage(QPainter& g, const QPainterPath& path, const QBrush& brush) {
    const QTransform toDevice = g.combinedTransform();
    const QPaintDevice* device = g.device();
    if (!device || device->devType() != QInternal::Image || device->devicePixelRatio() != 1.0 ||
        toDevice.type() > QTransform::TxTranslate || toDevice.dx() != std::floor(toDevice.dx()) ||
        toDevice.dy() != std::floor(toDevice.dy()) || g.hasClipping() || g.opacity() != 1.0 ||
        g.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QRect target = static_cast<const QImage*>(device)->rect();
    // One pixel around the outline's box covers the smoothing of its edges.
    const QRect area =
        toDevice.mapRect(path.controlPointRect()).toAlignedRect().adjusted(-1, -1, 1, 1) & target;
    if (area.isEmpty())
        return true;
    if (area.width() * area.height() > kCanvasPixels)
        return false;
    CoverageCanvas& canvas = CoverageCanvas::For(area.width(), area.height());
    QPainter& c = canvas.Painter();
    c.save();
    c.setCompositionMode(QPainter::CompositionMode_Source);
    c.fillRect(canvas.Image().rect(), Qt::transparent);
    c.setRenderHints(g.renderHints());
    c.setTransform(toDevice * QTransform::fromTranslate(-area.x(), -area.y()));
    c.setCompositionMode(QPainter::CompositionMode_SourceOver);
    c.fillPath(path, Qt::white);
    c.setCompositionMode(QPainter::CompositionMode_SourceIn);
    c.fillRect(toDevice.inverted().mapRect(QRectF(area)), brush);
    c.restore();
    g.save();
    g.resetTransform();
    g.drawImage(area.topLeft(), canvas.Image());
    g.restore();
    return true;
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
    FillLinear(g, path.controlPointRect(), gradient, [&](const QBrush& brush) {
        if (brush.style() == Qt::TexturePattern && FillThroughCoverage(g, path, brush))
            return;
        g.fillPath(path, brush);
    });
}

void SetPlainGradientFills(bool plain) {
    g_plainFills.store(plain);
}

bool PlainGradientFills() {
    return g_plainFills.load();
}
