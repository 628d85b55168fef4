/*
 * Turns a stored dash style number into a pen pattern, with a solid line for whatever has none.
 */
#include "platform/drawing/DashPatterns.h"

QList<qreal> DashPatternFor(int dashStyle) {
    switch (DashStyle(dashStyle)) {
    case DashStyle::Dash:
        return {3, 1};
    case DashStyle::Dot:
        return {1, 1};
    case DashStyle::DashDot:
        return {3, 1, 1, 1};
    case DashStyle::DashDotDot:
        return {3, 1, 1, 1, 1, 1};
    case DashStyle::Solid:
        break;
    }
    // A value outside the enum, such as 7, matches no case and ends here too.
    return {};
}

void ApplyDashStyle(QPen& pen, int dashStyle) {
    const QList<qreal> pattern = DashPatternFor(dashStyle);
    if (pattern.isEmpty()) {
        pen.setStyle(Qt::SolidLine);
        return;
    }
    pen.setDashPattern(pattern);
    pen.setCapStyle(Qt::FlatCap);
}
