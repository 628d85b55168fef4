#pragma once
// Routes command ids to the first handler along the chain of the main frame (active view, its
// document, the active child frame, the main frame, the application) and keeps one QAction per id,
// shared by the ribbon, menus, toolbars and shortcuts. Update handlers refresh those actions every
// second while the program idles, before a watched menu opens and after every command.

#include "platform/Types.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

class CCmdTarget;
class CCmdUI;
class QAction;
class QMenu;

class CCommandRouter : public QObject {
    Q_OBJECT
public:
    // The one router; made on first use as a child of the application object.
    static CCommandRouter& Instance();

    // The shared action of a command, made on first use; triggering it executes the command.
    QAction* Action(UINT id);
    // The action of a command, or null when none was made.
    QAction* FindAction(UINT id) const;

    // The targets a command passes, first to last.
    QList<CCmdTarget*> Chain() const;

    // Runs the first handler of id along the chain, then refreshes the actions; false when no target
    // handles it.
    bool Execute(UINT id);
    // The same along a given chain (a window posting a command to itself starts with itself).
    bool ExecuteAlong(const QList<CCmdTarget*>& chain, UINT id);
    // Runs a command that a key or a menu entry sends: its update handler is asked first, and a
    // command it disables does not run. True when the command ran.
    bool ExecuteIfEnabled(UINT id);
    // A queued invocation: the command runs when the event loop next gets to it.
    void Post(UINT id);

    // While held, the commands given by keys, clicks and menus (Execute, ExecuteIfEnabled) are
    // kept, in order, and run when the event loop next gets to them after the last hold is
    // released; a held command counts as handled. Holds nest.
    void HoldCommands();
    void ReleaseCommands();
    bool AreCommandsHeld() const { return m_holds > 0; }

    // Fills the record from the first update handler along the chain. When that handler does not
    // set the enabled state (or there is none), the command is enabled exactly when some target
    // along the chain has a handler for it. False when nothing answered for it.
    bool UpdateCommand(CCmdUI& cmdUI) const;
    // Runs the update handlers of every action made so far and applies the records to them.
    void UpdateAll();
    void UpdateAction(UINT id);
    // The note an update handler last gave the command for its controls' tips; empty for none.
    QString Tip(UINT id) const { return m_tips.value(id); }
    // True once an update handler gave the command a text: the action's text is then the
    // handler's, not a control's label.
    bool HasHandlerText(UINT id) const { return m_handlerTexts.contains(id); }
    // The application object ended: the actions lose every text and note it gave them, so that
    // the next application's controls name them in its own language.
    static void ApplicationEnded();
    // Refreshes the actions before the menu shows.
    void WatchMenu(QMenu* menu);

    // The idle timer runs the application's idle processing every second (updates included).
    static constexpr int kIdleInterval = 1000;
    bool IsIdleTimerActive() const { return m_idle.isActive(); }

private:
    explicit CCommandRouter(QObject* parent);
    void OnIdleTimer();
    void RunHeldCommands();

    QHash<UINT, QAction*> m_actions;
    QHash<UINT, QString> m_tips;
    // The commands whose text an update handler set.
    QSet<UINT> m_handlerTexts;
    QTimer m_idle;
    int m_holds = 0;
    // Held commands: the id, and whether it runs only when its update handler enables it.
    QList<QPair<UINT, bool>> m_held;
};
