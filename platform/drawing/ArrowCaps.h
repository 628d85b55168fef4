#pragma once
// Pens with the line ends of the original drawing library: flat, round, or a custom arrow cap
// sized in multiples of the pen width. Qt pens have one cap style for both ends and no arrow
// caps, so open figures are outlined here: the line is cut back under an arrowhead, and where the
// two ends differ the outline is built as one path and filled once, so a translucent pen never
// darkens where a cap overlaps its line.

#include <QColor>
#include <QPainterPath>
#include <QPolygonF>
#include <optional>

class QPainter;
class QPen;

enum class LineCap { Flat, Round };

// A filled arrowhead whose tip sits on the line's end point: its base is `width` pen widths
// across and lies `height` pen widths back along the line, where the line itself stops.
struct AdjustableArrowCap {
    float height = 3.0f;
    float width = 3.0f;

    qreal Length(qreal penWidth) const { return qreal(height) * penWidth; }
    // The arrowhead at `tip` for a line arriving in the unit direction `dir`.
    QPolygonF Triangle(QPointF tip, QPointF dir, qreal penWidth) const;
};

class CappedPen {
public:
    CappedPen(const QColor& colour, float width) : m_colour(colour), m_width(width) {}

    QColor Colour() const { return m_colour; }
    float Width() const { return m_width; }
    void SetWidth(float width) { m_width = width; }
    float MiterLimit() const { return m_miterLimit; }
    void SetMiterLimit(float limit) { m_miterLimit = limit; }
    int DashStyle() const { return m_dashStyle; }
    void SetDashStyle(int style) { m_dashStyle = style; }
    LineCap StartCap() const { return m_startCap; }
    LineCap EndCap() const { return m_endCap; }
    // Setting a plain cap removes a custom cap at that end.
    void SetStartCap(LineCap cap);
    void SetEndCap(LineCap cap);
    void SetCustomStartCap(const AdjustableArrowCap& cap) { m_customStart = cap; }
    void SetCustomEndCap(const AdjustableArrowCap& cap) { m_customEnd = cap; }
    const std::optional<AdjustableArrowCap>& CustomStartCap() const { return m_customStart; }
    const std::optional<AdjustableArrowCap>& CustomEndCap() const { return m_customEnd; }

    // The Qt pen for closed outlines (rectangles, ellipses, polygons, paths): colour, width,
    // mitred joins with this pen's limit and the dash pattern.
    QPen ToQPen() const;

    // Open figures, each with this pen's caps at its two ends. A single point draws nothing.
    void DrawLine(QPainter& g, QPointF from, QPointF to) const;
    void DrawLines(QPainter& g, const QPolygonF& points) const;
    // Cubic Bézier pieces through 3k + 1 control points.
    void DrawBeziers(QPainter& g, const QPolygonF& points) const;
    // The outline of a closed figure (no caps).
    void DrawClosed(QPainter& g, const QPainterPath& path) const;

private:
    void DrawOpen(QPainter& g, const QPainterPath& path, QPointF start, std::optional<QPointF> startDir,
                  QPointF end, std::optional<QPointF> endDir) const;

    QColor m_colour;
    float m_width;
    float m_miterLimit = 10.0f;
    int m_dashStyle = 0;
    LineCap m_startCap = LineCap::Flat;
    LineCap m_endCap = LineCap::Flat;
    std::optional<AdjustableArrowCap> m_customStart;
    std::optional<AdjustableArrowCap> m_customEnd;
};
