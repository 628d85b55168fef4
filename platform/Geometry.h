/*
 * Plain integer values for positions, extents and rectangles, with arithmetic that also works in
 * constant expressions; the Qt conversions are for run time only. A point moved by a size is a
 * point, and the difference of two points is a size. A rectangle keeps its four edges and derives
 * its extents from them, so moving it changes all four. Edges may be crossed: nothing reorders
 * them until NormalizeRect is called, and sums are not checked for overflow.
 */
#pragma once
// Rectangles, points and sizes with Win32 semantics: a rectangle's right and bottom edges are
// exclusive. Qt's QRect is inclusive, so conversion happens only through ToQRect/FromQRect.

#include "platform/Types.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

struct CSize {
    int32_t cx = 0;
    int32_t cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int32_t x, int32_t y) : cx(x), cy(y) {}
    constexpr bool operator==(const CSize&) const = default;
};

struct CPoint {
    int32_t x = 0;
    int32_t y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int32_t px, int32_t py) : x(px), y(py) {}
    constexpr bool operator==(const CPoint&) const = default;
    constexpr CPoint operator+(const CSize& s) const { return {x + s.cx, y + s.cy}; }
    constexpr CPoint operator-(const CSize& s) const { return {x - s.cx, y - s.cy}; }
    // The parts are signed: (10, 5) - (4, 8) gives (6, -3), so a CSize can be negative.
    constexpr CSize operator-(const CPoint& p) const { return {x - p.x, y - p.y}; }
    constexpr void Offset(int32_t dx, int32_t dy) { x += dx, y += dy; }
    QPoint ToQPoint() const { return {x, y}; }
};

struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    // A corner of (10, 20) with a size of (30, 40) gives right 40 and bottom 60; the last column
    // inside is 39.
    constexpr CRect(CPoint topLeft, CSize size)
        : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {}
    constexpr bool operator==(const CRect&) const = default;

    // Negative while left is greater than right.
    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    // The division rounds toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2. The sum of
    // two opposite edges must fit 32 bits.
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Wider than IsRectNull: (5, 5, 5, 9) is empty but not null, and crossed edges count as empty
    // too.
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Win32 PtInRect: the right and bottom edges are outside.
    constexpr bool PtInRect(CPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }

    constexpr void SetRect(int32_t l, int32_t t, int32_t r, int32_t b) {
        left = l, top = t, right = r, bottom = b;
    }
    constexpr void SetRectEmpty() { left = top = right = bottom = 0; }
    constexpr void OffsetRect(int32_t dx, int32_t dy) { left += dx, right += dx, top += dy, bottom += dy; }
    constexpr void OffsetRect(CPoint p) { OffsetRect(p.x, p.y); }
    // Each side moves, so the width grows by twice dx: 10 to 20 inflated by 2 becomes 8 to 22.
    // Shrinking too far crosses the edges instead of stopping at zero.
    constexpr void InflateRect(int32_t dx, int32_t dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
    constexpr void DeflateRect(int32_t dx, int32_t dy) { InflateRect(-dx, -dy); }
    constexpr void NormalizeRect() {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // Win32 IntersectRect: an empty result becomes the null rectangle.
    constexpr bool IntersectRect(const CRect& a, const CRect& b) {
        // Built apart from this rectangle, since a or b may be this very one. Rectangles that only
        // touch, such as 0 to 10 and 10 to 20, give left = right = 10 and so do not intersect.
        CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom));
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        *this = r;
        return true;
    }
    // Win32 UnionRect: empty rectangles do not contribute.
    constexpr bool UnionRect(const CRect& a, const CRect& b) {
        // Without these cases a null rectangle would stretch the union to the origin.
        if (a.IsRectEmpty()) {
            *this = b.IsRectEmpty() ? CRect() : b;
        } else if (b.IsRectEmpty()) {
            *this = a;
        } else {
            *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                          std::max(a.bottom, b.bottom));
        }
        return !IsRectEmpty();
    }

    // Passes a size, since QRect's two-corner constructor would count the right and bottom edges
    // as inside.
    QRect ToQRect() const { return QRect(QPoint(left, top), QSize(Width(), Height())); }
    static CRect FromQRect(const QRect& r) {
        // Adds the width to x because QRect::right() is one less: x 0 and width 10 give right() 9,
        // but the edge here is 10.
        return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
    }
};
