#pragma once
// Gradient fills that the raster painter lacks: blends (colour factors at positions along a
// gradient), the bell-shaped blend, linear gradients laid over a rectangle at an angle, and path
// gradients that run from per-vertex boundary colours to a centre colour.

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QVector>

// Factors (0 = start colour, 1 = end colour) at increasing positions 0..1. An empty blend is the
// straight run from start to end.
struct GradientBlend {
    QVector<float> factors;
    QVector<float> positions;

    bool IsEmpty() const { return positions.isEmpty(); }
    // Linear interpolation between the neighbouring positions.
    float FactorAt(float position) const;
};

// The end colour peaks at focus with the given share (scale); on each side the factor falls off
// as a normal distribution over two standard deviations down to 0 at the ends. Both arguments are
// clamped to 0..1.
GradientBlend BellShapeBlend(float focus, float scale);

// A colour between a and b by factor t (0..1), channel by channel on unpremultiplied values.
QColor MixColours(const QColor& a, const QColor& b, float t);

enum class LinearGradientMode { Horizontal, Vertical, ForwardDiagonal, BackwardDiagonal };

// A gradient over rect in the direction angle (degrees, clockwise from the x axis on screen): the
// start colour on the line through the rectangle's first corner in that direction, the end colour
// on the line through the opposite corner. Beyond them the end colours continue.
QLinearGradient MakeLinearGradient(const QRectF& rect, const QColor& start, const QColor& end,
                                   float angleDegrees, const GradientBlend& blend = {});
QLinearGradient MakeLinearGradient(const QRectF& rect, const QColor& start, const QColor& end,
                                   LinearGradientMode mode, const GradientBlend& blend = {});

// A path gradient: boundary points with their colours (the last colour repeats when there are
// fewer colours than points), the centre point and its colour. The blend runs from the boundary
// (position 0) to the centre (position 1).
struct PathGradient {
    QPolygonF boundary;
    QVector<QColor> surroundColours;
    QPointF centre;
    QColor centreColour;
    GradientBlend blend;
};

// The centroid of the boundary points, the default centre point.
QPointF PathCentre(const QPolygonF& boundary);
// Fills the boundary polygon with the gradient. Nothing is painted outside it.
void FillPathGradient(QPainter& painter, const PathGradient& gradient);
