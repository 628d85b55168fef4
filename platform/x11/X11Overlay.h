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
// A window manager that follows the desktop conventions runs (it names its check window on the
// root window).
bool HasWindowManager();
// Only these rectangles (window coordinates) take the pointer.
bool SetInputShape(QWindow* window, const QVector<QRect>& rects);
// The whole window takes the pointer again.
bool ResetInputShape(QWindow* window);
// The window's present input shape as the server reports it; empty when unavailable.
QVector<QRect> InputShape(QWindow* window);
// A real move, press and release of a mouse button (1 left, 2 middle, 3 right) at a screen point,
// through the server's test extension; false without it.
bool ClickAt(const QPoint& global, int button = 1);
// Moves the pointer to a screen point (through the test extension) and answers the innermost
// window that the pointer is over there, as the server picks it for a click; 0 when unavailable.
unsigned WindowUnderPointerAt(const QPoint& global);
// A real press and release of the key that carries the keysym (an X keysym, 0xFF1B for Escape),
// sent to whatever window has the keyboard, with the modifier key (0xFFE3 for Control) held when
// one is given; false when no key carries one of them.
bool PressKey(unsigned keysym, unsigned modifierKeysym = 0);
// A real press at the first point, moves through the others and a release at the last one, of a
// mouse button (1 left, 2 middle, 3 right); false without the test extension.
bool DragAlong(const QVector<QPoint>& points, int button = 1);
// The window's pixels as the server holds them, alpha included for a 32-bit window; the whole
// screen as shown when window is null; null when unavailable.
QImage WindowImage(QWindow* window);
// Tells the window manager that the window belongs to owner and stays above it (its
// WM_TRANSIENT_FOR), also while both are on the screen; false when either has no native window.
bool SetTransientFor(QWindow* window, QWindow* owner);
// The windows the window manager manages, from the bottom of the stacking order to the top (its
// _NET_CLIENT_LIST_STACKING list); empty without a window manager that keeps one.
QVector<unsigned> ClientStacking();
// The window has the keyboard at the server (its input focus), where a key pressed now goes.
bool HasInputFocus(QWindow* window);
// Waits until the server has handled everything sent so far.
void Sync();

} // namespace X11Overlay
