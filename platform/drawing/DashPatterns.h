#pragma once
// Dash styles as the drawing objects store them (one byte: 0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot). Their patterns follow the original drawing library, which differ from Qt's own
// named styles: dashes are 3 pen widths long, dots 1, every gap 1, all scaled by the pen width.

#include <QList>
#include <QPen>
#include <cstdint>

enum class DashStyle : uint8_t { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };

// The on/off pattern in multiples of the pen width; empty for solid and for unknown values.
QList<qreal> DashPatternFor(int dashStyle);

// Sets the pen's dash pattern. Dashes keep flat ends whatever the line's caps are: Qt would
// otherwise round every dash and close the gaps of a dotted line.
void ApplyDashStyle(QPen& pen, int dashStyle);
