// The window-level commands the main window handles itself: the window modes, bringing up the
// class register, the status bar and the side panes, and
// the commands that only keep their controls usable.

#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandRouter.h"
#include "results/Class.h"
#include "services/CommandIds.h"
#include "session/Interactive.h"
#include "ui/FrameApp.h"
#include "ui/MainFrame.h"
#include "ui/WelcomePane.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/results/AnalysisDoc.h"
#include "ui/results/RegistrationDoc.h"

namespace {

// The page overview shows an analysis one item or one pupil to a page; an analysis of the whole
// class, or of a set that can show nothing, has no pages to show.
bool HasPagesToOverview(const CDocument* active) {
    const auto* analysis = dynamic_cast<const CAnalysisDoc*>(active);
    if (!analysis)
        return true;
    const AnalysisGrouping grouping = analysis->GetGrouping();
    return grouping == AnalysisGrouping::ByItem || grouping == AnalysisGrouping::ByPupil;
}

} // namespace

void CMainFrame::RegisterFrameCommands() {
    OnCommand(ID_VIEW_NORMAL, [this] { OnWindowNormal(); });
    OnCommand(ID_VIEW_PAGE_OVERVIEW, [this] { OnPageOverview(); });
    OnCommand(ID_VIEW_FULL_SCREEN, [this] { OnFullScreen(); });
    OnCommand(ID_VIEW_DESKTOP_DRAWING, [this] { OnDesktopOverlay(); });
    const struct {
        UINT id;
        WindowMode mode;
    } modes[] = {{ID_VIEW_NORMAL, WindowMode::Normal},
                 {ID_VIEW_PAGE_OVERVIEW, WindowMode::Overview},
                 {ID_VIEW_FULL_SCREEN, WindowMode::FullScreen},
                 {ID_VIEW_DESKTOP_DRAWING, WindowMode::DesktopOverlay}};
    for (const auto& m : modes)
        OnUpdate(m.id, [this, mode = m.mode](CCmdUI* cmdUI) {
            cmdUI->SetCheck(m_windowMode == mode);
            if (mode == WindowMode::Overview)
                cmdUI->Enable(HasPagesToOverview(GetActiveChildDocument()));
        });

    // The class register: each command leaves the window mode first. While the register is the
    // active document, its view and document take ID_REGISTER_LAYOUT_CHIPS to ID_REGISTER_LAYOUT_NAMES before
    // they reach the frame.
    const struct {
        UINT id;
        std::optional<RegisterLayout> layout;
    } registers[] = {{ID_REGISTER_LAYOUT_CHIPS, RegisterLayout::ChipIcons},
                     {ID_REGISTER_LAYOUT_GAME, RegisterLayout::GameResults},
                     {ID_REGISTER_LAYOUT_NAMES, RegisterLayout::NamesAndResults},
                     {ID_SHOW_CLASS_LIST, RegisterLayout::NamesAndResults},
                     // The register keeps its layout.
                     {ID_SHOW_CLASS_REGISTER, std::nullopt}};
    for (const auto& r : registers)
        OnCommand(r.id, [this, layout = r.layout] {
            OnWindowNormal();
            CFrameApp::Instance().BringUpClassRegister(layout);
        });
    OnUpdate(ID_SHOW_CLASS_LIST,
             [](CCmdUI* cmdUI) { cmdUI->Enable(!CFrameApp::Instance().IsClassRegisterShown()); });
    // A new class register: the class's changes settled first, then blank pupils.
    OnCommand(ID_NEW_CLASS_REGISTER, [this] {
        // A register is the application's, on the class list of the window's session: without
        // them the class is left as it is.
        CClass* pupils = m_session ? m_session->GetClassList() : nullptr;
        if (!pupils || !CFrameApp::IsInstalled())
            return;
        if (!pupils->SaveModified(true))
            return;
        pupils->RecreatePupils();
        OnWindowNormal();
        if (!CFrameApp::Instance().BringUpClassRegister(std::nullopt))
            return;
        if (CRegistrationDoc* registration = CRegistrationDoc::LiveDocuments().value(0)) {
            registration->MakeDefaultTitle();
            registration->RebuildView();
        }
    });

    OnCommand(ID_VIEW_STATUS_BAR, [this] {
        CFrameApp& app = CFrameApp::Instance();
        CWindowSettings settings = app.GetWindowSettings();
        settings.viewStatus = !settings.viewStatus;
        app.SetWindowSettings(settings);
        if (m_statusBar)
            m_statusBar->setVisible(app.GetWindowSettings().viewStatus);
        RecalcLayout();
    });
    OnUpdate(ID_VIEW_STATUS_BAR,
             [](CCmdUI* cmdUI) { cmdUI->SetCheck(CFrameApp::Instance().GetWindowSettings().viewStatus); });

    // The play variants: the active activity runs them; the session knows whether the receiver
    // and the running game take them.
    for (int mode = 0; mode < CZephkoraDoc::kPlayModes; ++mode) {
        OnUpdate(ID_PLAY_MODE_FIRST + UINT(mode), [this, mode](CCmdUI* cmdUI) {
            CInteractive* session = GetSession();
            cmdUI->Enable(session && session->CanChangePlayMode());
            cmdUI->SetCheck(session && session->GetPlayMode() == PlayMode(mode));
        });
    }

    // Handled only so that their controls stay usable.
    for (UINT id : {8010u, 8295u, 8347u, 8373u, 8375u, 8467u, 10000u})
        OnCommand(id, [] {});
    RegisterCountdownCommands();
}
