#pragma once
// The entry points through which the activity view hands the pointer, the keys, dropped text and
// its animation tick to the activity document. Points are in the view's client coordinates; dc is a
// painter on the view's client area made for the call, so what a handler draws shows at once. The
// document decides by its interaction mode what each event does; these defaults do nothing, so a
// document without an interaction layer simply ignores its input.

#include "platform/Types.h"

#include <QString>

class QPainter;

class CZephkoraDocInput {
public:
    virtual ~CZephkoraDocInput() = default;

    // The left button went down; the view has captured the mouse and set the page rectangle.
    virtual void OnLButtonDown(QPainter& dc, int x, int y) {}
    virtual void OnLButtonUp(QPainter& dc, int x, int y) {}
    virtual void OnRButtonDown(QPainter& dc, int x, int y) {}
    virtual void OnRButtonUp(QPainter& dc, int x, int y) {}
    // A move with the left button held; true asks the view to redraw the page at once.
    virtual bool OnMouseDrag(QPainter& dc, int x, int y) { return false; }
    // A move with only the right button held; true asks for an immediate redraw.
    virtual bool OnMouseMoveRight(QPainter& dc, int x, int y) { return false; }
    // A move with no button held.
    virtual void OnMouseHover(QPainter& dc, int x, int y) {}
    virtual void OnDoubleClick(QPainter& dc, int x, int y) {}
    // A key-down arrives as (dc, 0, virtual-key code), a character as (dc, character, 0).
    virtual void OnKey(QPainter& dc, UINT character, UINT keyCode) {}
    // Chooses the view's cursor for the pointer's last position.
    virtual void OnSetCursor(int x, int y) {}
    // Text dragged over the page from another program, and dropped on it.
    virtual void OnDragOverText(QPainter& dc, const QString& text, int x, int y) {}
    virtual void OnDropText(const QString& text, int x, int y) {}
    // One tick of the timed reveals, hides, peeks and swaps; idle sequences are skipped.
    virtual void StepSequences(QPainter& dc) {}
};
