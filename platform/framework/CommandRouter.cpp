#include "platform/framework/CommandRouter.h"

#include "platform/framework/CmdTarget.h"
#include "platform/framework/CommandUI.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

#include <utility>

namespace {
QPointer<CCommandRouter>& TheRouter() {
    static QPointer<CCommandRouter> router;
    return router;
}
} // namespace

CCommandRouter& CCommandRouter::Instance() {
    QPointer<CCommandRouter>& router = TheRouter();
    if (!router)
        router = new CCommandRouter(QCoreApplication::instance());
    return *router;
}

void CCommandRouter::ApplicationEnded() {
    CCommandRouter* router = TheRouter();
    if (!router)
        return;
    // The words the ended application gave its commands end with it: its controls' labels (in
    // its language) as well as its update handlers' texts and notes. The next application's
    // controls name the actions afresh, as on a first start.
    for (QAction* action : std::as_const(router->m_actions)) {
        action->setText(QString());
        action->setToolTip(QString());
    }
    router->m_handlerTexts.clear();
    router->m_tips.clear();
}

CCommandRouter::CCommandRouter(QObject* parent) : QObject(parent) {
    m_idle.setInterval(kIdleInterval);
    connect(&m_idle, &QTimer::timeout, this, &CCommandRouter::OnIdleTimer);
    m_idle.start();
}

void CCommandRouter::OnIdleTimer() {
    if (CWinApp* app = AfxGetApp())
        app->OnIdle(0);
    else
        UpdateAll();
}

QAction* CCommandRouter::Action(UINT id) {
    if (QAction* action = m_actions.value(id))
        return action;
    auto* action = new QAction(this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    m_actions.insert(id, action);
    return action;
}

QAction* CCommandRouter::FindAction(UINT id) const {
    return m_actions.value(id);
}

QList<CCmdTarget*> CCommandRouter::Chain() const {
    if (CMDIFrameWnd* frame = AfxGetMainWnd())
        return frame->GetCommandChain();
    QList<CCmdTarget*> chain;
    if (CWinApp* app = AfxGetApp())
        chain.append(app);
    return chain;
}

bool CCommandRouter::Execute(UINT id) {
    if (m_holds > 0) {
        m_held.append({id, false});
        return true;
    }
    return ExecuteAlong(Chain(), id);
}

bool CCommandRouter::ExecuteAlong(const QList<CCmdTarget*>& chain, UINT id) {
    bool handled = false;
    for (CCmdTarget* target : chain) {
        if (target && target->ExecuteCommand(id)) {
            handled = true;
            break;
        }
    }
    // The handler may have closed a document or a window: the chain is built afresh.
    UpdateAll();
    return handled;
}

bool CCommandRouter::ExecuteIfEnabled(UINT id) {
    if (m_holds > 0) {
        // Whether it is enabled is asked when it runs.
        m_held.append({id, true});
        return true;
    }
    CCmdUI cmdUI(id);
    UpdateCommand(cmdUI);
    if (!cmdUI.enabled) {
        // The controls show the state the key met.
        UpdateAction(id);
        return false;
    }
    return Execute(id);
}

void CCommandRouter::Post(UINT id) {
    QMetaObject::invokeMethod(
        this, [this, id] { Execute(id); }, Qt::QueuedConnection);
}

void CCommandRouter::HoldCommands() {
    ++m_holds;
}

void CCommandRouter::ReleaseCommands() {
    if (m_holds == 0)
        return;
    if (--m_holds == 0 && !m_held.isEmpty())
        QMetaObject::invokeMethod(this, &CCommandRouter::RunHeldCommands, Qt::QueuedConnection);
}

void CCommandRouter::RunHeldCommands() {
    // A command that holds the commands again (it waits in turn) leaves the rest for its release.
    while (m_holds == 0 && !m_held.isEmpty()) {
        const auto [id, ifEnabled] = m_held.takeFirst();
        if (ifEnabled)
            ExecuteIfEnabled(id);
        else
            Execute(id);
    }
}

bool CCommandRouter::UpdateCommand(CCmdUI& cmdUI) const {
    const QList<CCmdTarget*> chain = Chain();
    bool answered = false;
    for (CCmdTarget* target : chain) {
        if (target && target->UpdateCommand(&cmdUI)) {
            answered = true;
            break;
        }
    }
    // An update handler that leaves the enabled state alone, or none at all: the command is
    // available exactly when some target along the chain handles it.
    if (!cmdUI.enableChanged) {
        bool handled = false;
        for (CCmdTarget* target : chain)
            handled = handled || (target && target->HasCommandHandler(cmdUI.m_nID));
        cmdUI.Enable(handled);
        answered = answered || handled;
    }
    return answered;
}

void CCommandRouter::UpdateAction(UINT id) {
    QAction* action = m_actions.value(id);
    if (!action)
        return;
    CCmdUI cmdUI(id);
    const bool answered = UpdateCommand(cmdUI);
    // A check state or text the handler left alone keeps the action's present one. A command
    // nothing along the chain answers any more (its document closed) shows no check either.
    action->setEnabled(cmdUI.enabled);
    if (cmdUI.checkChanged) {
        action->setCheckable(true);
        action->setChecked(cmdUI.checked != 0);
    } else if (!answered && action->isChecked()) {
        action->setChecked(false);
    }
    if (cmdUI.text) {
        m_handlerTexts.insert(id);
        action->setText(*cmdUI.text);
    }
    // A note nothing answers for any more (its document closed) goes with it.
    const QString note = cmdUI.tip ? *cmdUI.tip : answered ? m_tips.value(id) : QString();
    if (note != m_tips.value(id)) {
        // Kept before the action changes: its controls read the note when they hear of it.
        if (note.isEmpty())
            m_tips.remove(id);
        else
            m_tips.insert(id, note);
        action->setToolTip(note);
    }
}

void CCommandRouter::UpdateAll() {
    const QList<UINT> ids = m_actions.keys();
    for (UINT id : ids)
        UpdateAction(id);
}

void CCommandRouter::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, &CCommandRouter::UpdateAll, Qt::UniqueConnection);
}
