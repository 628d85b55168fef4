#pragma once
// The pictures of the pen width, line-style and highlighter galleries, and the main frame's
// handlers of the gallery commands that choose the pen, highlighter and shape styles. The styles
// themselves and their steps are members of CMainFrame (ui/PenStyles.cpp).

#include "platform/Types.h"

#include <QImage>
#include <QList>
#include <QPen>

class CMainFrame;
class QPainter;

namespace PenStyles {
// The pen widths of the width gallery's items.
extern const float kWidths[6];
// Each gallery item is 90 x 30 pixels; its curve runs from (11, 14) to (77, 14).
constexpr int kItemWidth = 90;
constexpr int kItemHeight = 30;

// The gallery curve of the item at x, with arrowheads at its ends when asked.
void DrawGalleryCurve(QPainter& g, int x, const QPen& pen, int startArrow, int endArrow);
Qt::PenStyle DashOf(int dashStyle);

QList<QImage> WidthImages();     // 6: the widths
QList<QImage> LineImages();      // 15: dash style item / 3, arrows by item mod 3
QList<QImage> LineStyleImages(); // 5: the dash styles
QList<QImage> HighlighterImages(const QList<COLORREF>& colours); // narrow and wide of each colour

// The ribbon's pen colour button, pen width and line-style galleries, the highlighter and shape
// galleries.
void OnPenColour(CMainFrame& frame);
void OnPenWidth(CMainFrame& frame);
void OnPenLine(CMainFrame& frame);
void OnHighlighter(CMainFrame& frame);
void OnShape(CMainFrame& frame);
} // namespace PenStyles
