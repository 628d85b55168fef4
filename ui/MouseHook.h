#pragma once
// The desktop overlay's mouse hook. While a drawing tool is active in the overlay mode, the main
// window itself takes the pointer over the whole screen (its input shape is the whole window), and
// the hooked view's mouse events become the hook's signals and registered messages, with the point
// in the view's client coordinates. Cleared, only the painted pixels take the pointer again. The
// hook clears itself when its view is hidden or destroyed, so no click is ever swallowed.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/Types.h"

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
    // The hook was set (true) or cleared (false).
    void hookChanged(bool hooked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Deliver(UINT message, const QPoint& global);

    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_view;
    int m_cursor = 0;
};
