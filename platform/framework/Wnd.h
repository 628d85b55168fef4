#pragma once
// What every window of the framework has besides its Qt widget: timers by id, key and mouse
// messages with virtual-key codes and MK_ flags, mouse capture, and posted or sent messages. A
// window class derives from its Qt widget class first and from CWnd second, and passes its events
// through TranslateInputEvent when it takes keyboard and mouse input as messages.

#include "platform/Geometry.h"
#include "platform/Types.h"
#include "platform/framework/CmdTarget.h"
#include "platform/framework/CommandIds.h"

#include <QList>
#include <QString>
#include <functional>
#include <map>

class QEvent;
class QTimer;
class QWidget;

class CWnd : public CCmdTarget {
public:
    explicit CWnd(QWidget* self);
    ~CWnd() override;

    QWidget* GetWidget() const { return m_self; }
    // The framework window of a widget, or null when it is none.
    static CWnd* FromWidget(QWidget* widget);

    // --- timers: one per id; setting an id again restarts it with the new period ---
    // A period of 0 ms (the shortest the system allows) runs every 10 ms. Returns the id.
    UINT SetTimer(UINT id, UINT elapse);
    bool KillTimer(UINT id);
    bool HasTimer(UINT id) const;
    // The period a timer actually runs with; -1 when the id has none.
    int GetTimerInterval(UINT id) const;
    static constexpr int kShortestTimer = 10;

    // --- messages the window answers; the defaults do nothing ---
    virtual void OnTimer(UINT id) {}
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags) {}
    virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags) {}
    virtual void OnChar(UINT ch, UINT repeat, UINT flags) {}
    virtual void OnLButtonDown(UINT flags, CPoint point) {}
    virtual void OnLButtonUp(UINT flags, CPoint point) {}
    virtual void OnLButtonDblClk(UINT flags, CPoint point) {}
    virtual void OnRButtonDown(UINT flags, CPoint point) {}
    virtual void OnRButtonUp(UINT flags, CPoint point) {}
    virtual void OnRButtonDblClk(UINT flags, CPoint point) {}
    virtual void OnMButtonDown(UINT flags, CPoint point) {}
    virtual void OnMButtonUp(UINT flags, CPoint point) {}
    virtual void OnMouseMove(UINT flags, CPoint point) {}
    // delta in wheel units (120 per notch); the point in screen coordinates. True when handled.
    virtual bool OnMouseWheel(UINT flags, int delta, CPoint screenPoint) { return false; }

    // --- mouse capture ---
    void SetCapture();
    static void ReleaseCapture();
    static CWnd* GetCapture();

    // --- messages by number ---
    // Queued: runs WindowProc when the event loop gets to it; safe from any thread. Dropped when the
    // window is gone by then.
    void PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // A handler for a message number (registered messages, WM_USER ranges ...).
    void OnMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);
    // WM_COMMAND routes LOWORD(wParam) along GetCommandChain; WM_TIMER calls OnTimer; WM_KEYDOWN,
    // WM_KEYUP and WM_CHAR call their handlers (repeat count in the low word of lParam, flags in the
    // high word); WM_CLOSE closes the window; registered handlers answer their messages.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The targets a command sent to this window passes: the window, then the application.
    virtual QList<CCmdTarget*> GetCommandChain();

    // --- small window services ---
    // True when the window, or the top-level window it lies in, is minimised.
    bool IsIconic() const;
    CRect GetClientRect() const;
    void Invalidate();
    void UpdateWindow();
    void SetWindowText(const QString& text);
    QString GetWindowText() const;

protected:
    // Turns Qt key, input-method and mouse events aimed at this window into its messages; true
    // when consumed. Input-method events come only to widgets that enable input methods.
    bool TranslateInputEvent(QEvent* event);

private:
    QWidget* m_self;
    std::map<UINT, QTimer*> m_timers;
    std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_messageHandlers;
};
