#pragma once
// The desktop overlay's mouse hook. While a drawing tool is active in the overlay mode, a
// transparent always-on-top window covers the screen and takes the pen: every move, press and
// release over it becomes a signal (and a registered message to the hooked view) with the point in
// the view's client coordinates. Cleared, the window goes and input reaches other programs again.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/Types.h"

class CHookOverlay;

class CMouseHook : public QObject {
    Q_OBJECT
public:
    explicit CMouseHook(QObject* parent = nullptr);
    ~CMouseHook() override;

    // The main frame; the overlay covers its screen.
    void setParent(QWidget* frame);
    // Starts taking the pointer for the view.
    void setMyHook(QWidget* view);
    void clearMyHook();
    // 0 arrow, 1 pen, 2 highlighter, 3 eraser, 4 shape (any other number: arrow).
    void setHookCursor(int number);

    bool IsHooked() const { return !m_view.isNull(); }
    QWidget* Overlay() const;
    QWidget* HookedView() const { return m_view; }
    int Cursor() const { return m_cursor; }
    static Qt::CursorShape CursorShape(int number);

signals:
    void mouseMove(int x, int y);
    void lButtonDown(int x, int y);
    void rButtonDown(int x, int y);
    void lButtonUp(int x, int y);
    void rButtonUp(int x, int y);
    void mouseActivate(int x, int y);

private:
    friend class CHookOverlay;
    void Deliver(UINT message, const QPoint& global);

    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_view;
    CHookOverlay* m_overlay = nullptr;
    int m_cursor = 0;
};
