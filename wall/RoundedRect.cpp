#include "wall/RoundedRect.h"

#include <QPainterPath>

namespace {

// Angles as the drawing library counts them (0 pointing right, clockwise on the screen); Qt
// counts counter-clockwise, so both angle and sweep change sign.
void ArcTo(QPainterPath* path, double x, double y, double w, double h, double start, double sweep) {
    path->arcTo(QRectF(x, y, w, h), -start, -sweep);
}

void AddRounded(QPainterPath* path, double x, double y, double width, double height, double rx, double ry) {
    const double dx = 2.0 * rx;
    const double dy = 2.0 * ry;
    // A new figure begins at the start of the top-left arc; the joins between the arcs are the
    // straight sides.
    path->arcMoveTo(QRectF(x, y, dx, dy), -180.0);
    ArcTo(path, x, y, dx, dy, 180.0, 90.0);
    ArcTo(path, x + width - dx, y, dx, dy, 270.0, 90.0);
    ArcTo(path, x + width - dx, y + height - dy, dx, dy, 0.0, 90.0);
    ArcTo(path, x, y + height - dy, dx, dy, 90.0, 90.0);
    path->closeSubpath();
}

} // namespace

void AddRoundedRectPathF(QPainterPath* path, const Gdiplus::RectF& r, float radius) {
    AddRounded(path, r.X, r.Y, r.Width, r.Height, radius, radius);
}

void AddRoundedRectPath(QPainterPath* path, const Gdiplus::Rect& r, int radius) {
    AddRounded(path, r.X, r.Y, r.Width, r.Height, radius, radius);
}

void AddRoundedRectPathXY(QPainterPath* path, const Gdiplus::Rect& r, int rx, int ry) {
    AddRounded(path, r.X, r.Y, r.Width, r.Height, rx, ry);
}
