#pragma once
// Pictures drawn and used as fills with clamped edges: scaling never blends the picture's border
// with transparent or wrapped-around pixels, and a texture fill paints nothing outside the
// picture's own rectangle.

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

// Draws the source part of image into target (smooth scaling) with its edge pixels repeated, so
// the border of the drawn picture is as solid as its inside.
void DrawImageClamped(QPainter& painter, const QRectF& target, const QImage& image, const QRectF& source);

// Fills path with image placed by textureToPainter (picture pixels to the painter's current
// coordinates); only the part of path that the picture covers is painted.
void FillPathClamped(QPainter& painter, const QPainterPath& path, const QImage& image,
                     const QTransform& textureToPainter);

// The image with a one-pixel border that repeats its edge pixels.
QImage PadWithEdges(const QImage& image);

// Whether the caller runs on the application's own thread (which lets go of what it keeps per
// thread while the application is still there).
bool OnApplicationThread();
