// The countdown commands of the Tools tab: a time typed in the ribbon's box or one of the preset
// buttons opens the countdown window at the top right of the work area and starts it; the close command (also
// the window's own Enter and Escape) closes it.

#include "platform/framework/CommandRouter.h"
#include "services/CommandIds.h"
#include "ui/CountdownWnd.h"
#include "ui/MainFrame.h"

#include <QGuiApplication>
#include <QScreen>

CTimerDlg* CMainFrame::GetCountdownWindow() const {
    return m_countdown.data();
}

void CMainFrame::RegisterCountdownCommands() {
    OnCommand(ID_COUNTDOWN_START, [this] {
        if (const int seconds = ParseCountdownText(m_ribbon.GetCountdownText()); seconds > 0)
            StartCountdown(seconds);
    });
    OnUpdate(ID_COUNTDOWN_START,
             [this](CCmdUI* cmdUI) { cmdUI->Enable(ParseCountdownText(m_ribbon.GetCountdownText()) > 0); });
    OnCommand(ID_COUNTDOWN_CLOSE, [this] { CloseCountdown(); });
    OnUpdate(ID_COUNTDOWN_CLOSE, [this](CCmdUI* cmdUI) { cmdUI->Enable(!m_countdown.isNull()); });
    const struct {
        UINT id;
        int seconds;
    } presets[] = {{ID_COUNTDOWN_1_MINUTE, 60},    {ID_COUNTDOWN_2_MINUTES, 120},
                   {ID_COUNTDOWN_5_MINUTES, 300},  {ID_COUNTDOWN_30_SECONDS, 30},
                   {ID_COUNTDOWN_10_MINUTES, 600}, {ID_COUNTDOWN_15_MINUTES, 900}};
    for (const auto& preset : presets)
        OnCommand(preset.id, [this, seconds = preset.seconds] { StartCountdown(seconds); });
}

void CMainFrame::StartCountdown(int seconds) {
    if (!m_countdown) {
        m_countdown = new CTimerDlg(this);
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        m_countdown->setGeometry(work.left() + work.width() - 125, work.top() + 4, 120, 60);
        m_countdown->show();
        m_countdown->raise();
    }
    m_countdown->StartCountdown(seconds);
}

void CMainFrame::CloseCountdown() {
    if (!m_countdown)
        return;
    // The window may be closing itself from its own key handler: it goes once that returns.
    CTimerDlg* window = m_countdown.data();
    m_countdown.clear();
    window->hide();
    window->deleteLater();
}
