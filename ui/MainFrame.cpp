#include "ui/MainFrame.h"

#include "document/DocHosts.h"
#include "document/ReadFailure.h"
#include "handsets/HidReceiver.h"
#include "platform/DeviceMonitor.h"
#include "platform/SingleInstance.h"
#include "platform/framework/Document.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/VirtualKeys.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "session/Interface.h"
#include "session/SessionHost.h"
#include "ui/BankPanes.h"
#include "ui/CaptionBar.h"
#include "ui/FloatToolBar.h"
#include "ui/FrameApp.h"
#include "ui/MainFrameFormat.h"
#include "ui/MainFrameHosts.h"
#include "ui/MainFrameInput.h"
#include "ui/MainFrameObjects.h"
#include "ui/MainFrameResultsHost.h"
#include "ui/MouseHook.h"
#include "ui/OverlayWindow.h"
#include "ui/SidePanes.h"
#include "ui/VisualManager.h"
#include "ui/WelcomePane.h"
#include "ui/ZephkoraStatusBar.h"
#include "wall/SketchEdit.h"
#include "wall/SketchHost.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QProgressBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

CMainFrame::CMainFrame()
    : m_framePanes(MakeFramePanes(this)), m_mouseHook(new CMouseHook(this)), m_ribbon(MakeRibbonServices()),
      m_docHosts(std::make_shared<CFrameDocHosts>(this)) {
    setObjectName(QStringLiteral("128"));
    setWindowTitle(QStringLiteral("Zephkora"));
    COverlaySurface::PrepareFrame(this);
}

// The window's hosts put in place for the drawing objects and the results, which no owner hands
// them, while it lives.
struct CMainFrame::HostsInstalled {
    explicit HostsInstalled(CMainFrame& frame)
        : sketch(*frame.m_sketchHost), sketchEdit(*frame.m_sketchEditHost), results(*frame.m_resultsHost) {}
    InstalledSlot<CSketchHost>::Installer sketch;
    InstalledSlot<CSketchEditHost>::Installer sketchEdit;
    InstalledSlot<CResultsHost>::Installer results;
};

void CMainFrame::InstallHosts() {
    m_sketchHost = std::make_unique<CFrameSketchHost>(this);
    m_sketchEditHost = std::make_unique<CFrameSketchEditHost>(this);
    m_resultsHost = std::make_unique<CFrameResultsHost>(this);
    m_hostsInstalled = std::make_unique<HostsInstalled>(*this);
    m_docHosts->input.RegisterFrameCommands();
}

CDocHosts CMainFrame::DocumentHosts(CTileClipboard& tileClipboard, CLiveDocuments& liveDocuments,
                                    CSession* session) const {
    CFrameDocHosts& hosts = *m_docHosts;
    return {hosts.document, hosts.format,  hosts.input, hosts.object, hosts.numbering,
            tileClipboard,  liveDocuments, session,     m_docHosts};
}

CFrameDocInputHost& CMainFrame::GetInputHost() const {
    return m_docHosts->input;
}

CDocumentHost& CMainFrame::GetDocumentHost() const {
    return m_docHosts->document;
}

CMainFrame::~CMainFrame() {
    // The floating toolbar lets go of the frame's entries while the frame is still whole (as a
    // child it would go only after the frame's own members).
    m_floatBar.reset();
    if (m_mouseHook)
        m_mouseHook->clearMyHook();
    m_hostsInstalled.reset();
    // Documents still open (closing as the views among the window's children go, or later) are
    // answered as without a window.
    m_docHosts->FrameGone();
    m_resultsHost.reset();
    AttachSession(nullptr);
}

bool CMainFrame::LoadFrame() {
    if (m_created)
        return true;
    if (OnCreate() != 0)
        return false;
    m_created = true;
    return true;
}

int CMainFrame::OnCreate() {
    // Receivers plugged in or removed arrive as OnDeviceChange; they are watched by their USB ids,
    // which stay while the hidraw node is renumbered on each replug.
    SetDeviceMonitor(new CUdevDeviceMonitor(CInterface_HID::kVendorId, CInterface_HID::kProductId));
    CFrameApp::Instance().InitSoundEngine();
    CMFCVisualManagerZephkora::SetDefaultManager();

    QMdiArea* area = GetMdiArea();
    area->setViewMode(QMdiArea::TabbedView);
    area->setTabsClosable(false);
    area->setTabsMovable(false);
    area->setTabPosition(QTabWidget::North);
    area->setBackground(QColor(196, 202, 217));
    connect(area, &QMdiArea::subWindowActivated, this, [this] {
        UpdateFrameTitle();
        OnViewActivated();
    });

    // The colour tables come before the ribbon, whose colour buttons they fill.
    m_ribbon.BuildColourTables();

    // The ribbon at the top, with the caption bar under it.
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    CreateRibbon(topLayout);
    m_captionBar = new CCaptionBar(top);
    topLayout->addWidget(m_captionBar);
    m_captionBar->hide();
    setMenuWidget(top);

    CreateStatusBar();
    m_ribbon.SetStatusPanes(m_statusBar->m_pConnectionPane, m_statusBar->m_pIndicatorPaneA,
                            m_statusBar->m_pIndicatorPaneB);
    // No document yet: no tabs.
    m_ribbon.ShowCategoriesFor(RibbonDocKind::None);
    InstallHosts();
    InitPenStyles();

    if (!CreatePanes())
        return -1;
    CreateFloatBar();

    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    ApplySizeLimits();
    m_mouseHook->setParent(this);
    RegisterFrameCommands();

    SetTimer(TIMER_IDLE, 1000);
    // The session poll timer runs once the application attaches its session engine.
    AppendToLog(QStringLiteral("mainframe oncreate successful"));
    return 0;
}

void CMainFrame::UpdateRibbonIfShown() {
    CZephkoraRibbonBar* bar = m_ribbon.Bar();
    if (!bar || bar->isHidden())
        return;
    bar->RefreshRecentFiles();
    bar->update();
}

void CMainFrame::RefreshWebWizardLinks() {
    if (m_welcomePane)
        m_welcomePane->FillWebWizardGroup();
}

// --- messages ---

void CMainFrame::OpenByExtension(const QString& path) {
    CFrameApp& app = CFrameApp::Instance();
    const QString ending = path.right(4).toLower();
    if (ending == QLatin1String(".zkf"))
        app.OpenActivity(path);
    else if (ending == QLatin1String(".zcr"))
        app.OpenClassRecord(path);
}

void CMainFrame::OnCopyData(const QByteArray& bytes) {
    const QString path = QFile::decodeName(bytes);
    // Another process chose this path: only an existing activity or class-record file opens. A
    // name is never dropped in silence: the teacher is told what a start with it would say.
    if (CSingleInstance::IsAcceptableHandOver(path)) {
        OpenByExtension(path);
        return;
    }
    const QString ending = path.right(4).toLower();
    const bool ownKind = ending == QLatin1String(".zkf") || ending == QLatin1String(".zcr");
    const QFileInfo file(path);
    if (ownKind && !file.exists() && !file.isSymLink()) {
        // Nothing there to open: the open itself says so, in the words of its kind of file.
        OpenByExtension(path);
        return;
    }
    // A folder, a device or a pipe is never opened for another process; any other name is no
    // file of this program.
    const QString name = QDir::toNativeSeparators(path);
    AfxMessageBox(ownKind ? UnreadableFileMessage(name) : NoActivityFileMessage(name), kReadFailureBox);
}

void CMainFrame::OnDropFiles(const QStringList& paths) {
    activateWindow();
    for (const QString& path : paths)
        OpenByExtension(path);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    event->acceptProposedAction();
    OnDropFiles(paths);
}

CWallDrawContext CMainFrame::PageDrawContext() const {
    CWallDrawContext context;
    context.desktopOverlay = IsDesktopOverlay();
    context.wideScriptFont = CFrameApp::Instance().NeedsWideScriptFont();
    if (m_session) {
        context.sessionIdle = m_session->GetShownMode() == SessionMode::Idle;
        context.chipsHangBelowTiles = HangsChipsBelowTiles(m_session->GetCurrentGameType());
    }
    return context;
}

CMainFrame* MainFrameOf(const CView& view) {
    const CMDIChildWnd* child = view.GetParentFrame();
    return child ? dynamic_cast<CMainFrame*>(child->GetMDIFrame()) : nullptr;
}

void CMainFrame::AttachSession(CInteractive* session) {
    if (m_session == session)
        return;
    if (m_session) {
        disconnect(this, &CMainFrame::receiverArrived, nullptr, nullptr);
        disconnect(this, &CMainFrame::receiverRemoved, nullptr, nullptr);
        if (&m_session->GetHost() == m_sessionHost.get())
            m_session->SetHost(nullptr);
        m_sessionHost.reset();
        m_ribbon.GetServices().teamCount = nullptr;
        m_ribbon.GetServices().receiverState = nullptr;
        m_ribbon.GetServices().showConnectionStatus = nullptr;
        m_receiverPathQuery = nullptr;
        KillTimer(TIMER_SESSION_POLL);
    }
    m_session = session;
    if (!session)
        return;
    session->SetDeviceNotices(m_deviceNotices);
    m_sessionHost = std::make_unique<CFrameSessionHost>(this);
    session->SetHost(m_sessionHost.get());
    // Only the removal of the receiver the session has open is passed on.
    m_receiverPathQuery = [this] { return m_session ? m_session->GetReceiverDevicePath() : QString(); };
    // The status bar's connection pane asks the session what to show.
    m_ribbon.GetServices().receiverState = [this] {
        return m_session ? m_session->GetReceiverState() : ReceiverState::Starting;
    };
    // The register's teams box shows the session's number of teams (it was made before).
    m_ribbon.GetServices().teamCount = [this] { return m_session ? m_session->GetTeamCount() : 0; };
    m_ribbon.GetTeamCountBox();
    m_ribbon.GetServices().showConnectionStatus = [this] {
        if (m_session)
            m_session->ShowConnectionStatus();
    };
    connect(this, &CMainFrame::receiverArrived, this, [this] {
        if (m_session)
            m_session->OnReceiverArrived();
    });
    connect(this, &CMainFrame::receiverRemoved, this, [this] {
        if (!m_session)
            return;
        // The receiver restarts itself while its firmware is written: that removal is expected.
        CInterface* receiver = m_session->GetCurrentReceiver();
        if (receiver && receiver->IsFirmwareUpdateRunning()) {
            AppendToLog(QStringLiteral("KV2 device removed [FIRMWARE in PROGRESS]"));
            return;
        }
        m_session->OnReceiverRemoved();
    });
    // The poll tick paces its own steps by the tick count; 10 ms keeps the handsets' keys prompt
    // while a receiver is open, and without one the timer waits for the next connection check.
    SchedulePoll();
}

void CMainFrame::SchedulePoll() {
    if (!m_session) {
        KillTimer(TIMER_SESSION_POLL);
        return;
    }
    const int interval = int(std::max<uint32_t>(m_session->GetPollDelay(), kSessionPollMs));
    if (GetTimerInterval(TIMER_SESSION_POLL) != interval)
        SetTimer(TIMER_SESSION_POLL, UINT(interval));
}

void CMainFrame::OnDeviceChange(bool arrived, const QString& devicePath) {
    if (arrived)
        emit receiverArrived(devicePath);
    else
        emit receiverRemoved(devicePath);
}

void CMainFrame::SetDeviceMonitor(CDeviceMonitor* monitor) {
    if (m_deviceMonitor) {
        m_deviceMonitor->disconnect(this);
        // It may be reading its notices right now: it goes once that is over.
        m_deviceMonitor->deleteLater();
    }
    m_deviceMonitor = monitor;
    if (!monitor) {
        m_deviceNotices = false;
        if (m_session)
            m_session->SetDeviceNotices(false);
        return;
    }
    monitor->setParent(this);
    monitor->SetOpenNodeQuery([this] { return m_receiverPathQuery ? m_receiverPathQuery() : QString(); });
    connect(monitor, &CDeviceMonitor::deviceArrived, this,
            [this](const QString& node) { OnDeviceChange(true, node); });
    connect(monitor, &CDeviceMonitor::deviceRemoved, this,
            [this](const QString& node) { OnDeviceChange(false, node); });
    connect(monitor, &CDeviceMonitor::serialPortArrived, this, [this](const QString&) {
        if (m_session)
            m_session->OnSerialPortArrived();
    });
    m_deviceNotices = monitor->Start();
    if (m_session)
        m_session->SetDeviceNotices(m_deviceNotices);
    // The session's own retry still finds a receiver plugged in later; the run's log says so once.
    if (!m_deviceNotices)
        AppendToLogOnce(QStringLiteral(
            "Device notices unavailable (no udev): receivers are found by the session's retry"));
}

void CMainFrame::SetReceiverPathQuery(std::function<QString()> query) {
    m_receiverPathQuery = std::move(query);
}

bool CMainFrame::OnClose() {
    // Only an application has documents to save.
    const bool installed = CFrameApp::IsInstalled();
    CFrameApp& app = CFrameApp::Instance();
    if (installed) {
        m_closing = true;
        if (!app.SaveAllModified()) {
            m_closing = false;
            return false;
        }
    }
    if (m_helpBank) {
        CWindowSettings settings = app.GetWindowSettings();
        settings.hideHelp = !m_helpBank->isVisibleTo(this);
        app.SetWindowSettings(settings);
    }
    m_mouseHook->clearMyHook();
    if (m_floatBar) {
        m_floatBar->SaveShownButtons();
        SaveFloatBarPosition();
    }
    SaveQuickAccessCommands();
    if (installed) {
        app.CloseAllDocuments(false);
        AppendToLog(QStringLiteral("all documents closed"));
        // The receiver says goodbye to the handsets before the window goes.
        if (m_session)
            m_session->ShutdownReceiver();
    }
    KillTimer(TIMER_SESSION_POLL);
    KillTimer(TIMER_IDLE);
    KillTimer(TIMER_PROGRESS);
    return true;
}

void CMainFrame::OnChar(UINT ch, UINT, UINT) {
    if (ch == VK_ESCAPE)
        LeaveModeOnEscape();
}

void CMainFrame::ApplySizeLimits() {
    setMinimumSize(kMinTrackWidth, kMinTrackHeight);
    if ((m_windowMode == WindowMode::FullScreen || m_windowMode == WindowMode::DesktopOverlay) &&
        !m_fullScreenRect.IsRectEmpty())
        setMaximumSize(m_fullScreenRect.Width(), m_fullScreenRect.Height());
    else
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void CMainFrame::OnTimer(UINT id) {
    switch (id) {
    case TIMER_IDLE:
        // The framework's own idle work: it refreshes the commands but starts no upload.
        if (CWinApp* app = AfxGetApp())
            app->CWinApp::OnIdle(0);
        break;
    case TIMER_PROGRESS:
        if (QProgressBar* bar = m_statusBar ? m_statusBar->m_pProgressBar : nullptr)
            bar->setValue((bar->value() + 1) % (bar->maximum() + 1));
        break;
    case TIMER_SESSION_POLL:
        if (m_session)
            m_session->PollTick(m_activeDocument);
        SchedulePoll();
        break;
    default:
        break;
    }
}

void CMainFrame::UpdateFrameTitle() {
    CDocument* document = GetActiveDocument();
    setWindowTitle(document ? QStringLiteral("Zephkora - ") + document->GetTitle()
                            : QStringLiteral("Zephkora"));
}

void CMainFrame::RecalcLayout() {
    ++m_layoutCount;
    if (QLayout* frameLayout = layout())
        frameLayout->activate();
}

// --- status bar and caption bar ---

bool CMainFrame::CreateStatusBar() {
    m_statusBar = new CZephkoraStatusBar(this);
    m_statusBar->Build();
    setStatusBar(m_statusBar);
    m_statusBar->setVisible(CFrameApp::Instance().GetWindowSettings().viewStatus);
    RecalcLayout();
    return true;
}

void CMainFrame::SetPageStatus(const QString& label, int n, int m) {
    if (!m_statusBar)
        return;
    const QString separator = CZephkoraStatusBar::PageCountSeparator();
    const QString space = QStringLiteral("\u00A0\u00A0");
    const auto text = [&](const QString& page) {
        return space + label + ": " + page + separator + IntToString(m) + space;
    };
    // The widest page number the activity can show: as many digits as its page count, each the
    // widest digit of the font.
    const QFontMetrics metrics(m_statusBar->m_pPageButton->font());
    QChar widestDigit = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QChar(d);
    const QString widestPage(std::max(IntToString(n).size(), IntToString(m).size()), widestDigit);
    m_statusBar->ShowPageText(text(IntToString(n)), text(widestPage));
    RefreshStatusBar();
}

void CMainFrame::SetGridText(const QString& text) {
    if (!m_statusBar)
        return;
    m_statusBar->m_pGridButton->setText(text);
    RefreshStatusBar();
}

void CMainFrame::SetProgress(const QString& text, int pos, int total) {
    QProgressBar* bar = m_statusBar ? m_statusBar->m_pProgressBar : nullptr;
    if (!bar)
        return;
    if (pos < 0) {
        bar->hide();
        KillTimer(TIMER_PROGRESS);
    } else if (total == 0) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->show();
        // The timer steps the bar as an endless marquee; a running one is restarted, not doubled.
        SetTimer(TIMER_PROGRESS, 10);
    } else if (total > 0 && pos <= total) {
        bar->setRange(0, total);
        bar->setValue(pos);
        bar->show();
        KillTimer(TIMER_PROGRESS);
    }
    m_statusBar->m_pStatusLabel->setToolTip(QString());
    m_statusBar->m_pStatusLabel->setText(text);
    RefreshStatusBar();
}

void CMainFrame::RefreshStatusBar() {
    if (!m_statusBar)
        return;
    m_statusBar->m_pPageButton->update();
    if (QLayout* barLayout = m_statusBar->layout())
        barLayout->activate();
    m_statusBar->repaint();
}

void CMainFrame::ShowCaptionBar(bool show) {
    if (m_captionBarShown == int(show))
        return;
    m_captionBarShown = show ? 1 : 0;
    if (m_captionBar)
        m_captionBar->setVisible(show);
    RecalcLayout();
}
