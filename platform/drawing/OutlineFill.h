#pragma once
// Antialiased strokes and fills in one colour drawn straight into an image, to the pixel as the
// raster paint engine draws them. The engine's outline rasterizer keeps its cells in a store of a
// few kilobytes; an outline with more cells than that is rasterized again band by band, and every
// band walks each edge that crosses it from one end to the other. A long stroke over a page (a few
// thousand cells) then costs the square of its height. Here the cells have the room they need and
// each edge is walked once; the arithmetic (outline flattening, fixed-point cells, coverage,
// blending) is the engine's own.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <vector>

// Strokes path with pen as g.strokePath(path, pen) would, and answers true; answers false, having
// drawn nothing, where the painter's state or the pen is not one reproduced here (the caller then
// strokes through the painter): only solid pens wider than a pixel with a plain colour, on a
// raster picture at pixel ratio 1, with antialiasing, full opacity, the source-over composition,
// a translation at most and no clip but one rectangle on whole pixels.
bool StrokePathDirect(QPainter& g, const QPainterPath& path, const QPen& pen);

// Fills path with colour as g.fillPath(path, colour) would, on the same terms.
bool FillPathDirect(QPainter& g, const QPainterPath& path, const QColor& colour);

// The painter's picture, its transformation to the picture (a translation at most) and its clip
// (device pixels), when fills in one colour drawn straight into it are reproduced here: a raster
// picture at pixel ratio 1, full opacity, the source-over composition, the smoothing hint set, no
// clip but one rectangle on whole pixels. toDevice may be null.
bool PlainFillTarget(QPainter& g, QPainter::RenderHint smoothing, QImage** target, QTransform* toDevice,
                     QRect* clip);

// Fills path, drawn with toDevice (a scale and a translation at most), in one colour into the
// picture inside clip (device pixels), as a painter in the state above would; false, having drawn
// nothing, where that is not reproduced.
bool FillPathInto(QImage& target, const QRect& clip, const QPainterPath& path, const QTransform& toDevice,
                  const QColor& colour);

// One run of pixels of one coverage (0..255) in a row, as the engine's rasterizer hands it out.
struct OutlineSpan {
    int x, y, length;
    int coverage;
};

// The runs the engine's rasterizer hands out for the antialiased fill of path, drawn with the
// transformation toDevice (a translation at most) on a picture of the size, in its order and
// merged as it merges them; false where the path is left to the engine.
bool OutlineSpans(const QPainterPath& path, const QTransform& toDevice, const QSize& device,
                  std::vector<OutlineSpan>* spans);

// The same strokes and fills, drawn directly where that is reproduced and else by the painter.
void StrokeOutline(QPainter& g, const QPainterPath& path, const QPen& pen);
void FillOutline(QPainter& g, const QPainterPath& path, const QColor& colour);
