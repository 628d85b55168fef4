// The main window's side panes: creating, titling, docking and auto-hiding them, the help page of
// the current tool or tab, and the forwarders through which the application fills them.

#include "ui/MainFrame.h"

#include "platform/framework/CommandUI.h"
#include "services/CommandIds.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "ui/BankPanes.h"
#include "ui/Explorer.h"
#include "ui/FrameApp.h"
#include "ui/MainFrameInput.h"
#include "ui/PaneBrowser.h"
#include "ui/SidePanes.h"
#include "ui/WelcomePane.h"

#include <QLayout>
#include <QToolBar>

namespace {
constexpr int kPaneWidth = 250;
constexpr int kPaneHeight = 700;

} // namespace

// The panes as the application and the searches reach them; before the panes are made, and after
// they are gone, they show nothing.
class CFramePanes : public CBankPanes {
public:
    // The frame is not tested for null in the calls below, so it has to outlive this object. No
    // pane pointer is kept here, which lets the object be made before CreatePanes runs.
    explicit CFramePanes(CMainFrame* frame) : m_frame(frame) {}

    bool HasTextBankPane() const override { return m_frame->GetTextBank() != nullptr; }
    void SetTextBankCaption(const QString& caption) override {
        if (CSearchBar* pane = m_frame->GetTextBank())
            pane->setWindowTitle(caption);
    }
    void ClearTextBankList() override {
        if (CSearchBar* pane = m_frame->GetTextBank())
            pane->ClearList();
    }
    void AddTextBankItem(CTextResource* entry) override { m_frame->AddTextBankItem(entry, 0); }
    QString GetSearchText(Pane pane) const override {
        // Only ImageBank is told apart; any other value, ActivityBank included, reads the text
        // bank's box.
        const CSearchBar* bar = pane == ImageBank ? m_frame->GetImageBank() : m_frame->GetTextBank();
        return bar ? bar->GetSearchText() : QString();
    }
    void ShowUrl(Pane pane, const QString& address) override {
        // The activity bank is a CWebBar and not a CSearchBar, so it is handled before Bar(),
        // which would answer ActivityBank with the text bank.
        if (pane == ActivityBank) {
            if (CWebBar* bar = m_frame->GetActivityBank())
                bar->ShowPage(address);
        } else if (CSearchBar* bar = Bar(pane)) {
            bar->ShowUrl(address);
        }
    }
    void ShowText(Pane pane, const QString& text) override {
        // The browsers are given HTML, so the text is escaped: a less-than sign or an ampersand
        // shows as itself instead of starting a tag or an entity.
        const QString html = QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
        if (pane == ActivityBank) {
            if (CWebBar* bar = m_frame->GetActivityBank(); bar && bar->Browser())
                bar->Browser()->ShowText(html);
        } else if (CSearchBar* bar = Bar(pane)) {
            bar->ShowText(html);
        }
    }

private:
    CSearchBar* Bar(Pane pane) const {
        return pane == ImageBank ? m_frame->GetImageBank() : m_frame->GetTextBank();
    }
    CMainFrame* m_frame;
};

// The strip is made first: the pins work through it, and a null strip is how the methods that hide
// and restore panes know there are none yet. The panes then get their title bars and first
// content, are docked and stay hidden until InitWelcomePanes decides which are seen.
bool CMainFrame::CreatePanes() {
    m_autoHideStrip = new CAutoHideStrip(this);
    auto* stripBar = new QToolBar(this);
    stripBar->setObjectName(QStringLiteral("autoHideBar"));
    stripBar->setMovable(false);
    stripBar->setFloatable(false);
    // Without this a right click on the strip would reach QMainWindow, whose own menu offers to
    // show and hide the docks and toolbars.
    stripBar->setContextMenuPolicy(Qt::PreventContextMenu);
    stripBar->layout()->setContentsMargins(0, 0, 0, 0);
    stripBar->addWidget(m_autoHideStrip);
    addToolBar(Qt::RightToolBarArea, stripBar);
    m_autoHideStrip->hide();

    m_welcomePane = new CWelcomePane(this);
    m_imageBank = new CSearchBar(8267, CBankPanes::ImageBank, ID_SEARCH_IMAGE_BANK, this);
    m_textBank = new CSearchBar(8314, CBankPanes::TextBank, ID_SEARCH_TEXT_BANK, this);
    m_activityBank = new CWebBar(8313, false, GetInputHost(), this);
    m_helpBank = new CWebBar(8284, true, GetInputHost(), this);
    const QList<QDockWidget*> panes = {m_welcomePane, m_imageBank, m_textBank, m_activityBank, m_helpBank};
    if (m_welcomePane->objectName().isEmpty())
        m_welcomePane->setObjectName(QString::number(CWelcomePane::ID_PANE));
    for (QDockWidget* pane : panes) {
        auto* bar = new CPaneTitleBar(pane);
        pane->setTitleBarWidget(bar);
        pane->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        // The pin keeps a pane open; unpinned it waits in the strip again.
        connect(bar, &CPaneTitleBar::pinClicked, this, [this, pane] {
            // The state is read before SetAutoHide changes it. A pane waiting in the strip is
            // docked and then has to be shown; a docked one goes to the strip and needs no show.
            const bool hidden = m_autoHideStrip->IsAutoHidden(pane);
            m_autoHideStrip->SetAutoHide(pane, !hidden);
            if (hidden)
                pane->show();
        });
        pane->hide();
    }
    AppendToLog(QStringLiteral("z"));

    m_helpBank->ShowPage(QStringLiteral("index.html"));
    ShowActivitySearch(QString());
    ShowImageBankSearch(QString());
    ShowTextBankSearch(QString());

    for (QDockWidget* pane : panes)
        pane->setAllowedAreas(Qt::AllDockWidgetAreas);
    // Docked in the order of this list, not of their creation, and hidden again so that none shows
    // before the settings are read.
    for (QDockWidget* pane :
         {static_cast<QDockWidget*>(m_welcomePane), static_cast<QDockWidget*>(m_activityBank),
          static_cast<QDockWidget*>(m_helpBank), static_cast<QDockWidget*>(m_imageBank),
          static_cast<QDockWidget*>(m_textBank)}) {
        addDockWidget(Qt::RightDockWidgetArea, pane);
        pane->hide();
    }
    // The image bank command uses the panes and the strip without testing them, so the commands
    // are registered only once all of these exist.
    RegisterPaneCommands();
    return true;
}

std::unique_ptr<CBankPanes> CMainFrame::MakeFramePanes(CMainFrame* frame) {
    return std::make_unique<CFramePanes>(frame);
}

void CMainFrame::RegisterPaneCommands() {
    // The ribbon's "side panes" check box: they wait at the right edge, or go altogether.
    OnCommand(ID_VIEW_SIDE_PANES, [this] {
        CFrameApp& app = CFrameApp::Instance();
        // A copy is changed and handed back whole, which keeps the other settings. The value is
        // then read from the application again, so the panes follow what it holds and not what was
        // asked for.
        CWindowSettings settings = app.GetWindowSettings();
        settings.viewBanks = !settings.viewBanks;
        app.SetWindowSettings(settings);
        if (app.GetWindowSettings().viewBanks)
            AutoHidePanes();
        else
            HidePanes();
    });
    OnUpdate(ID_VIEW_SIDE_PANES, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(!IsFullScreen());
        cmdUI->SetCheck(CFrameApp::Instance().GetWindowSettings().viewBanks ? 1 : 0);
    });
    // Insert's image bank button: the image bank opens in place of the other search panes.
    OnCommand(ID_SHOW_IMAGE_BANK, [this] {
        if (m_imageBank->isVisible())
            return;
        // Only the text and activity banks make way; the welcome and help panes are left as they
        // are. A pane slid out of the strip goes back through the strip, a docked one is just
        // hidden.
        for (QDockWidget* other :
             {static_cast<QDockWidget*>(m_textBank), static_cast<QDockWidget*>(m_activityBank)}) {
            if (other->isVisible()) {
                m_welcomePane->setFocus();
                if (m_autoHideStrip->SlidOut() == other)
                    m_autoHideStrip->SlideIn();
                else
                    other->hide();
            }
        }
        if (m_autoHideStrip->IsAutoHidden(m_imageBank))
            m_autoHideStrip->SetAutoHide(m_imageBank, false);
        m_imageBank->show();
        m_imageBank->raise();
        m_imageBank->activateWindow();
        m_imageBank->SearchBox()->setFocus();
        // The earlier search is selected, so the first key typed replaces it.
        m_imageBank->SearchBox()->selectAll();
    });
}

// Needs CreatePanes to have run, as the panes and the strip are used here without a test.
void CMainFrame::InitWelcomePanes() {
    struct Step {
        QDockWidget* pane;
        int title;
        const char* log;
    };
    const Step steps[] = {{m_welcomePane, 1200, "wizard bank initialised"},
                          {m_imageBank, 1201, "image bank initialised"},
                          {m_textBank, 1202, "text bank initialised"},
                          {m_activityBank, 1203, "activity bank initialised"},
                          {m_helpBank, 1204, "help bank initialised"}};
    for (const Step& step : steps) {
        step.pane->setWindowTitle(GetText(step.title));
        step.pane->resize(kPaneWidth, kPaneHeight);
        if (step.pane == m_textBank)
            m_textBank->BuildChipImages();
        AppendToLog(QString::fromLatin1(step.log));
    }
    resizeDocks({m_welcomePane, m_imageBank, m_textBank, m_activityBank, m_helpBank},
                {kPaneWidth, kPaneWidth, kPaneWidth, kPaneWidth, kPaneWidth}, Qt::Horizontal);
    // With viewBanks off, HidePanes takes the panes off the strip, so the IsAutoHidden test below
    // fails and the help pane stays hidden too. With it on, all five wait in the strip and the
    // help pane may be taken out again.
    const CWindowSettings& settings = CFrameApp::Instance().GetWindowSettings();
    if (settings.viewBanks)
        AutoHidePanes();
    else
        HidePanes();
    // The help pane stays open beside the page unless the teacher closed it last time; a window
    // without an application keeps it waiting at the edge.
    if (CFrameApp::IsInstalled() && !settings.hideHelp && m_autoHideStrip->IsAutoHidden(m_helpBank)) {
        m_autoHideStrip->SetAutoHide(m_helpBank, false);
        m_helpBank->show();
    }
    AppendToLog(QStringLiteral("mainframe welcome initialised"));
}

void CMainFrame::AutoHidePanes() {
    if (!m_autoHideStrip)
        return; // the panes are not made yet
    for (QDockWidget* pane :
         {static_cast<QDockWidget*>(m_welcomePane), static_cast<QDockWidget*>(m_activityBank),
          static_cast<QDockWidget*>(m_textBank), static_cast<QDockWidget*>(m_imageBank),
          static_cast<QDockWidget*>(m_helpBank)})
        if (pane)
            m_autoHideStrip->SetAutoHide(pane, true);
}

void CMainFrame::HidePanesForWindowMode() {
    if (!m_autoHideStrip)
        return;
    // Kept on the way in only: from full screen into the overlay they are hidden already. The
    // waiting panes are kept in the order of their tabs, which they take again on the way back.
    if (m_panesBeforeWindowMode.isEmpty()) {
        // The strip's own panes come first, the others follow. With the text and image banks
        // waiting in that order, the list becomes text, image, welcome, activity, help.
        QList<QDockWidget*> panes = m_autoHideStrip->Panes();
        for (QDockWidget* pane :
             {static_cast<QDockWidget*>(m_welcomePane), static_cast<QDockWidget*>(m_imageBank),
              static_cast<QDockWidget*>(m_textBank), static_cast<QDockWidget*>(m_activityBank),
              static_cast<QDockWidget*>(m_helpBank)})
            if (pane && !panes.contains(pane))
                panes << pane;
        // Recorded before HidePanes below changes these very states. isVisibleTo looks no further
        // up than this window, so an open pane counts as shown even while the window itself is
        // hidden.
        for (QDockWidget* pane : panes)
            m_panesBeforeWindowMode.append(
                {pane, m_autoHideStrip->IsAutoHidden(pane), pane->isVisibleTo(this), pane->width()});
    }
    HidePanes();
}

void CMainFrame::RestorePanesAfterWindowMode() {
    if (!m_autoHideStrip)
        return;
    // Emptied as it is taken: HidePanesForWindowMode records only into an empty list, so a
    // leftover would be restored after the next window mode in place of the state the panes had
    // then.
    const QList<KeptPane> kept = std::exchange(m_panesBeforeWindowMode, {});
    if (kept.isEmpty()) {
        AutoHidePanes();
        return;
    }
    QList<QDockWidget*> pinned;
    QList<int> widths;
    for (const KeptPane& k : kept) {
        if (!k.pane)
            continue;
        if (k.autoHidden) {
            m_autoHideStrip->SetAutoHide(k.pane, true);
            continue;
        }
        // A pane that was neither waiting nor shown stays closed. Shown ones are collected with
        // their width at the same index, as resizeDocks pairs the two lists: with only the help
        // pane open, 300 wide, it gets that pane and 300.
        m_autoHideStrip->SetAutoHide(k.pane, false);
        k.pane->setVisible(k.shown);
        if (k.shown) {
            pinned << k.pane;
            widths << k.width;
        }
    }
    if (!pinned.isEmpty())
        resizeDocks(pinned, widths, Qt::Horizontal);
}

// Puts the panes away altogether: off the strip, so that none waits there to be slid out, and
// hidden. AutoHidePanes brings them back to the strip.
void CMainFrame::HidePanes() {
    if (!m_autoHideStrip)
        return;
    // Painting is held back so that the panes go in one step. Nothing before the matching call may
    // return early, or the window would stop repainting.
    setUpdatesEnabled(false);
    for (QDockWidget* pane :
         {static_cast<QDockWidget*>(m_textBank), static_cast<QDockWidget*>(m_imageBank),
          static_cast<QDockWidget*>(m_welcomePane), static_cast<QDockWidget*>(m_activityBank),
          static_cast<QDockWidget*>(m_helpBank)}) {
        if (!pane)
            continue;
        m_autoHideStrip->SetAutoHide(pane, false);
        pane->hide();
    }
    setUpdatesEnabled(true);
    update();
}

void CMainFrame::ShowHelpPage(const QString& page) {
    if (m_helpBank)
        m_helpBank->ShowPage(page);
}

// Answers 1 whether or not there is a pane to take the entry, so the result does not tell that it
// was added.
int CMainFrame::AddTextBankItem(CTextResource* entry, int group) {
    if (m_textBank)
        m_textBank->AddResource(entry, group);
    return 1;
}

void CMainFrame::SetTextBankSearchText(const QString& text, bool select) {
    if (m_textBank)
        m_textBank->SetSearchText(text, select);
}

void CMainFrame::SetImageBankSearchText(const QString& text, bool select) {
    if (m_imageBank)
        m_imageBank->SetSearchText(text, select);
}

void CMainFrame::GetTextSearchText(QString& text) const {
    text = m_textBank ? m_textBank->GetSearchText() : QString();
}

void CMainFrame::GetImageSearchText(QString& text) const {
    text = m_imageBank ? m_imageBank->GetSearchText() : QString();
}

void CMainFrame::SetTextBankMode(int mode) {
    if (m_textBank)
        m_textBank->SetListMode(mode);
}

// Leaves the list empty: the chip images are built and the entries cleared. New entries come
// through AddTextBankItem.
void CMainFrame::FillTextBank() {
    if (m_textBank)
        m_textBank->BuildChipImages();
    ClearTextBankList();
}

void CMainFrame::ClearTextBankList() {
    if (m_textBank)
        m_textBank->ClearList();
}
