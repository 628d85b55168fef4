#pragma once
// Linear gradient fills of tiles and pages. A shape of a tile's size is filled with a one-row
// picture of the gradient's colours (its ramp) laid along the gradient as a texture brush: each
// thread keeps the ramps it made, so the many tiles of a wall that share a gradient reuse one.
// Larger shapes, such as a page's background, are filled with the gradient brush itself.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

// Fills the rectangle (kept a rectangle for the painter) or the path with the gradient.
void FillRectWithGradient(QPainter& g, const QRectF& rect, const QLinearGradient& gradient);
void FillPathWithGradient(QPainter& g, const QPainterPath& path, const QLinearGradient& gradient);

// When set, every fill uses the gradient brush: the plain painter drawing that tests compare the
// ramps with (a ramp's colours differ from the brush's by at most 2 of 255 per channel).
void SetPlainGradientFills(bool plain);
bool PlainGradientFills();
