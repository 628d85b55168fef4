#pragma once
// Conversions between COLORREF values and Qt colours, used only at the drawing boundary.

#include "platform/Types.h"

#include <QColor>

inline QColor ToQColor(COLORREF c, int alpha = 255) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c), alpha);
}

inline COLORREF FromQColor(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}
