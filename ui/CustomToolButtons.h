#pragma once
// Buttons that show the current drawing style instead of a fixed icon: the floating toolbar's pen,
// highlighter and shape buttons and the colour mini toolbar's recent-colour entries. The drawings
// are plain functions on a painter and a button rectangle so that any toolbar can call them from
// its buttons' paint events.

#include "platform/Types.h"

#include <QImage>
#include <QRect>

class CMainFrame;
class CRibbonMiniToolBar;
class QPainter;

namespace CustomToolButtons {
// The first command of the colour mini toolbar's entries (entry n has 11100 + n).
constexpr UINT kFirstColourEntry = 11100;

// A small button's shorter side is under 36 pixels.
bool IsLarge(const QRect& button);

// The picture of recent-colour entry n: a copy of the frame's colour context object in the entry's
// style, drawn into a side x side square. A null picture while there is no colour context.
QImage AutoColourImage(const CMainFrame& frame, int n, int side);
// Gives every entry button of a colour mini toolbar its picture.
void PaintColourMiniToolBar(const CMainFrame& frame, CRibbonMiniToolBar* bar);
} // namespace CustomToolButtons
