/*
 * Antialiased fills and strokes in one colour are drawn here straight into a premultiplied 32-bit
 * image. A stroke first becomes the path of its outline; a path is flattened and rounded to
 * fixed-point contours, whose edges are walked into cells kept by pixel row, and a sweep sums the
 * cells from left to right into runs of one coverage, to be blended or collected. CellsOf joins
 * the steps up to the cells and lends out a rasterizer kept per thread, so the cells must be swept
 * before the same thread calls it again. A false answer leaves the drawing to the painter.
 */
#include "platform/drawing/OutlineFill.h"

#include "platform/drawing/ImageFill.h"
#include "platform/drawing/PixelBlend.h"

#include <QImage>
#include <QPainterPathStroker>
#include <QRegion>
#include <QRgba64>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// The outline as the engine hands it to its rasterizer: curves flattened in the painter's
// coordinates, points moved to the device and rounded to 26.6 fixed point, one contour a subpath.

struct Outline {
    // Runs parallel to startsSubpath: both grow together in Add, so one index serves both.
    std::vector<QPointF> elements;
    std::vector<bool> startsSubpath;
    size_t subpathStart = 0;
    bool evenOdd = false;

    void Add(QPointF p, bool moveTo) {
        elements.push_back(p);
        startsSubpath.push_back(moveTo);
    }
    void CloseSubpath() {
        // The start point is added again only where the subpath doesn't already end on it. The
        // index is valid because MoveTo adds a point right after setting subpathStart.
        if (!elements.empty() && elements.back() != elements[subpathStart])
            Add(elements[subpathStart], false);
    }
    void MoveTo(QPointF p) {
        CloseSubpath();
        subpathStart = elements.size();
        Add(p, true);
    }
    // Clearing the vectors keeps their memory, which is the point of reusing one outline.
    void Clear(bool oddEven) {
        elements.clear();
        startsSubpath.clear();
        subpathStart = 0;
        evenOdd = oddEven;
    }
};

struct Bezier {
    double x1, y1, x2, y2, x3, y3, x4, y4;

    // Halves the curve at its middle by repeated midpoints. With x at 0, 0, 8, 8 the midpoints are
    // 0, 4, 8, then 2 and 6, then 4: the halves are 0, 0, 2, 4 and 4, 6, 8, 8.
    std::pair<Bezier, Bezier> Split() const {
        const auto mid = [](QPointF a, QPointF b) { return (a + b) * .5; };
        const QPointF p1(x1, y1), p2(x2, y2), p3(x3, y3), p4(x4, y4);
        const QPointF m12 = mid(p1, p2), m23 = mid(p2, p3), m34 = mid(p3, p4);
        const QPointF m123 = mid(m12, m23), m234 = mid(m23, m34);
        const QPointF m = mid(m123, m234);
        return {Bezier{p1.x(), p1.y(), m12.x(), m12.y(), m123.x(), m123.y(), m.x(), m.y()},
                Bezier{m.x(), m.y(), m234.x(), m234.y(), m34.x(), m34.y(), p4.x(), p4.y()}};
    }
    // The box of the four control points, which holds the whole curve though it may be larger than
    // the curve needs.
    QRectF Bounds() const {
        const double left = std::min({x1, x2, x3, x4}), right = std::max({x1, x2, x3, x4});
        const double top = std::min({y1, y2, y3, y4}), bottom = std::max({y1, y2, y3, y4});
        return QRectF(left, top, right - left, bottom - top);
    }
    // Points along the curve, each where the rest is flat enough, as the engine takes them.
    void Flatten(Outline& out, double threshold) const {
        // Ten entries are enough: a split lowers the level of both halves by one, so the entry at
        // index 9 has level 0 and is not split again. A curve gives at most 512 points.
        Bezier stack[10];
        int levels[10];
        stack[0] = *this;
        levels[0] = 9;
        int top = 0;
        while (top >= 0) {
            Bezier* b = &stack[top];
            const double y4y1 = b->y4 - b->y1;
            const double x4x1 = b->x4 - b->x1;
            double l = std::abs(x4x1) + std::abs(y4y1);
            double d;
            if (l > 1.) {
                // Each term is a control point's distance from the chord times the chord's length,
                // so comparing with threshold * l needs no square root. For (0,0), (2,1), (6,1),
                // (8,0) d is 16 and l is 8; at a threshold of 0.25 the limit is 2, so the curve is
                // split.
                d = std::abs((x4x1) * (b->y1 - b->y2) - (y4y1) * (b->x1 - b->x2)) +
                    std::abs((x4x1) * (b->y1 - b->y3) - (y4y1) * (b->x1 - b->x3));
            } else {
                // A chord this short, perhaps of length zero in a loop, gives no usable direction,
                // so the control points' distances from the start are measured instead.
                d = std::abs(b->x1 - b->x2) + std::abs(b->y1 - b->y2) + std::abs(b->x1 - b->x3) +
                    std::abs(b->y1 - b->y3);
                l = 1.;
            }
            if (d < threshold * l || levels[top] == 0) {
                out.Add(QPointF(b->x4, b->y4), false);
                --top;
            } else {
                // The first half goes on top of the stack and is finished before the second, which
                // keeps the points in the curve's order. Only end points are added, as the start
                // is already in the outline.
                std::tie(b[1], b[0]) = b->Split();
                levels[top + 1] = --levels[top];
                ++top;
            }
        }
    }
};

// Coordinates the engine would first cut down to its own limit; such outlines are left to it.
constexpr double kCoordinateLimit = double((1 << 23) - 1);

// Each entry of contourEnds is the index of a contour's last point, inclusive: contours of 5 and 4
// points give 4 and 8.
struct FixedOutline {
    std::vector<QPoint> points; // 26.6 fixed point
    std::vector<int> contourEnds;
    bool evenOdd = false;
};

// The engine flattens curves finer where the painter scales them up.
double CurveThreshold(const QTransform& toDevice) {
    if (toDevice.type() <= QTransform::TxTranslate)
        return 0.25;
    // Only the diagonal is read, which is enough for the scales and translations the callers let
    // through. A scale of 2 gives a threshold of 0.125; a scale of 0 keeps 0.25 and avoids the
    // division.
    const double scale = std::max(std::abs(toDevice.m11()), std::abs(toDevice.m22()));
    return scale == 0 ? 0.25 : 0.25 / scale;
}

// Answers false where a coordinate or the outline's extent passes the limit, or a curve lacks its
// points; fixed may then be half filled and must not be used. A path without points answers true
// with no contours.
bool ToFixed(const QPainterPath& path, const QTransform& toDevice, const QRect& device, FixedOutline* fixed) {
    const double threshold = CurveThreshold(toDevice);
    // Kept from outline to outline: a stroke's outline has thousands of points.
    thread_local Outline outline;
    outline.Clear(path.fillRule() == Qt::OddEvenFill);
    const QRectF deviceF(device);
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // A move at the very end opens a subpath without edges, so it is passed over.
            if (i == count - 1)
                continue;
            outline.MoveTo(QPointF(e.x, e.y));
            break;
        case QPainterPath::LineToElement:
            outline.Add(QPointF(e.x, e.y), false);
            break;
        case QPainterPath::CurveToElement: {
            if (i + 2 >= count)
                return false;
            const QPainterPath::Element& c2 = path.elementAt(i + 1);
            const QPainterPath::Element& end = path.elementAt(i + 2);
            i += 2;
            // A curve starts at the last point added; without one there is nothing to start from
            // and it is skipped.
            if (outline.elements.empty())
                break;
            const QPointF from = outline.elements.back();
            const Bezier bezier{from.x(), from.y(), e.x, e.y, c2.x, c2.y, end.x, end.y};
            // A curve wholly outside the picture is drawn as the line that closes it.
            bool outside = false;
            // The cheap test comes first: if the end point is in the picture the curve can't be
            // wholly outside, and its box need not be mapped.
            if (!deviceF.contains(toDevice.map(QPointF(end.x, end.y))))
                outside = !toDevice.mapRect(bezier.Bounds()).intersects(deviceF);
            if (outside)
                outline.Add(QPointF(end.x, end.y), false);
            else
                bezier.Flatten(outline, threshold);
            break;
        }
        default:
            break;
        }
    }
    // MoveTo closes the subpath before it, so the last one has to be closed here.
    outline.CloseSubpath();
    fixed->evenOdd = outline.evenOdd;
    fixed->points.clear();
    fixed->contourEnds.clear();
    if (outline.elements.empty())
        return true;
    const bool identity = toDevice.isIdentity();
    fixed->points.reserve(outline.elements.size());
    double left = 0, right = 0, top = 0, bottom = 0;
    for (size_t i = 0; i < outline.elements.size(); ++i) {
        const QPointF p = identity ? outline.elements[i] : toDevice.map(outline.elements[i]);
        // Written as a negated comparison so that NaN, which fails every comparison, is refused
        // too. Within the limit a coordinate times 64 stays below 2^29 and fits an int.
        if (!(std::abs(p.x()) <= kCoordinateLimit && std::abs(p.y()) <= kCoordinateLimit))
            return false;
        left = i == 0 ? p.x() : std::min(left, p.x());
        right = i == 0 ? p.x() : std::max(right, p.x());
        top = i == 0 ? p.y() : std::min(top, p.y());
        bottom = i == 0 ? p.y() : std::max(bottom, p.y());
        // Two points can each keep the limit and still lie almost twice as far apart, so the
        // extent is checked as well.
        if (right - left > kCoordinateLimit || bottom - top > kCoordinateLimit)
            return false;
        // A new subpath ends the one before it, whose last point is the latest one stored. This
        // has to run before the new point is pushed.
        if (outline.startsSubpath[i] && i != 0)
            fixed->contourEnds.push_back(int(fixed->points.size()) - 1);
        // 1.5 pixels become 96, and 0.01 becomes 1.
        fixed->points.push_back(QPoint(qRound(p.x() * 64), qRound(p.y() * 64)));
    }
    fixed->contourEnds.push_back(int(fixed->points.size()) - 1);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The cells of the outline: for each pixel an edge passes, the area it leaves to its right and
// the height it covers, in 24.8 fixed point; summed they give each pixel's coverage.

constexpr int kPixelBits = 8;
constexpr long kOnePixel = 1L << kPixelBits;

// The shift rounds down for negative values too, and Fract gives the matching rest: -1 is pixel -1
// with fraction 255, so pixel * 256 + fraction is the value again.
long Trunc(long x) {
    return x >> kPixelBits;
}
long Fract(long x) {
    return x & (kOnePixel - 1);
}
// From 26.6 to 24.8 fixed point, a factor of 4: 96 becomes 384, both 1.5 pixels.
long Upscale(long x) {
    return x * (kOnePixel >> 6);
}
// Quotient rounded down and its remainder.
void DivMod(long dividend, long divisor, long* quotient, long* remainder) {
    *quotient = dividend / divisor;
    *remainder = dividend % divisor;
    // Division in C++ rounds towards zero, so a negative remainder is moved up by one divisor: -7
    // by 3 gives -2 and -1, then -3 and 2. This relies on a positive divisor.
    if (*remainder < 0) {
        --*quotient;
        *remainder += divisor;
    }
}

// How an edge leaves its first pixel along one axis: the share of the other axis up to there
// (times the distance along, which becomes its size), the side it leaves by and the direction.
struct Step {
    long share, first, incr;
};
// Also turns the distance along the axis positive, as the caller then divides by it; it must not
// be zero, which the callers ensure by asking only for edges that leave their pixel or row. From
// fraction 64 over 512 along and 100 across, the share is 192 * 100 = 19200, and divided by 512
// that is 37 with 256 left over.
Step FirstStep(long* along, long fraction, long across) {
    if (*along > 0)
        return {(kOnePixel - fraction) * across, kOnePixel, 1};
    *along = -*along;
    return {fraction * across, 0, -1};
}

// The rest of an edge's steps along one axis: each the other axis's distance over the count of
// steps, the remainder spread over them so that their sum is exact.
class EvenSteps {
public:
    // The carried value is the remainder left by the edge's first step, so rounding continues from
    // there and doesn't start afresh.
    EvenSteps(long distance, long count, long carried) : m_count(count), m_carried(carried) {
        DivMod(kOnePixel * distance, count, &m_lift, &m_rem);
    }
    // A distance of 10 over a count of 768 has a lift of 3 and a remainder of 256; with nothing
    // carried the steps are 3, 3 and 4, which add up to 10.
    long Next() {
        long step = m_lift;
        m_carried += m_rem;
        if (m_carried >= m_count) {
            m_carried -= m_count;
            ++step;
        }
        return step;
    }

private:
    long m_count, m_carried;
    long m_lift = 0, m_rem = 0;
};

struct Cell {
    // Counted from the box's left edge; -1 stands for everything left of the box.
    int x;
    int cover; // one pixel's cover, at most a pixel's height for each edge through it
    // Twice the area between the pixel's left side and the edge, signed by the edge's direction.
    // Doubling avoids a division; a full pixel is 2 * 256 * 256 = 131072.
    long area;
};

// Rasterize fills the rows with cells and Sweep reads them, so Sweep has a meaning only after
// Rasterize has answered true. In between, one current cell gathers area and cover and is stored
// when the edge moves to another cell.
class CellRasterizer {
public:
    // The outline's cells inside the clip box (device pixels).
    bool Rasterize(const FixedOutline& outline, const QRect& clipBox) {
        if (outline.points.empty())
            return false;
        long minX = outline.points[0].x(), maxX = minX, minY = outline.points[0].y(), maxY = minY;
        for (const QPoint& p : outline.points) {
            minX = std::min<long>(minX, p.x());
            maxX = std::max<long>(maxX, p.x());
            minY = std::min<long>(minY, p.y());
            maxY = std::max<long>(maxY, p.y());
        }
        // The box runs from the pixel of the smallest coordinate to just past that of the largest:
        // x from 96 to 160, which is 1.5 to 2.5 pixels, gives columns 1 up to but not including 3.
        m_minEx = minX >> 6;
        m_minEy = minY >> 6;
        m_maxEx = (maxX + 63) >> 6;
        m_maxEy = (maxY + 63) >> 6;
        const long clipLeft = clipBox.left(), clipTop = clipBox.top();
        const long clipRight = long(clipBox.left()) + clipBox.width();
        const long clipBottom = long(clipBox.top()) + clipBox.height();
        if (m_maxEx <= clipLeft || m_minEx >= clipRight || m_maxEy <= clipTop || m_minEy >= clipBottom)
            return false;
        m_minEx = std::max(m_minEx, clipLeft);
        m_minEy = std::max(m_minEy, clipTop);
        m_maxEx = std::min(m_maxEx, clipRight);
        m_maxEy = std::min(m_maxEy, clipBottom);
        m_countEx = m_maxEx - m_minEx;
        m_countEy = m_maxEy - m_minEy;
        // Rows keep their room from outline to outline.
        if (m_rows.size() < size_t(m_countEy))
            m_rows.resize(size_t(m_countEy));
        // Only the rows of this outline are emptied. Rows beyond m_countEy may still hold cells of
        // a taller one, and Sweep doesn't read them.
        for (long y = 0; y < m_countEy; ++y)
            m_rows[size_t(y)].clear();
        // Keeps the first MoveTo from storing a cell left over from the previous outline.
        m_invalid = true;
        m_area = m_cover = 0;

        size_t first = 0;
        for (const int last : outline.contourEnds) {
            if (last < int(first))
                return false;
            MoveTo(outline.points[first]);
            for (size_t i = first + 1; i <= size_t(last); ++i)
                RenderLine(Upscale(outline.points[i].x()), Upscale(outline.points[i].y()));
            // Every contour must return exactly to its start: then the covers in a row cancel out,
            // and no run is left open to the right of the shape.
            RenderLine(Upscale(outline.points[first].x()), Upscale(outline.points[first].y()));
            first = size_t(last) + 1;
        }
        // A cell is stored only when it is left, so the last one still has to be stored.
        if (!m_invalid)
            RecordCell();
        return true;
    }

    // Calls span(x, y, length, coverage) for each run of pixels of one coverage, row by row.
    template <typename SpanFunction> void Sweep(bool evenOdd, SpanFunction span) {
        for (long y = 0; y < m_countEy; ++y) {
            std::vector<Cell>& cells = m_rows[size_t(y)];
            if (cells.empty())
                continue;
            // Cells were stored in the order of the edges, and a pixel may have several. Sorting
            // brings them together and lets cover build up from left to right.
            std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.x < b.x; });
            long cover = 0;
            long x = 0;
            for (size_t i = 0; i < cells.size();) {
                // The cells of one pixel together.
                const long cx = cells[i].x;
                long cellCover = 0, cellArea = 0;
                for (; i < cells.size() && cells[i].x == cx; ++i) {
                    cellCover += cells[i].cover;
                    cellArea += cells[i].area;
                }
                // Pixels between two cells are crossed by no edge, so they share the cover summed
                // so far over their full width.
                if (cx > x && cover != 0)
                    Line(evenOdd, x, y, cover * (kOnePixel * 2), cx - x, span);
                cover += cellCover;
                // What lies right of the edges in this pixel. An edge down through the whole pixel
                // at fraction 64 has cover 256 and area 128 * 256 = 32768; 131072 - 32768 = 98304
                // becomes a coverage of 192, three quarters.
                const long area = cover * (kOnePixel * 2) - cellArea;
                // Column -1 isn't drawn, but its cover was added above and fills the pixels to its
                // right.
                if (area != 0 && cx >= 0)
                    Line(evenOdd, cx, y, area, 1, span);
                x = cx + 1;
            }
            // Edges right of the box leave no cells, so a shape reaching past it is still open
            // here and is filled up to the box's side.
            if (m_countEx > x && cover != 0)
                Line(evenOdd, x, y, cover * (kOnePixel * 2), m_countEx - x, span);
        }
    }

private:
    template <typename SpanFunction>
    void Line(bool evenOdd, long x, long y, long area, long length, SpanFunction& span) const {
        // The shift is by 9, which turns a full pixel's 131072 into 256. The sign only tells the
        // direction of the contour.
        int coverage = int(area >> (kPixelBits * 2 + 1 - 8));
        if (coverage < 0)
            coverage = -coverage;
        // Even-odd folds the coverage with a period of 512: two layers, 512, give 0, and one and a
        // half, 384, give 128. The other rule stops at 255, however many layers add up.
        if (evenOdd) {
            coverage &= 511;
            if (coverage > 256)
                coverage = 512 - coverage;
            else if (coverage == 256)
                coverage = 255;
        } else if (coverage >= 256) {
            coverage = 255;
        }
        if (coverage)
            span(int(x + m_minEx), int(y + m_minEy), int(length), coverage);
    }

    void RecordCell() {
        // Cells without area and cover would change no sum, so they take no room. Callers check
        // m_invalid first, since m_ey must be a row of the box.
        if (m_area | m_cover) {
            const long x = std::min(m_ex, m_countEx);
            m_rows[size_t(m_ey)].push_back({int(x), int(m_cover), m_area});
        }
    }

    // Moves to another cell, storing the one left behind. Columns left of the box fold into -1,
    // because their cover counts for the row; those right of it and rows outside become invalid,
    // and what they gather is dropped.
    void SetCell(long ex, long ey) {
        ey -= m_minEy;
        if (ex > m_maxEx)
            ex = m_maxEx;
        ex -= m_minEx;
        if (ex < 0)
            ex = -1;
        // Staying in the same cell keeps its sums, so several short edges can add to one cell.
        if (ex != m_ex || ey != m_ey) {
            if (!m_invalid)
                RecordCell();
            m_area = 0;
            m_cover = 0;
            m_ex = ex;
            m_ey = ey;
        }
        // As an unsigned number a negative row is huge, so one comparison catches rows above and
        // below the box.
        m_invalid = (unsigned long)ey >= (unsigned long)m_countEy || ex >= m_countEx;
    }

    // Sets the position that SetCell will work out itself, so that SetCell sees no move, stores
    // nothing and only settles m_invalid.
    void StartCell(long ex, long ey) {
        if (ex > m_maxEx)
            ex = m_maxEx;
        if (ex < m_minEx)
            ex = m_minEx - 1;
        m_area = 0;
        m_cover = 0;
        m_ex = ex - m_minEx;
        m_ey = ey - m_minEy;
        m_invalid = false;
        SetCell(ex, ey);
    }

    // The open cell must be stored before StartCell clears its sums.
    void MoveTo(QPoint to) {
        if (!m_invalid)
            RecordCell();
        const long x = Upscale(to.x());
        const long y = Upscale(to.y());
        StartCell(Trunc(x), Trunc(y));
        m_x = x;
        m_y = y;
    }

    // One scanline's part of an edge, from (x1, y1) to (x2, y2) inside row ey (y in the row).
    void RenderScanline(long ey, long x1, long y1, long x2, long y2) {
        long ex1 = Trunc(x1);
        const long ex2 = Trunc(x2);
        // A level piece covers no height; it only moves the current cell.
        if (y1 == y2) {
            SetCell(ex2, ey);
            return;
        }
        long fx1 = Fract(x1);
        const long fx2 = Fract(x2);
        if (ex1 != ex2) {
            long dx = x2 - x1;
            const long dy = y2 - y1;
            // The edge runs through several pixels: the first up to its side, then whole pixels,
            // then the rest. From x 64 to 576 while y goes from 0 to 100, the heights are 37, 50
            // and 13.
            const auto [p, first, incr] = FirstStep(&dx, fx1, dy);
            long delta, mod;
            DivMod(p, dx, &delta, &mod);
            m_area += (fx1 + first) * delta;
            m_cover += delta;
            // y1 follows what has been given out, so the last pixel gets exactly the height that
            // remains and the row's sum has no rounding error.
            y1 += delta;
            ex1 += incr;
            SetCell(ex1, ey);
            if (ex1 != ex2) {
                EvenSteps steps(dy, dx, mod);
                do {
                    delta = steps.Next();
                    m_area += kOnePixel * delta;
                    m_cover += delta;
                    y1 += delta;
                    ex1 += incr;
                    SetCell(ex1, ey);
                } while (ex1 != ex2);
            }
            // The last pixel is entered by the side opposite to the one the pixel before was left
            // by.
            fx1 = kOnePixel - first;
        }
        const long dy = y2 - y1;
        m_area += (fx1 + fx2) * dy;
        m_cover += dy;
    }

    void RenderLine(long toX, long toY) {
        long ey1 = Trunc(m_y);
        const long ey2 = Trunc(toY);
        // An edge wholly above or below the box leaves no cells, but the position moves on, as the
        // next edge starts there. Edges to the left are not skipped, since their cover fills the
        // row.
        if ((ey1 >= m_maxEy && ey2 >= m_maxEy) || (ey1 < m_minEy && ey2 < m_minEy)) {
            m_x = toX;
            m_y = toY;
            return;
        }
        const long fy1 = Fract(m_y);
        const long fy2 = Fract(toY);
        if (ey1 == ey2) {
            RenderScanline(ey1, m_x, fy1, toX, fy2);
            m_x = toX;
            m_y = toY;
            return;
        }
        const long dx = toX - m_x;
        long dy = toY - m_y;
        if (dx == 0) {
            // A vertical edge: each row's cell at once.
            const long ex = Trunc(m_x);
            const long twoFx = Fract(m_x) << 1;
            // The side by which a row is left: 256 going down, 0 going up. The step for a whole
            // row is then 256 or -256.
            const long first = dy > 0 ? kOnePixel : 0;
            long delta = first - fy1;
            m_area += twoFx * delta;
            m_cover += delta;
            delta = first + first - kOnePixel;
            const long area = twoFx * delta;
            const long maxEy1 = m_countEy + m_minEy;
            if (dy < 0) {
                // Coming from below the box, the rows outside are jumped over, down to the box's
                // edge or the edge's own last row, whichever comes first. The other direction does
                // the same from above.
                if (ey1 > maxEy1) {
                    ey1 = maxEy1 > ey2 ? maxEy1 : ey2;
                    SetCell(ex, ey1);
                } else {
                    --ey1;
                    SetCell(ex, ey1);
                }
                while (ey1 > ey2 && ey1 >= m_minEy) {
                    m_area += area;
                    m_cover += delta;
                    --ey1;
                    SetCell(ex, ey1);
                }
                // The loop may have stopped at the box's border; the current cell must still end
                // in the edge's last row, where the remaining part is added.
                if (ey1 != ey2) {
                    ey1 = ey2;
                    SetCell(ex, ey1);
                }
            } else {
                if (ey1 < m_minEy) {
                    ey1 = m_minEy < ey2 ? m_minEy : ey2;
                    SetCell(ex, ey1);
                } else {
                    ++ey1;
                    SetCell(ex, ey1);
                }
                while (ey1 < ey2 && ey1 < maxEy1) {
                    m_area += area;
                    m_cover += delta;
                    ++ey1;
                    SetCell(ex, ey1);
                }
                if (ey1 != ey2) {
                    ey1 = ey2;
                    SetCell(ex, ey1);
                }
            }
            // The part in the last row: fy2 going down, fy2 - 256 going up. Down from 1.25 to 3.5
            // the rows get 192, 256 and 128, together 576 or 2.25 pixels.
            delta = fy2 - kOnePixel + first;
            m_area += twoFx * delta;
            m_cover += delta;
            m_x = toX;
            m_y = toY;
            return;
        }
        // A sloped edge is cut into rows the way RenderScanline cuts a row into pixels, with the
        // axes exchanged. All its rows are walked, also those outside the box, whose cells SetCell
        // marks invalid.
        const auto [p, first, incr] = FirstStep(&dy, fy1, dx);
        long delta, mod;
        DivMod(p, dy, &delta, &mod);
        long x = m_x + delta;
        RenderScanline(ey1, m_x, fy1, x, first);
        ey1 += incr;
        SetCell(Trunc(x), ey1);
        if (ey1 != ey2) {
            EvenSteps steps(dx, dy, mod);
            do {
                const long x2 = x + steps.Next();
                RenderScanline(ey1, x, kOnePixel - first, x2, first);
                x = x2;
                ey1 += incr;
                SetCell(Trunc(x), ey1);
            } while (ey1 != ey2);
        }
        RenderScanline(ey1, x, kOnePixel - first, toX, fy2);
        m_x = toX;
        m_y = toY;
    }

    // The box in device pixels, with the max sides exclusive, and its size.
    long m_minEx = 0, m_maxEx = 0, m_minEy = 0, m_maxEy = 0, m_countEx = 0, m_countEy = 0;
    // The current cell, counted from the box's corner, whereas m_x and m_y hold the end of the
    // last edge in device coordinates.
    long m_ex = 0, m_ey = 0;
    long m_area = 0, m_cover = 0;
    bool m_invalid = true;
    long m_x = 0, m_y = 0;
    std::vector<std::vector<Cell>> m_rows;
};

// The outline's cells on a picture of the device's size, as the engine's fill finds them: false
// where the engine leaves the outline to a limit of its own; cells empty where it draws nothing
// (its control points lie off the picture).
bool CellsOf(const QPainterPath& path, const QTransform& toDevice, const QRect& device,
             CellRasterizer** cells, bool* evenOdd) {
    // Both are kept per thread for their memory. The pointer handed out leads to this rasterizer,
    // and the next call overwrites its cells.
    thread_local FixedOutline fixed;
    thread_local CellRasterizer rasterizer;
    *cells = nullptr;
    if (path.isEmpty())
        return true;
    const QRectF onDevice = toDevice.mapRect(path.controlPointRect());
    // A mapped box without width or height is not valid: a path along one level line encloses
    // nothing to fill.
    if (!onDevice.intersects(QRectF(device)) || !onDevice.isValid())
        return true;
    if (!ToFixed(path, toDevice, device, &fixed))
        return false;
    // Where no cells can arise the pointer stays null and the answer is still true, so callers
    // must test both.
    if (rasterizer.Rasterize(fixed, device))
        *cells = &rasterizer;
    *evenOdd = fixed.evenOdd;
    return true;
}

} // namespace

bool PlainFillTarget(QPainter& g, QPainter::RenderHint smoothing, QImage** target, QTransform* toDevice,
                     QRect* clip) {
    QImage* image = PlainRasterTargetOf(g);
    if (!image || !g.testRenderHint(smoothing))
        return false;
    const QTransform m = g.deviceTransform();
    *target = image;
    if (toDevice)
        *toDevice = m;
    *clip = image->rect();
    if (g.hasClipping()) {
        // One rectangle on whole pixels, as the engine keeps it.
        if (m.dx() != std::floor(m.dx()) || m.dy() != std::floor(m.dy()))
            return false;
        // The region has whole coordinates, so a clip with a side at 10.5 can't equal its own
        // bounding rectangle here and is refused.
        const QRegion region = g.clipRegion();
        if (region.rectCount() != 1 || g.clipBoundingRect() != QRectF(region.boundingRect()))
            return false;
        *clip &= region.boundingRect().translated(int(m.dx()), int(m.dy()));
    }
    return true;
}

bool FillPathInto(QImage& target, const QRect& clip, const QPainterPath& path, const QTransform& toDevice,
                  const QColor& colour) {
    if (colour.spec() == QColor::ExtendedRgb || target.format() != QImage::Format_ARGB32_Premultiplied ||
        target.devicePixelRatio() != 1.0 || toDevice.type() > QTransform::TxScale)
        return false;
    const QRgba64 premultiplied = qPremultiply(colour.rgba64());
    // A fully transparent colour changes no pixel, so the fill counts as done.
    if (premultiplied.alpha() == 0)
        return true;
    const QRect device = target.rect();
    CellRasterizer* cells = nullptr;
    bool evenOdd = false;
    if (!CellsOf(path, toDevice, device, &cells, &evenOdd))
        return false;
    const QRect visible = clip & device;
    if (!cells || visible.isEmpty())
        return true;
    // Blended with the engine's rounding.
    const uint solid = QColor(premultiplied).rgba();
    // Taken once before the sweep, as bits() may first copy image data that is shared with another
    // QImage.
    uchar* const bits = target.bits();
    const qsizetype bytesPerLine = target.bytesPerLine();
    const bool opaque = qAlpha(solid) == 255;
    // The cells were made for the whole picture, and the clip cuts only the finished runs, so it
    // can't change a pixel's coverage.
    cells->Sweep(evenOdd, [&](int x, int y, int length, int coverage) {
        if (y < visible.top() || y > visible.bottom())
            return;
        const int from = std::max(x, visible.left());
        // visible.right() is the last column inside, hence the 1 for an exclusive end.
        const int to = std::min(x + length, visible.right() + 1);
        if (from >= to)
            return;
        uint* row = reinterpret_cast<uint*>(bits + y * bytesPerLine);
        // Nothing of the old pixel would remain, so the colour is simply written.
        if (coverage == 255 && opaque) {
            std::fill(row + from, row + to, solid);
            return;
        }
        const uint c = coverage == 255 ? solid : ByteMul(solid, uint(coverage));
        // The share of the old pixel that stays is 255 less the alpha of c: an alpha of 128 keeps
        // 127 of 255.
        const uint keep = qAlpha(~c);
        for (int i = from; i < to; ++i)
            row[i] = c + ByteMul(row[i], keep);
    });
    return true;
}

bool StrokePathDirect(QPainter& g, const QPainterPath& path, const QPen& pen) {
    // Thin and cosmetic pens have a rasterizer of their own in the engine.
    if (pen.style() != Qt::SolidLine || pen.isCosmetic() || !(pen.widthF() > 1.0) ||
        pen.brush().style() != Qt::SolidPattern)
        return false;
    QImage* target = nullptr;
    QTransform toDevice;
    QRect clip;
    if (!PlainFillTarget(g, QPainter::Antialiasing, &target, &toDevice, &clip))
        return false;
    if (path.isEmpty())
        return true;
    // The outline is made in the path's own coordinates with the pen's width as given; the
    // transformation is applied when it is filled.
    QPainterPathStroker stroker;
    stroker.setWidth(pen.widthF());
    stroker.setCapStyle(pen.capStyle());
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setMiterLimit(pen.miterLimit());
    return FillPathInto(*target, clip, stroker.createStroke(path), toDevice, pen.brush().color());
}

bool FillPathDirect(QPainter& g, const QPainterPath& path, const QColor& colour) {
    QImage* target = nullptr;
    QTransform toDevice;
    QRect clip;
    return PlainFillTarget(g, QPainter::Antialiasing, &target, &toDevice, &clip) &&
           FillPathInto(*target, clip, path, toDevice, colour);
}

bool OutlineSpans(const QPainterPath& path, const QTransform& toDevice, const QSize& device,
                  std::vector<OutlineSpan>* spans) {
    // Emptied before the first test, so a false answer leaves no old runs behind.
    spans->clear();
    if (toDevice.type() > QTransform::TxTranslate)
        return false;
    CellRasterizer* cells = nullptr;
    bool evenOdd = false;
    if (!CellsOf(path, toDevice, QRect(QPoint(0, 0), device), &cells, &evenOdd))
        return false;
    if (!cells)
        return true;
    cells->Sweep(evenOdd, [&](int x, int y, int length, int coverage) {
        if (!spans->empty()) {
            OutlineSpan& last = spans->back();
            // Sweep hands out a pixel with an edge and the gap beside it separately even when
            // their coverage is equal. A run at 3 of length 4 followed by one at 7 of length 1
            // becomes one of length 5. Runs come in order, so only the last one can touch the new
            // one.
            if (last.y == y && last.x + last.length == x && last.coverage == coverage) {
                last.length += length;
                return;
            }
        }
        spans->push_back({x, y, length, coverage});
    });
    return true;
}

void StrokeOutline(QPainter& g, const QPainterPath& path, const QPen& pen) {
    // Falling back is possible because a false answer comes before any pixel has been written, so
    // nothing is blended twice.
    if (!StrokePathDirect(g, path, pen))
        g.strokePath(path, pen);
}

void FillOutline(QPainter& g, const QPainterPath& path, const QColor& colour) {
    if (!FillPathDirect(g, path, colour))
        g.fillPath(path, colour);
}
