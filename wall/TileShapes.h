#pragma once
// Fills and outlines of the wall's painters: the tile shapes (bevels, rectangle, rounded
// rectangle, diamond, ellipse) and the rounded-rectangle helpers that the games share.

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QRectF>

class QImage;
class QPainter;

// Each of red, green and blue raised by min(50, (255 - c) / 3); alpha kept.
QColor LightenColor(const QColor& c);

// Rounded rectangle whose corner radius is the smaller of min(w / sx / 4, 40) and min(h / sy / 4,
// 40), drawn under a scaling transform of (sx, sy) so the corners keep their size on screen.
void FillRoundedRect(QPainter& g, const QBrush& brush, float x, float y, float w, float h, float sx,
                     float sy);
// Outline with radius min(w, h) / 4, at most 40.
void DrawRoundedRect(QPainter& g, const QPen& pen, int x, int y, int w, int h);

// Rectangular outline by edge style (low two bits): 0 none, 1 single, 2 double, 3 heavy.
void DrawEdgeRect(QPainter& g, int x, int y, int w, int h, const QColor& colour, int edge);

// The tile shapes. picture (may be null) fills the shape instead of the gradient; pictureAspect
// is the picture's aspect mode for the rounded shape.
void FillRectShape(QPainter& g, int x, int y, int w, int h, const QColor& fill, const QColor& outline,
                   int edge);
void FillRoundedShape(QPainter& g, int x, int y, int w, int h, const QColor& fill, const QColor& outline,
                      int edge, const QImage* picture, int pictureAspect);
void FillDiamondShape(QPainter& g, int x, int y, int w, int h, const QColor& fill, const QColor& outline,
                      int edge, const QImage* picture);
void FillEllipseShape(QPainter& g, int x, int y, int w, int h, const QColor& fill, const QColor& outline,
                      int edge, const QImage* picture);
void FillSoftBevel(QPainter& g, int x, int y, int w, int h, const QColor& fill, const QColor& light,
                   const QColor& dark, int edge);
void FillFlatBevel(QPainter& g, int x, int y, int w, int h, const QColor& fill, const QColor& light,
                   const QColor& dark, int edge);
// The eight gradient pieces of a soft bevel c pixels wide inside the outer rectangle.
void DrawSoftBevel(QPainter& g, int c, int x, int y, int w, int h, const QColor& fill, const QColor& light,
                   const QColor& dark);
