// The window-level commands the main window handles itself: the window modes, bringing up the
// class register, the status bar and the side panes, and
// the commands that only keep their controls usable.

#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandRouter.h"
#include "results/Class.h"
#include "session/Interactive.h"
#include "ui/FrameApp.h"
#include "ui/MainFrame.h"
#include "ui/WelcomePane.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/results/RegistrationDoc.h"

void CMainFrame::RegisterFrameCommands() {
    OnCommand(8040, [this] { OnWindowNormal(); });
    OnCommand(8041, [this] { OnPageOverview(); });
    OnCommand(8042, [this] { OnFullScreen(); });
    OnCommand(8461, [this] { OnDesktopOverlay(); });
    const struct {
        UINT id;
        int mode;
    } modes[] = {{8040, 0}, {8041, 1}, {8042, 2}, {8461, 3}};
    for (const auto& m : modes)
        OnUpdate(m.id, [this, mode = m.mode](CCmdUI* cmdUI) { cmdUI->SetCheck(m_nWindowMode == mode); });

    // The class register: each command leaves the window mode first. While the register is the
    // active document, its view and document take 8468 to 8470 before they reach the frame.
    const struct {
        UINT id;
        int layout;
    } registers[] = {{8468, 0}, {8469, 1}, {8470, 2}, {8533, 2}, {8362, 3}};
    for (const auto& r : registers)
        OnCommand(r.id, [this, layout = r.layout] {
            OnWindowNormal();
            CFrameApp::Instance().BringUpClassRegister(layout);
        });
    OnUpdate(8533, [](CCmdUI* cmdUI) { cmdUI->Enable(!CFrameApp::Instance().IsClassRegisterShown()); });
    // A new class register: the class's changes settled first, then blank pupils.
    OnCommand(33138, [this] {
        CClass* pupils = GetCurrentClass();
        // A register is the application's: without one the class is left as it is.
        if (!pupils || !CFrameApp::IsInstalled() || !pupils->SaveModified(true))
            return;
        pupils->RecreatePupils();
        OnWindowNormal();
        if (!CFrameApp::Instance().BringUpClassRegister(3))
            return;
        if (CRegistrationDoc* registration = CRegistrationDoc::LiveDocuments().value(0)) {
            registration->MakeDefaultTitle();
            registration->RebuildView();
        }
    });

    OnCommand(8370, [this] {
        // Only the application keeps the setting.
        if (!CFrameApp::IsInstalled())
            return;
        CFrameApp& app = CFrameApp::Instance();
        app.viewStatus = !app.viewStatus;
        if (m_wndStatusBar)
            m_wndStatusBar->setVisible(app.viewStatus);
        RecalcLayout();
    });
    OnUpdate(8370, [](CCmdUI* cmdUI) {
        cmdUI->SetCheck(CFrameApp::IsInstalled() && CFrameApp::Instance().viewStatus);
    });

    // The play variants: the active activity runs them; the session knows whether the running
    // game takes them.
    for (int mode = 0; mode < CZephkoraDoc::kPlayModes; ++mode) {
        OnUpdate(CZephkoraDoc::ID_PLAY_MODE_FIRST + UINT(mode), [this, mode](CCmdUI* cmdUI) {
            // Asked only of a running game: the session forgets a stored variant when asked
            // without one, and the variant chosen between games must last until the next start.
            CInteractive* session = GetSession();
            cmdUI->Enable(session && session->GetCurrentGame() && session->CanChangePlayMode());
            cmdUI->SetCheck(session && session->GetPlayMode() == mode);
        });
    }

    // Handled only so that their controls stay usable.
    for (UINT id : {8010u, 8295u, 8347u, 8373u, 8375u, 8467u, 10000u})
        OnCommand(id, [] {});
    RegisterCountdownCommands();
}
