#include "platform/drawing/Gradients.h"

#include "platform/drawing/CoverageMask.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

float GradientBlend::FactorAt(float position) const {
    if (positions.isEmpty() || factors.size() != positions.size())
        return std::clamp(position, 0.0f, 1.0f);
    if (position <= positions.front())
        return factors.front();
    for (int i = 1; i < positions.size(); ++i) {
        if (position <= positions[i]) {
            const float span = positions[i] - positions[i - 1];
            const float t = span > 0 ? (position - positions[i - 1]) / span : 1.0f;
            return factors[i - 1] + (factors[i] - factors[i - 1]) * t;
        }
    }
    return factors.back();
}

GradientBlend BellShapeBlend(float focus, float scale) {
    focus = std::clamp(focus, 0.0f, 1.0f);
    scale = std::clamp(scale, 0.0f, 1.0f);
    // The normal distribution's cumulative curve from -2 to +2 standard deviations, scaled to 0..1.
    const auto rise = [](double u) {
        const auto phi = [](double x) { return 0.5 * (1.0 + std::erf(x / std::sqrt(2.0))); };
        return (phi(-2.0 + 4.0 * u) - phi(-2.0)) / (phi(2.0) - phi(-2.0));
    };
    constexpr int kSteps = 16;
    GradientBlend blend;
    if (focus > 0.0f) {
        for (int i = 0; i < kSteps; ++i) {
            blend.positions.append(focus * float(i) / kSteps);
            blend.factors.append(float(scale * rise(double(i) / kSteps)));
        }
    }
    blend.positions.append(focus);
    blend.factors.append(scale);
    if (focus < 1.0f) {
        for (int i = 1; i <= kSteps; ++i) {
            blend.positions.append(focus + (1.0f - focus) * float(i) / kSteps);
            blend.factors.append(float(scale * rise(1.0 - double(i) / kSteps)));
        }
    }
    return blend;
}

QColor MixColours(const QColor& a, const QColor& b, float t) {
    const auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * double(t))); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

namespace {
void SetStops(QGradient& g, const QColor& start, const QColor& end, const GradientBlend& blend) {
    if (blend.IsEmpty()) {
        g.setColorAt(0, start);
        g.setColorAt(1, end);
        return;
    }
    // Positions that only grow are set in one go: the same stops as set one by one.
    QGradientStops stops;
    stops.reserve(blend.positions.size());
    for (int i = 0; i < blend.positions.size(); ++i) {
        const double at = std::clamp(double(blend.positions[i]), 0.0, 1.0);
        if (!stops.isEmpty() && !(at > stops.back().first))
            break;
        stops.append({at, MixColours(start, end, blend.factors.value(i))});
    }
    if (stops.size() == blend.positions.size()) {
        g.setStops(stops);
        return;
    }
    for (int i = 0; i < blend.positions.size(); ++i)
        g.setColorAt(std::clamp(double(blend.positions[i]), 0.0, 1.0),
                     MixColours(start, end, blend.factors[i]));
}
} // namespace

QLinearGradient MakeLinearGradient(const QRectF& rect, const QColor& start, const QColor& end,
                                   float angleDegrees, const GradientBlend& blend) {
    const double a = double(angleDegrees) * M_PI / 180.0;
    const double dx = std::cos(a), dy = std::sin(a);
    // Half the extent of the rectangle along the direction: the corners touch both end lines.
    const double half = (std::abs(rect.width() * dx) + std::abs(rect.height() * dy)) / 2.0;
    const QPointF c = rect.center();
    QLinearGradient g(c - QPointF(dx * half, dy * half), c + QPointF(dx * half, dy * half));
    g.setSpread(QGradient::PadSpread);
    SetStops(g, start, end, blend);
    return g;
}

QLinearGradient MakeLinearGradient(const QRectF& rect, const QColor& start, const QColor& end,
                                   LinearGradientMode mode, const GradientBlend& blend) {
    switch (mode) {
    case LinearGradientMode::Horizontal:
        return MakeLinearGradient(rect, start, end, 0.0f, blend);
    case LinearGradientMode::Vertical:
        return MakeLinearGradient(rect, start, end, 90.0f, blend);
    default:
        break;
    }
    // The diagonal modes run from one corner to the opposite one, whatever the rectangle's shape:
    // the colour lines are parallel to the other diagonal.
    const bool forward = mode == LinearGradientMode::ForwardDiagonal;
    const QPointF from = forward ? rect.topLeft() : rect.topRight();
    const QPointF to = forward ? rect.bottomRight() : rect.bottomLeft();
    // Direction perpendicular to the other diagonal.
    const QPointF other = forward ? rect.bottomLeft() - rect.topRight() : rect.bottomRight() - rect.topLeft();
    QPointF dir(-other.y(), other.x());
    const double len = std::hypot(dir.x(), dir.y());
    if (len == 0)
        return MakeLinearGradient(rect, start, end, 0.0f, blend);
    dir /= len;
    const QPointF d = to - from;
    const double extent = d.x() * dir.x() + d.y() * dir.y();
    QLinearGradient g(from, from + dir * extent);
    g.setSpread(QGradient::PadSpread);
    SetStops(g, start, end, blend);
    return g;
}

QPointF PathCentre(const QPolygonF& boundary) {
    if (boundary.isEmpty())
        return {};
    QPointF sum;
    for (const QPointF& p : boundary)
        sum += p;
    return sum / double(boundary.size());
}

namespace {

struct Straight {
    float r, g, b, a;
};

Straight ToStraight(const QColor& c) {
    return {float(c.red()), float(c.green()), float(c.blue()), float(c.alpha())};
}

QRgb ToPremultiplied(const Straight& c) {
    const auto clamp = [](float v) { return int(std::clamp(std::lround(v), 0L, 255L)); };
    return qPremultiply(qRgba(clamp(c.r), clamp(c.g), clamp(c.b), clamp(c.a)));
}

Straight Lerp(const Straight& x, const Straight& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

} // namespace

namespace {

// Where each pixel of a path gradient's picture takes its colour from: the polygon edge (-1 for a
// pixel outside every triangle), the position along that edge and the centre colour's factor.
// These depend on the shape alone, so tiles of one shape and size with different colours share
// them.
struct ShadeTexel {
    int edge = -1;
    float along = 0;
    float factor = 0;
};

struct ShadeGeometry {
    QPolygonF boundary; // relative to the picture's top left corner
    QPointF centre;
    QSize size;
    QVector<float> factors;
    QVector<float> positions;
    std::vector<ShadeTexel> texels;
};

// The fan of triangles around the centre. A pixel in the cone of the edge (v1, v2) gets the edge
// colour where the ray from the centre leaves the polygon, mixed toward the centre colour by its
// distance from the edge (barycentric weight of the centre, through the blend); a later edge's
// cone wins on the lines two cones share.
void MeasureShades(ShadeGeometry& geometry, const QPolygonF& poly, const QPointF& c, const QRect& pixels,
                   const GradientBlend& blend) {
    const int n = int(poly.size());
    geometry.texels.assign(size_t(pixels.width()) * size_t(pixels.height()), ShadeTexel());
    for (int i = 0; i < n; ++i) {
        const QPointF v1 = poly[i];
        const QPointF v2 = poly[(i + 1) % n];
        const double det = (v1.x() - c.x()) * (v2.y() - c.y()) - (v2.x() - c.x()) * (v1.y() - c.y());
        if (std::abs(det) < 1e-9)
            continue;
        QRectF tri = QPolygonF({c, v1, v2}).boundingRect().adjusted(-1.5, -1.5, 1.5, 1.5);
        const QRect scan = tri.toAlignedRect().intersected(pixels);
        for (int y = scan.top(); y <= scan.bottom(); ++y) {
            ShadeTexel* line = geometry.texels.data() + size_t(y - pixels.top()) * size_t(pixels.width());
            const double py = y + 0.5 - c.y();
            for (int x = scan.left(); x <= scan.right(); ++x) {
                const double px = x + 0.5 - c.x();
                // P - C = a (V1 - C) + b (V2 - C); the centre's weight is 1 - a - b.
                const double a = (px * (v2.y() - c.y()) - (v2.x() - c.x()) * py) / det;
                const double b = ((v1.x() - c.x()) * py - px * (v1.y() - c.y())) / det;
                if (a < -1e-9 || b < -1e-9)
                    continue;
                const double edge = a + b;
                const float fromEdge = float(std::clamp(1.0 - edge, 0.0, 1.0));
                ShadeTexel& texel = line[x - pixels.left()];
                texel.edge = i;
                texel.along = edge > 0 ? float(b / edge) : 0.5f;
                texel.factor = blend.IsEmpty() ? fromEdge : blend.FactorAt(fromEdge);
            }
        }
    }
}

bool IsWhole(double v) {
    return v == std::floor(v) && std::abs(v) < 1e9;
}

// The shapes of the pictures lately made on this thread, when they can be taken again: a polygon
// of whole pixel corners with a centre on a quarter pixel, moved by whole pixels, has exactly the
// same arithmetic at every pixel, so the same shades.
const ShadeGeometry& ShadesFor(const QPolygonF& poly, const QPointF& c, const QRect& pixels,
                               const GradientBlend& blend, bool reusable) {
    constexpr size_t kKeptShapes = 16;
    thread_local std::vector<ShadeGeometry> kept;
    thread_local ShadeGeometry once;
    const QPointF origin = pixels.topLeft();
    if (reusable) {
        const QPolygonF relative = poly.translated(-origin);
        const QPointF centre = c - origin;
        for (const ShadeGeometry& g : kept)
            if (g.size == pixels.size() && g.centre == centre && g.boundary == relative &&
                g.factors == blend.factors && g.positions == blend.positions)
                return g;
        if (kept.size() >= kKeptShapes)
            kept.erase(kept.begin());
        kept.push_back({relative, centre, pixels.size(), blend.factors, blend.positions, {}});
        MeasureShades(kept.back(), poly, c, pixels, blend);
        return kept.back();
    }
    MeasureShades(once, poly, c, pixels, blend);
    return once;
}

} // namespace

// The colours are computed into a picture over the visible part of the polygon, which then fills
// the polygon, so the painter's anti-aliasing and clipping apply as to any fill.
void FillPathGradient(QPainter& painter, const PathGradient& gradient) {
    const QPolygonF& poly = gradient.boundary;
    const int n = int(poly.size());
    if (n < 3 || gradient.surroundColours.isEmpty())
        return;

    // An upright rectangle on whole pixels covers exactly its pixels, smoothed or not: its colours
    // are laid straight onto them where the painter allows (the same colours whatever part shows).
    const QRectF whole = poly.boundingRect();
    const QRect upright = whole.toRect();
    const bool direct = n == 4 && QRectF(upright) == whole && !upright.isEmpty() &&
                        std::all_of(poly.begin(), poly.end(),
                                    [&](const QPointF& p) {
                                        return (p.x() == whole.left() || p.x() == whole.right()) &&
                                               (p.y() == whole.top() || p.y() == whole.bottom());
                                    }) &&
                        CanBlendCoverage(painter);
    // Only the part that can be seen is computed (a wall's radial gradient is far larger than it).
    QRectF area = whole;
    if (painter.device() && !direct) {
        const QRectF device(0, 0, painter.device()->width(), painter.device()->height());
        bool invertible = false;
        const QTransform inverse = painter.worldTransform().inverted(&invertible);
        if (invertible)
            area = area.intersected(inverse.mapRect(device));
        if (painter.hasClipping())
            area = area.intersected(painter.clipBoundingRect());
    }
    const QRect pixels = area.toAlignedRect().adjusted(-1, -1, 1, 1);
    if (pixels.isEmpty())
        return;
    const Straight centreColour = ToStraight(gradient.centreColour);
    QVector<Straight> colours(n);
    for (int i = 0; i < n; ++i)
        colours[i] = ToStraight(gradient.surroundColours.value(i, gradient.surroundColours.back()));

    const QPointF c = gradient.centre;
    const bool reusable = pixels == whole.toAlignedRect().adjusted(-1, -1, 1, 1) && IsWhole(c.x() * 4) &&
                          IsWhole(c.y() * 4) && std::all_of(poly.begin(), poly.end(), [](const QPointF& p) {
                              return IsWhole(p.x()) && IsWhole(p.y());
                          });
    const ShadeGeometry& shades = ShadesFor(poly, c, pixels, gradient.blend, reusable);
    thread_local std::vector<uint32_t> shaded;
    shaded.assign(size_t(pixels.width()) * size_t(pixels.height()), 0);
    const ShadeTexel* texel = shades.texels.data();
    for (size_t i = 0; i < shaded.size(); ++i, ++texel) {
        if (texel->edge < 0)
            continue;
        const Straight boundary = Lerp(colours[texel->edge], colours[(texel->edge + 1) % n], texel->along);
        shaded[i] = ToPremultiplied(Lerp(boundary, centreColour, texel->factor));
    }

    if (direct &&
        BlendPremultiplied(painter, upright,
                           shaded.data() + size_t(upright.y() - pixels.y()) * size_t(pixels.width()) +
                               size_t(upright.x() - pixels.x()),
                           pixels.width()))
        return;

    QImage buffer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (buffer.isNull())
        return;
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(buffer.scanLine(y), shaded.data() + size_t(y) * size_t(pixels.width()),
                    size_t(pixels.width()) * 4);

    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    QBrush brush(buffer);
    brush.setTransform(QTransform::fromTranslate(pixels.left(), pixels.top()));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.fillPath(path, brush);
    painter.restore();
}
