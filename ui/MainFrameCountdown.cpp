// The countdown commands of the Tools tab: a time typed in the ribbon's box or one of the preset
// buttons opens the countdown window at the top right of the work area and starts it; 8296 (also
// the window's own Enter and Escape) closes it.

#include "platform/framework/CommandRouter.h"
#include "ui/CountdownWnd.h"
#include "ui/MainFrame.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr UINT kCountdownFromBox = 8294;
constexpr UINT kCloseCountdown = CTimerDlg::ID_CLOSE_COUNTDOWN;

} // namespace

CTimerDlg* CMainFrame::GetCountdownWindow() const {
    return m_pCountdown.data();
}

void CMainFrame::RegisterCountdownCommands() {
    OnCommand(kCountdownFromBox, [this] {
        if (const int seconds = ParseCountdownText(m_ribbon.GetCountdownText()); seconds > 0)
            StartCountdown(seconds);
    });
    OnUpdate(kCountdownFromBox,
             [this](CCmdUI* cmdUI) { cmdUI->Enable(ParseCountdownText(m_ribbon.GetCountdownText()) > 0); });
    OnCommand(kCloseCountdown, [this] { CloseCountdown(); });
    OnUpdate(kCloseCountdown, [this](CCmdUI* cmdUI) { cmdUI->Enable(!m_pCountdown.isNull()); });
    const struct {
        UINT id;
        int seconds;
    } presets[] = {{8297, 60}, {8298, 120}, {8299, 300}, {8300, 30}, {8301, 600}, {8302, 900}};
    for (const auto& preset : presets)
        OnCommand(preset.id, [this, seconds = preset.seconds] { StartCountdown(seconds); });
}

void CMainFrame::StartCountdown(int seconds) {
    if (!m_pCountdown) {
        m_pCountdown = new CTimerDlg(this);
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        m_pCountdown->setGeometry(work.left() + work.width() - 125, work.top() + 4, 120, 60);
        m_pCountdown->show();
        m_pCountdown->raise();
    }
    m_pCountdown->StartCountdown(seconds);
}

void CMainFrame::CloseCountdown() {
    if (!m_pCountdown)
        return;
    // The window may be closing itself from its own key handler: it goes once that returns.
    CTimerDlg* window = m_pCountdown.data();
    m_pCountdown.clear();
    window->hide();
    window->deleteLater();
}
