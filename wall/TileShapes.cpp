/*
 * Paints filled and outlined rectangles, rounded rectangles, diamonds and ellipses, and two kinds
 * of bevelled rectangle, with QPainter. A shape without a picture first tries the mask route: a
 * white drawing of its fill or outline is fetched from CoverageMaskStore, and the gradient or
 * colour is laid through it. Where the painter cannot take masks, or a picture fills the shape,
 * the same geometry is drawn directly. The low two bits of edge pick the style in both routes,
 * with 0 meaning no outline or bevel. Fills go down before outlines, so an outline covers the
 * fill's rim.
 */
#include "wall/TileShapes.h"

#include "platform/drawing/CoverageMask.h"
#include "platform/drawing/Gradients.h"
#include "platform/drawing/ImageFill.h"
#include "platform/drawing/LinearFill.h"
#include "wall/RoundedRect.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The two radii are separate because a path may be drawn under a transform that scales x and y
// differently, where round corners on screen need unequal radii in the path.
QPainterPath RoundedPath(int x, int y, int w, int h, int rx, int ry) {
    QPainterPath path;
    AddRoundedRectPathXY(&path, Gdiplus::Rect{x, y, w, h}, rx, ry);
    return path;
}

// The vertices run clockwise from the top. The middle is passed in rather than computed, so a
// caller decides how it is rounded and can give fill and outline the same vertices.
QPolygonF Diamond(double top, double right, double bottom, double left, double midX, double midY) {
    return QPolygonF({QPointF(midX, top), QPointF(right, midY), QPointF(midX, bottom), QPointF(left, midY)});
}

void DrawDiamond(QPainter& g, const QPen& pen, int top, int right, int bottom, int left, int midX, int midY) {
    g.setPen(pen);
    g.setBrush(Qt::NoBrush);
    g.drawPolygon(Diamond(top, right, bottom, left, midX, midY));
}

// The bell blend with focus 1 that every soft bevel piece uses, made once: it takes 32 error
// function values and two lists.
const GradientBlend& SoftBevelBlend() {
    static const GradientBlend blend = BellShapeBlend(1, 1);
    return blend;
}

void DrawEllipseOutline(QPainter& g, const QRectF& r) {
    g.drawEllipse(r.normalized());
}

// One side of a soft bevel: from the fill at the inner edge to the shade at the outer edge, along
// a bell blend with focus 1.
void FillBellSide(QPainter& g, const QRectF& area, const QColor& from, const QColor& to, float angle) {
    // A bevel exactly twice as high or wide as its corners leaves sides of zero length, and a
    // smaller one gives negative lengths; both end here before a gradient is built.
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const QLinearGradient gradient = MakeLinearGradient(area, from, to, angle, SoftBevelBlend());
    // A side on whole pixels covers them whole: its colours are laid straight onto them.
    if (area == QRectF(area.toRect()) && BlendCoverage(g, nullptr, area.toRect(), gradient))
        return;
    FillRectWithGradient(g, area, gradient);
}

// One corner square of a soft bevel: a path gradient from the corner colours to the centre colour,
// with the same bell blend.
void FillCornerGradient(QPainter& g, const QPointF (&corner)[4], const QColor (&colour)[4],
                        const QColor& centre) {
    // Each surround colour belongs to the boundary point at the same index, so the callers must
    // list corners and colours in the same order.
    PathGradient gradient;
    gradient.boundary = QPolygonF({corner[0], corner[1], corner[2], corner[3]});
    gradient.surroundColours = {colour[0], colour[1], colour[2], colour[3]};
    gradient.centre = PathCentre(gradient.boundary);
    gradient.centreColour = centre;
    gradient.blend = SoftBevelBlend();
    FillPathGradient(g, gradient);
}

// Angles turn clockwise from left to right, so 260 degrees runs almost straight up: the given fill
// lies at the bottom and its lightened form at the top. The area sets the gradient's extent, so it
// has to be the whole shape's box, even when a smaller part is painted.
QLinearGradient Gradient260(const QRectF& area, const QColor& fill) {
    return MakeLinearGradient(area, fill, LightenColor(fill), 260);
}

// What the masks of the tile shapes are told apart by, besides their measures.
enum ShapeMaskPart {
    kRoundedFill = 1,
    kRoundedEdge,
    kDiamondFill,
    kDiamondEdge,
    kEllipseFill,
    kEllipseEdge,
    kRectEdge,
    kFlatQuad
};

// The mask of one part of a shape of the given box, drawn in white by draw the first time. The
// mask reaches margin pixels past the box, for the outlines' width and smoothing; a part that
// covers less of it (a bevel's side) may name the pixels it reaches instead, as reach.
const CoverageMask& ShapeMask(ShapeMaskPart part, int x, int y, int w, int h, int edge,
                              QPainter::RenderHints hints, int margin,
                              const std::function<void(QPainter&)>& draw, const QRect& reach = QRect()) {
    // Neither the colour nor reach is part of the key. That lets one mask serve any colour, but
    // draw must paint in white, and two drawings with the same box and different reach need
    // different edge values. The position is in the key, because draw works in the shape's own
    // coordinates.
    const CoverageKey key{int(part), QRect(x, y, w, h), edge, margin, hints};
    // A default QRect is not valid, so leaving out reach selects the whole box. With margin 5, a
    // box of 100 by 60 at (10, 20) gives a mask of 110 by 70 at (5, 15).
    const QRect box = reach.isValid() ? reach.adjusted(-margin, -margin, margin, margin)
                                      : QRect(x - margin, y - margin, w + 2 * margin, h + 2 * margin);
    return CoverageMaskStore::Find(key, box, hints, draw);
}

// The outlines (edge styles 1 to 3) of the three smoothed shapes, in the pen colour given.
void DrawRoundedEdges(QPainter& g, const QColor& outline, int x, int y, int w, int h, int edge) {
    switch (edge & 3) {
    case 1:
        DrawRoundedRect(g, QPen(outline, 3), x + 1, y + 1, w - 2, h - 2);
        break;
    case 2:
        DrawRoundedRect(g, QPen(outline, 2), x + 1, y + 1, w - 2, h - 2);
        DrawRoundedRect(g, QPen(outline, 2), x + 5, y + 5, w - 10, h - 10);
        break;
    case 3:
        DrawRoundedRect(g, QPen(outline, 6), x + 3, y + 3, w - 6, h - 6);
        break;
    default:
        break;
    }
}

// The width and height must not be zero, since styles 2 and 3 divide by them; FillDiamondShape
// returns early for such sizes. The middle is rounded down as it is for the fill, so both have
// their corners on the same axes.
void DrawDiamondEdges(QPainter& g, const QColor& outline, int x, int y, int w, int h, int edge) {
    const int midX = x + w / 2;
    const int midY = y + h / 2;
    switch (edge & 3) {
    case 1:
        DrawDiamond(g, QPen(outline, 3), y + 1, x + w - 1, y + h - 1, x + 1, midX, midY);
        break;
    case 3: {
        int top = y + 3, bottom = y + h - 3, left = x + 3, right = x + w - 3;
        // A slanted line of a given width reaches further along the longer axis, so the sharp
        // corners there need a larger inset. At 200 by 100, left becomes x + 3 + 6 and right x +
        // 200 - 9, while top and bottom stay 3 pixels in. A square takes neither branch.
        if (h < w) {
            left += w * 3 / h;
            right -= w * 3 / h;
        } else if (w < h) {
            top += h * 3 / w;
            bottom -= h * 3 / w;
        }
        DrawDiamond(g, QPen(outline, 6), top, right, bottom, left, midX, midY);
        break;
    }
    case 2: {
        const QPen pen(outline, 2);
        DrawDiamond(g, pen, y, x + w, y + h, x, midX, midY);
        // The inner diamond starts from insets in proportion to the sides, then moves the sharp
        // corners in further. At 200 by 100, left is x + 8 and then x + 12, while top stays at y +
        // 4. Multiplying before dividing keeps the integer results from losing the fraction too
        // early.
        int top = y + 4, bottom = y + h - 4, left = x + w * 4 / h, right = x + w - w * 4 / h;
        if (h < w) {
            left += w * 2 / h;
            right -= w * 2 / h;
        } else if (w < h) {
            top += h * 2 / w;
            bottom -= h * 2 / w;
        }
        DrawDiamond(g, pen, top, right, bottom, left, midX, midY);
        break;
    }
    default:
        break;
    }
}

void DrawEllipseEdges(QPainter& g, const QColor& outline, int x, int y, int w, int h, int edge) {
    // A brush left set on the painter would fill the ellipse and hide the gradient or picture
    // beneath the outline.
    g.setBrush(Qt::NoBrush);
    switch (edge & 3) {
    case 1:
        g.setPen(QPen(outline, 3));
        DrawEllipseOutline(g, QRectF(x + 1, y + 1, w - 2, h - 2));
        break;
    case 2:
        g.setPen(QPen(outline, 2));
        DrawEllipseOutline(g, QRectF(x + 1, y + 1, w - 2, h - 2));
        // For a small shape the inner size can be negative: a width of 8 gives -2 at x + 5, which
        // DrawEllipseOutline turns into a width of 2 at x + 3.
        DrawEllipseOutline(g, QRectF(x + 5, y + 5, w - 10, h - 10));
        break;
    case 3:
        g.setPen(QPen(outline, 6));
        DrawEllipseOutline(g, QRectF(x + 3, y + 3, w - 6, h - 6));
        break;
    default:
        break;
    }
}

// Widest reach of an outline past its shape's box: half the heaviest pen, its joins and the
// smoothing.
constexpr int kEdgeMargin = 5;

// A smoothed shape filled with its gradient and outlined, through the masks of its fill and
// outline; false where the painter cannot take masks.
bool BlendShape(QPainter& g, ShapeMaskPart fillPart, ShapeMaskPart edgePart, int x, int y, int w, int h,
                const QColor& fill, const QColor& outline, int edge,
                const std::function<void(QPainter&)>& drawFill,
                const std::function<void(QPainter&, const QColor&)>& drawEdges) {
    // The refusal comes before anything is painted, so the caller can draw the whole shape
    // directly without painting parts twice.
    if (!CanBlendCoverage(g))
        return false;
    // Smoothing is forced on here as the direct route does, and since the hints are part of the
    // key, masks made with other hints are not mixed up with these.
    const QPainter::RenderHints hints = g.renderHints() | QPainter::Antialiasing;
    // The fill's key has edge 0 whatever the style, so tiles that differ only in their outline
    // share one fill mask.
    const CoverageMask& fillMask = ShapeMask(fillPart, x, y, w, h, 0, hints, 1, drawFill);
    BlendCoverage(g, &fillMask, fillMask.box, Gradient260(QRectF(x, y, w, h), fill));
    if (edge & 3) {
        // The outline is drawn white into the mask and gets its real colour in the blend below, so
        // a change of outline colour needs no new mask.
        const CoverageMask& edgeMask = ShapeMask(edgePart, x, y, w, h, edge & 3, hints, kEdgeMargin,
                                                 [&](QPainter& c) { drawEdges(c, Qt::white); });
        BlendCoverage(g, edgeMask, outline);
    }
    return true;
}

} // namespace

QColor LightenColor(const QColor& c) {
    // Each channel moves a third of the way to 255, by 50 at most: 0 becomes 50, 105 becomes 155,
    // 200 becomes 218 and 255 stays. It therefore cannot overflow. Alpha is kept.
    auto up = [](int v) { return v + std::min(50, (255 - v) / 3); };
    return QColor(up(c.red()), up(c.green()), up(c.blue()), c.alpha());
}

// The radius is a quarter of the shorter side, at most 40, measured after dividing by sx and sy,
// which must not be zero. It is cut to a whole number and then scaled back for each axis: 100 by
// 60 with both factors 1 gives 15.
void FillRoundedRect(QPainter& g, const QBrush& brush, float x, float y, float w, float h, float sx,
                     float sy) {
    const float radius = std::min(std::min(w / sx / 4, 40.0f), std::min(h / sy / 4, 40.0f));
    const int r = int(radius);
    const QPainterPath path = RoundedPath(int(x), int(y), int(w), int(h), int(r * sx), int(r * sy));
    // The gradient is handed over without its brush, so a transform on the brush would be lost;
    // such brushes take the plain fill. The style check is also what makes the cast valid.
    if (brush.style() == Qt::LinearGradientPattern && brush.transform().isIdentity())
        FillPathWithGradient(g, path, *static_cast<const QLinearGradient*>(brush.gradient()));
    else
        g.fillPath(path, brush);
}

// The same rule as the fill's radius, but in whole numbers and from the size passed in. An inset
// outline thus gets a slightly smaller radius than its fill: a 100 by 100 shape is filled with 25,
// and its 98 by 98 outline has 24.
void DrawRoundedRect(QPainter& g, const QPen& pen, int x, int y, int w, int h) {
    const int radius = std::min(std::min(w, h) / 4, 40);
    g.strokePath(RoundedPath(x, y, w, h, radius, radius), pen);
}

// Miter joins keep the corners square. The insets hold the lines within the box: style 2 covers
// pixels 0 to 2 and 4 to 6 from the left, and style 3 covers 0 to 6. Saving and restoring keeps
// the pen and brush from leaking to the caller.
void DrawEdgeRect(QPainter& g, int x, int y, int w, int h, const QColor& colour, int edge) {
    g.save();
    g.setBrush(Qt::NoBrush);
    switch (edge & 3) {
    case 1:
        g.setPen(QPen(colour, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        g.drawRect(QRectF(x + 1, y + 1, w - 2, h - 2));
        break;
    case 2:
        g.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        g.drawRect(QRectF(x + 1, y + 1, w - 2, h - 2));
        g.drawRect(QRectF(x + 5, y + 5, w - 10, h - 10));
        break;
    case 3:
        g.setPen(QPen(colour, 6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        g.drawRect(QRectF(x + 3, y + 3, w - 6, h - 6));
        break;
    default:
        break;
    }
    g.restore();
}

void FillRectShape(QPainter& g, int x, int y, int w, int h, const QColor& fill, const QColor& outline,
                   int edge) {
    const QRectF area(x, y, w, h);
    // An empty size skips both fills, yet still reaches DrawEdgeRect below.
    if (w > 0 && h > 0 && CanBlendCoverage(g)) {
        BlendCoverage(g, nullptr, QRect(x, y, w, h), Gradient260(area, fill));
        if (edge & 3) {
            const CoverageMask& edgeMask =
                ShapeMask(kRectEdge, x, y, w, h, edge & 3, g.renderHints(), kEdgeMargin,
                          [&](QPainter& c) { DrawEdgeRect(c, x, y, w, h, Qt::white, edge); });
            BlendCoverage(g, edgeMask, outline);
        }
        return;
    }
    if (w > 0 && h > 0)
        FillRectWithGradient(g, area, Gradient260(area, fill));
    DrawEdgeRect(g, x, y, w, h, outline, edge);
}

void FillRoundedShape(QPainter& g, int x, int y, int w, int h, const QColor& fill, const QColor& outline,
                      int edge, const QImage* picture, int pictureAspect) {
    if (w <= 0 || h <= 0)
        return;
    // A null picture counts as none. With a real picture the shape is drawn directly, because
    // BlendShape lays down only the gradient.
    if ((!picture || picture->isNull()) &&
        BlendShape(
            g, kRoundedFill, kRoundedEdge, x, y, w, h, fill, outline, edge,
            [&](QPainter& c) { FillRoundedRect(c, QBrush(Qt::white), x, y, w, h, 1, 1); },
            [&](QPainter& c, const QColor& colour) { DrawRoundedEdges(c, colour, x, y, w, h, edge); }))
        return;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    const QRectF area(x, y, w, h);
    const QBrush gradient(Gradient260(area, fill));
    if (!picture || picture->isNull()) {
        FillRoundedRect(g, gradient, x, y, w, h, 1, 1);
    } else {
        const float pw = float(picture->width());
        const float ph = float(picture->height());
        // These are picture pixels for each pixel of the shape, so a larger value means more
        // shrinking along that axis.
        const float fx = pw / float(w);
        const float fy = ph / float(h);
        if (pictureAspect == 2) {
            // The picture covers the shape, centred along the axis that overflows.
            const float k = std::min(fx, fy);
            QTransform place;
            if (fy < fx)
                place.translate((w - pw / k) / 2, 0);
            else
                place.translate(0, (h - ph / k) / 2);
            place.scale(1 / k, 1 / k);
            const int radius = int(std::min(std::min(w / 4.0f, 40.0f), std::min(h / 4.0f, 40.0f)));
            FillPathClamped(g, RoundedPath(x, y, w, h, radius, radius), *picture, place);
        } else if (pictureAspect == 4) {
            // The whole picture inside the shape, centred, the gradient round it; the corners are
            // scaled with the picture so they keep their size on screen.
            FillRoundedRect(g, gradient, x, y, w, h, 1, 1);
            // The larger ratio makes both sides fit. The same 400 by 200 picture on 100 by 100
            // gives k 4, a size of 100 by 50 and a shift of 25 down.
            const float k = std::max(fx, fy);
            QTransform world;
            if (fy > fx)
                world.translate((w - pw / k) / 2, 0);
            else
                world.translate(0, (h - ph / k) / 2);
            world.scale(1 / k, 1 / k);
            g.setTransform(world, true);
            // The radius is found in screen size and multiplied by k for the path, which is in
            // picture pixels. A picture shown at 100 by 50 gets 12; with k 4 the path has 48,
            // which the transform brings back to 12.
            const float radius = std::min(std::min(pw / k / 4, 40.0f), std::min(ph / k / 4, 40.0f));
            const int r = int(radius);
            FillPathClamped(g, RoundedPath(int(x * k), int(y * k), int(pw), int(ph), int(r * k), int(r * k)),
                            *picture, QTransform());
        } else {
            // Stretched to the shape.
            g.setTransform(QTransform::fromScale(1 / fx, 1 / fy), true);
            const float radius = std::min(std::min(pw / fx / 4, 40.0f), std::min(ph / fy / 4, 40.0f));
            const int r = int(radius);
            // The x and y radii are scaled separately so the corners come out round. For a 200 by
            // 80 picture on 100 by 80, r is 20 and the path has radii 40 and 20; halving x gives
            // 20 by 20 on screen.
            FillPathClamped(g,
                            RoundedPath(int(x * fx), int(y * fy), int(pw), int(ph), int(r * fx), int(r * fy)),
                            *picture, QTransform());
        }
        g.setTransform(QTransform());
    }
    // Restoring first brings back the caller's transform, so the outline follows the whole shape
    // at its full pen width, even where the picture covers only part of it.
    g.restore();
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    DrawRoundedEdges(g, outline, x, y, w, h, edge);
    g.restore();
}

void FillDiamondShape(QPainter& g, int x, int y, int w, int h, const QColor& fill, const QColor& outline,
                      int edge, const QImage* picture) {
    if (w <= 0 || h <= 0)
        return;
    // Shared by the mask and the direct gradient fill, so both routes cover the same outline. An
    // odd width puts the middle half a pixel to the left: 101 wide gives x + 50.
    const auto diamondPath = [&] {
        QPainterPath path;
        path.addPolygon(Diamond(y, x + w, y + h, x, x + w / 2, y + h / 2));
        path.closeSubpath();
        return path;
    };
    if ((!picture || picture->isNull()) &&
        BlendShape(
            g, kDiamondFill, kDiamondEdge, x, y, w, h, fill, outline, edge,
            [&](QPainter& c) { c.fillPath(diamondPath(), Qt::white); },
            [&](QPainter& c, const QColor& colour) { DrawDiamondEdges(c, colour, x, y, w, h, edge); }))
        return;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    if (picture && !picture->isNull()) {
        const int pw = picture->width();
        const int ph = picture->height();
        const float sx = float(w) / float(pw);
        const float sy = float(h) / float(ph);
        // The path is in picture pixels, and the scale brings it back to the tile. With w 50 and a
        // picture 200 wide, sx is 0.25; x 10 becomes 40 and the right corner 240, which lands on
        // 60, the shape's right edge.
        const float X = x / sx;
        const float Y = y / sy;
        g.setTransform(QTransform::fromScale(sx, sy), true);
        QPainterPath path;
        path.addPolygon(
            Diamond(int(Y), int(X + pw), int(Y + ph), int(X), int(X + pw / 2.0f), int(Y + ph / 2.0f)));
        path.closeSubpath();
        FillPathClamped(g, path, *picture, QTransform());
        // The outline is given in tile pixels; under the picture's scale both its position and its
        // pen width would be stretched.
        g.setTransform(QTransform());
    } else {
        FillPathWithGradient(g, diamondPath(), Gradient260(QRectF(x, y, w, h), fill));
    }
    DrawDiamondEdges(g, outline, x, y, w, h, edge);
    g.restore();
}

void FillEllipseShape(QPainter& g, int x, int y, int w, int h, const QColor& fill, const QColor& outline,
                      int edge, const QImage* picture) {
    if (w <= 0 || h <= 0)
        return;
    if ((!picture || picture->isNull()) &&
        BlendShape(
            g, kEllipseFill, kEllipseEdge, x, y, w, h, fill, outline, edge,
            [&](QPainter& c) {
                QPainterPath path;
                path.addEllipse(QRectF(x, y, w, h));
                c.fillPath(path, Qt::white);
            },
            [&](QPainter& c, const QColor& colour) { DrawEllipseEdges(c, colour, x, y, w, h, edge); }))
        return;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    if (picture && !picture->isNull()) {
        const int pw = picture->width();
        const int ph = picture->height();
        const float sx = float(w) / float(pw);
        const float sy = float(h) / float(ph);
        g.setTransform(QTransform::fromScale(sx, sy), true);
        QPainterPath path;
        // Position and size are divided by the scale set above, so the ellipse lands on the tile's
        // box while the picture keeps one unit for each of its pixels.
        path.addEllipse(QRectF(x / sx, y / sy, pw, ph));
        FillPathClamped(g, path, *picture, QTransform());
        g.setTransform(QTransform());
    } else {
        QPainterPath path;
        path.addEllipse(QRectF(x, y, w, h));
        FillPathWithGradient(g, path, Gradient260(QRectF(x, y, w, h), fill));
    }
    DrawEllipseEdges(g, outline, x, y, w, h, edge);
    g.restore();
}

// A frame c pixels wide, lit from the top left: four corner squares and the four sides between
// them. F is the colour at the inner edge, L the one at the left and top, D the one at the right
// and bottom. Swapping L and D makes the frame slope the other way.
void DrawSoftBevel(QPainter& g, int c, int x, int y, int w, int h, const QColor& F, const QColor& L,
                   const QColor& D) {
    const int X = x + w;
    const int Y = y + h;
    // The top left square is light except at its inner corner, where it meets the fill.
    FillCornerGradient(g, {QPointF(x, y), QPointF(x + c, y), QPointF(x + c, y + c), QPointF(x, y + c)},
                       {L, L, F, L}, L);
    // This square and the bottom left one join a light side to a dark one, so their colours pass
    // from L through F to D, with F in the centre.
    FillCornerGradient(g, {QPointF(X - c, y), QPointF(X, y), QPointF(X, y + c), QPointF(X - c, y + c)},
                       {L, F, D, F}, F);
    FillCornerGradient(g, {QPointF(x, Y - c), QPointF(x, Y), QPointF(x + c, Y), QPointF(x + c, Y - c)},
                       {L, F, D, F}, F);
    FillCornerGradient(g, {QPointF(X - c, Y - c), QPointF(X, Y - c), QPointF(X, Y), QPointF(X - c, Y)},
                       {F, D, D, D}, D);
    // The angle points from the inner edge outwards: 180 to the left, 270 up, 0 to the right and
    // 90 down. The colours are therefore given from F to the shade on each side.
    FillBellSide(g, QRectF(x, y + c, c, h - 2 * c), F, L, 180);
    FillBellSide(g, QRectF(x + c, y - 1, w - 2 * c, c + 1), F, L, 270);
    FillBellSide(g, QRectF(X - c, y + c, c, h - 2 * c), F, D, 0);
    FillBellSide(g, QRectF(x + c, Y - c, w - 2 * c, c), F, D, 90);
}

void FillSoftBevel(QPainter& g, int x, int y, int w, int h, const QColor& fill, const QColor& light,
                   const QColor& dark, int edge) {
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    // Reduced before the comparisons below, which test the style by its exact value.
    edge &= 3;
    if (edge == 0) {
        g.fillRect(QRect(x, y, w, h), fill);
        g.restore();
        return;
    }
    const int c = edge == 3 ? 8 : 4;
    // With w 40 and c 4, S is 33 wide from x + 4. For a single bevel the fill takes 34, up to x +
    // 38, and so covers the first two pixels of the right band, which starts at x + 36. The fill
    // has to come after the bevel for that.
    const QRect S(x + c, y + c, w - 2 * c + 1, h - 2 * c + 1);
    DrawSoftBevel(g, c, x, y, w, h, fill, light, dark);
    if (edge == 2) {
        const QRect T(S.x() + c, S.y() + c, S.width() - 2 * c, S.height() - 2 * c);
        // Light and dark change places, so the second frame slopes back against the first and the
        // two together form a ridge.
        DrawSoftBevel(g, c, S.x(), S.y(), S.width(), S.height(), fill, dark, light);
        g.fillRect(QRect(T.x(), T.y(), T.width() + 1, T.height() + 1), fill);
    } else {
        g.fillRect(QRect(S.x(), S.y(), S.width() + 1, S.height() + 1), fill);
    }
    g.restore();
}

void FillFlatBevel(QPainter& g, int x, int y, int w, int h, const QColor& fill, const QColor& light,
                   const QColor& dark, int edge) {
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(Qt::NoPen);
    edge &= 3;
    if (edge == 0) {
        g.fillRect(QRect(x, y, w, h), fill);
        g.restore();
        return;
    }
    const int c = edge == 3 ? 10 : 5;
    // The left and right sides take half tones so the four sides differ in shade: light 255 with
    // fill 100 gives 177, rounded down. Alpha comes from the light or dark colour, not from the
    // average.
    const QColor m1((light.red() + fill.red()) / 2, (light.green() + fill.green()) / 2,
                    (light.blue() + fill.blue()) / 2, light.alpha());
    const QColor m2((dark.red() + fill.red()) / 2, (dark.green() + fill.green()) / 2,
                    (dark.blue() + fill.blue()) / 2, dark.alpha());
    // The trapezoids' pixels are the same on every tile of the size: masked once where the painter
    // takes masks.
    const bool masked = CanBlendCoverage(g);
    // Counts sides across both rings, so the second ring gets 4 to 7 and its masks are kept apart
    // from the first's.
    int drawn = 0;
    // Four trapezoids between an outer rectangle (l, t, r, b) and an inner one c pixels further in.
    auto ring = [&](int l, int t, int r, int b, int c, const QColor& left, const QColor& top,
                    const QColor& bottom, const QColor& right) {
        const int il = l + c, it = t + c, ir = r - c, ib = b - c;
        auto quad = [&](const QColor& colour, QPointF a, QPointF b2, QPointF c2, QPointF d) {
            const QPolygonF polygon({a, b2, c2, d});
            // The edge value in the key is style times 16 plus this index; side 5 of style 2 is
            // 37. The sides must come in a fixed order and stay below 16 in number, or one key
            // would stand for two different shapes.
            const int index = drawn++;
            if (masked) {
                // A side is a thin strip of the tile: its mask covers the strip, not the tile,
                // which on a large tile cost far more to make than to use.
                const CoverageMask& mask = ShapeMask(
                    kFlatQuad, x, y, w, h, edge * 16 + index, g.renderHints(), 1,
                    [&](QPainter& p) {
                        p.setPen(Qt::NoPen);
                        p.setBrush(Qt::white);
                        p.drawPolygon(polygon);
                    },
                    polygon.boundingRect().toAlignedRect());
                BlendCoverage(g, mask, colour);
                return;
            }
            g.setBrush(colour);
            g.drawPolygon(polygon);
        };
        // Neighbouring trapezoids share their slanted edge, from an outer corner to the inner one,
        // which forms the mitre.
        quad(left, QPointF(l, t), QPointF(l, b), QPointF(il, ib), QPointF(il, it));
        quad(top, QPointF(l, t), QPointF(r, t), QPointF(ir, it), QPointF(il, it));
        quad(bottom, QPointF(l, b), QPointF(r, b), QPointF(ir, ib), QPointF(il, ib));
        quad(right, QPointF(r, t), QPointF(r, b), QPointF(ir, ib), QPointF(ir, it));
    };
    // Fills everything inside the first ring, including the band that style 2 leaves between its
    // rings. It comes first because the second ring is painted over it: with c 5 the rings lie 0
    // to 5 and 10 to 15 pixels in.
    g.fillRect(QRect(x + c, y + c, w - 2 * c, h - 2 * c), fill);
    ring(x, y, x + w, y + h, c, m1, light, dark, m2);
    if (edge == 2)
        ring(x + 2 * c, y + 2 * c, x + w - 2 * c, y + h - 2 * c, c, m2, dark, light, m1);
    g.restore();
}
