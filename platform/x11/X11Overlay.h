#pragma once
// What the desktop overlay needs of the X server: whether a compositing manager runs (so that a
// window may be see-through), the input shape of a window (the part of it that takes the pointer,
// everything else passing the pointer to the window below), and, for tests, real pointer input.
// Every call answers false or does nothing when the program does not run on X11 (or XWayland).

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QVector>

class QWindow;

namespace X11Overlay {

// The program talks to an X server.
bool IsAvailable();
// A compositing manager owns the screen's compositing selection.
bool HasCompositor();
// Only these rectangles (window coordinates) take the pointer.
bool SetInputShape(QWindow* window, const QVector<QRect>& rects);
// The whole window takes the pointer again.
bool ResetInputShape(QWindow* window);
// The window's present input shape as the server reports it; empty when unavailable.
QVector<QRect> InputShape(QWindow* window);
// A real move, press and release of the left button at a screen point, through the server's test
// extension; false without it.
bool ClickAt(const QPoint& global);
// The window's pixels as the server holds them, alpha included for a 32-bit window; the whole
// screen as shown when window is null; null when unavailable.
QImage WindowImage(QWindow* window);
// Waits until the server has handled everything sent so far.
void Sync();

} // namespace X11Overlay
