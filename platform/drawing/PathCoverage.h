#pragma once
// The coverage of a filled outline (nonzero winding, smoothed), worked out by the program itself
// rather than by the painter: large text fills its glyph outlines this way. The sums are kept in
// whole numbers, so a pixel's coverage never depends on the box it is worked out in: a text drawn
// in parts (a part of a tile drawn again) gives the pixels of the text drawn whole, on any thread.

#include "platform/drawing/CoverageMask.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QTransform>

// Sets mask to the coverage of path, mapped by toDevice (a scale and a translation at most), within
// clip (device pixels). False, and mask empty, where toDevice does more than that or the outline
// lies out of reach of whole-number sums (millions of pixels away).
bool PathCoverage(const QPainterPath& path, const QTransform& toDevice, const QRect& clip,
                  CoverageMask& mask);

// Fills path smoothly with the brush, through its coverage worked out here and blended straight
// into the painter's picture where that can be done: a solid colour, the nonzero rule, the
// outlines scaled and moved at most, a picture that takes blended pixels (CanBlendOwnCoverage).
// Elsewhere the painter fills it.
void FillPathSmoothly(QPainter& painter, const QPainterPath& path, const QBrush& brush);
