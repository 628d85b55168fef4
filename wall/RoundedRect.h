#pragma once
// The outline of a rectangle with rounded corners as one closed figure, shared by the wall's
// rounded tiles and the rounded-rectangle drawing object. The figure runs clockwise from the
// top-left arc; every straight part lies on a side of the rectangle.

#include "wall/SketchGeometry.h"

class QPainterPath;

void AddRoundedRectPathF(QPainterPath* path, const Gdiplus::RectF& r, float radius);
void AddRoundedRectPath(QPainterPath* path, const Gdiplus::Rect& r, int radius);
// Elliptical corners: horizontal radius rx, vertical radius ry.
void AddRoundedRectPathXY(QPainterPath* path, const Gdiplus::Rect& r, int rx, int ry);
