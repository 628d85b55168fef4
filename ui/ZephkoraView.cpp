#include "ui/ZephkoraView.h"

#include "document/DocDrop.h"
#include "document/DocHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/CommandIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/VirtualKeys.h"
#include "platform/framework/WinApp.h"
#include "services/Globals.h"
#include "services/TextHelpers.h"
#include "ui/FrameApp.h"
#include "ui/MainFrame.h"
#include "ui/OverlayWindow.h"
#include "ui/WorksheetPrint.h"
#include "wall/Animation.h"
#include "wall/Wall.h"
#include "wall/WallSelection.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QtMath>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The printer of one print job: the application's, whose choices hold from one job to the next;
// without an application, one of the job's own.
class JobPrinter {
public:
    JobPrinter() : m_printer(CFrameApp::Instance().GetPrinter()) {
        if (!m_printer) {
            m_own = std::make_unique<QPrinter>(QPrinter::HighResolution);
            m_printer = m_own.get();
        }
    }
    QPrinter& operator*() const { return *m_printer; }

private:
    std::unique_ptr<QPrinter> m_own;
    QPrinter* m_printer;
};

// Dragged data offers text when it carries a plain-text format of its own; a file list that Qt
// could also show as text does not count.
bool OffersText(const QMimeData* data) {
    for (const QString& format : data->formats()) {
        if (format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;")))
            return true;
    }
    return false;
}

// The text a drag brings to the page: its own text, or else the address of a picture file, which
// the document reads as a dropped picture file. A file manager's drag names files, whatever text
// it offers beside them (often the same addresses again): the page takes no file as text. A
// picture file is its address; other files are none of the page's, so that activities and class
// records go on to the window, which opens them. None when the drag brings neither.
std::optional<QString> DroppedText(const QMimeData* data) {
    const QList<QUrl> urls = data->hasUrls() ? data->urls() : QList<QUrl>();
    const bool namesFiles =
        std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
    if (!namesFiles)
        return OffersText(data) ? std::optional<QString>(data->text()) : std::nullopt;
    if (!urls.first().isLocalFile())
        return std::nullopt;
    const QString address = urls.first().toString();
    if (LocalPictureFile(address).isEmpty())
        return std::nullopt;
    return address;
}

CPoint DropPoint(const QPointF& p) {
    return {int32_t(p.x()), int32_t(p.y())};
}
} // namespace

// --- client DC ---

CZephkoraView::ClientDC::ClientDC(CZephkoraView& view) : m_view(view) {
    if (m_view.m_nActiveDCs == 0)
        m_view.EnsureSurface();
    ++m_view.m_nActiveDCs;
    // A painter of its own on the surface's pixels: a page drawing that a handler asks for while
    // this DC is open paints the same pixels, as window DCs of one window do.
    QImage& s = m_view.m_surface;
    m_alias = QImage(s.bits(), s.width(), s.height(), s.bytesPerLine(), s.format());
    m_alias.setDevicePixelRatio(s.devicePixelRatio());
    m_painter.begin(&m_alias);
}

CZephkoraView::ClientDC::~ClientDC() {
    m_painter.end();
    --m_view.m_nActiveDCs;
    if (!m_shownArea.IsRectEmpty())
        m_view.Present(QRect(m_shownArea.left, m_shownArea.top, m_shownArea.Width(), m_shownArea.Height()));
    else
        m_view.Present();
}

// --- construction ---

CZephkoraView::CZephkoraView() {
    // The page drawing covers the whole client area: no background is erased under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Typing through an input method (accents, scripts composed of several keys, emoji pickers)
    // reaches the page as whole characters.
    setAttribute(Qt::WA_InputMethodEnabled);
    RegisterCommands();
    RegisterHookMessages();
}

CZephkoraView::~CZephkoraView() {
    if (m_bDropTargetRegistered)
        setAcceptDrops(false);
}

CZephkoraDoc* CZephkoraView::GetDocument() const {
    return dynamic_cast<CZephkoraDoc*>(CView::GetDocument());
}

void CZephkoraView::RegisterCommands() {
    OnCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrintDirect(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

namespace {
// A click while a menu is open only closes the menu.
bool CloseOpenPopup() {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup)
        popup->close();
    return popup != nullptr;
}
} // namespace

void CZephkoraView::RegisterHookMessages() {
    // The desktop overlay's hook sends the pointer in client coordinates: x, then y.
    OnMessage(UWM_MOUSEMOVE, [this](WPARAM x, LPARAM y) -> LRESULT {
        UINT flags = 0;
        if (GetAsyncKeyState(VK_LBUTTON) < 0)
            flags |= MK_LBUTTON;
        if (GetAsyncKeyState(VK_RBUTTON) < 0)
            flags |= MK_RBUTTON;
        OnMouseMove(flags, CPoint(int32_t(x), int32_t(y)));
        return 0;
    });
    OnMessage(UWM_LBUTTONDOWN, [this](WPARAM x, LPARAM y) -> LRESULT {
        if (CloseOpenPopup())
            return 0;
        OnLButtonDown(MK_LBUTTON, CPoint(int32_t(x), int32_t(y)));
        return 0;
    });
    OnMessage(UWM_RBUTTONDOWN, [this](WPARAM x, LPARAM y) -> LRESULT {
        if (CloseOpenPopup())
            return 0;
        OnRButtonDown(MK_RBUTTON, CPoint(int32_t(x), int32_t(y)));
        return 0;
    });
    OnMessage(UWM_LBUTTONUP, [this](WPARAM x, LPARAM y) -> LRESULT {
        OnLButtonUp(0, CPoint(int32_t(x), int32_t(y)));
        return 0;
    });
    OnMessage(UWM_RBUTTONUP, [this](WPARAM x, LPARAM y) -> LRESULT {
        OnRButtonUp(0, CPoint(int32_t(x), int32_t(y)));
        return 0;
    });
    OnMessage(UWM_MOUSEACTIVATE, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

// --- framework ---

void CZephkoraView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    setAcceptDrops(true);
    m_bDropTargetRegistered = true;
    // Work is started by commands, clicks, keys and sessions alike: rather than polling for it, the
    // view looks for it each time the event loop has handled something.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        dispatcher && !m_bWatchingForWork) {
        m_bWatchingForWork = true;
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { StartTimersWithWork(); });
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { StartTimersWithWork(); });
    }
    StartTimersWithWork();
}

void CZephkoraView::OnActivateView(bool activate, CView* activated, CView* deactivated) {
    CZephkoraDoc* doc = GetDocument();
    if (activated) {
        if (activate) {
            if (CMainFrame* frame = MainFrameOf(*this))
                frame->OnViewActivated();
            if (activated != deactivated && doc)
                doc->SuspendInput();
        } else if (doc && doc->IsVoting()) {
            doc->Hosts().document.RecordWallQuestion(doc->m_pWall, doc->m_nPage);
        }
    }
    CView::OnActivateView(activate, activated, deactivated);
}

void CZephkoraView::OnDraw(QPainter& dc) {
    if (IsIconic())
        return;
    CZephkoraDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->m_bImmediateDraw = 1;
    doc->DrawPage(dc, GetClientRect(), MainWindowDrawContext());
    UpdateStatusPanes();
}

void CZephkoraView::RedrawNow() {
    if (IsIconic())
        return;
    CZephkoraDoc* doc = GetDocument();
    if (!doc)
        return;
    {
        ClientDC dc(*this);
        doc->DrawPage(dc, GetClientRect(), MainWindowDrawContext());
    }
    UpdateStatusPanes();
}

CWallDrawContext CZephkoraView::MainWindowDrawContext() const {
    const CMainFrame* frame = MainFrameOf(*this);
    return frame ? frame->PageDrawContext() : CWallDrawContext::Plain();
}

CWallDrawContext CZephkoraView::MainWindowPictureContext() const {
    return PictureContextOf(MainWindowDrawContext());
}

bool CZephkoraView::IsActiveDocumentView() const {
    CDocument* doc = CView::GetDocument();
    if (!doc)
        return false;
    const CMainFrame* main = MainFrameOf(*this);
    CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
    return child && child->GetActiveDocument() == doc;
}

void CZephkoraView::UpdateStatusPanes() {
    if (m_bPainting) {
        if (!m_bStatusPending) {
            m_bStatusPending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_bStatusPending = false;
                    UpdateStatusPanes();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    if (!IsActiveDocumentView())
        return;
    CZephkoraDoc* doc = GetDocument();
    CMainFrame* frame = MainFrameOf(*this);
    if (!doc || !frame)
        return;
    frame->SetPageStatus(GetText(705), doc->m_nPage + 1, doc->GetPageCount());
    if (const CWall* wall = doc->GetWall()) {
        frame->SetGridText(GetText(708) + QStringLiteral(": ") + QString::number(wall->m_columns) +
                           QChar(0x00D7) + QString::number(wall->m_rows));
    }
}

// --- printing ---

bool CZephkoraView::OnPreparePrinting() {
    CZephkoraDoc* doc = GetDocument();
    CWall* wall = doc ? doc->GetWall() : nullptr;
    if (!wall)
        return false;
    CWallSelectionOps(*wall).ClearTileSelection();
    WorksheetOptions::Title(doc->m_wizard) = doc->GetTitle().section(u'.', 0, 0);
    CPrintWorksheet dialog(&doc->m_wizard, wall, this);
    dialog.m_page = MainWindowPictureContext();
    if (dialog.DoModal() == IDOK) {
        doc->SetModifiedFlag();
        return true;
    }
    doc->UpdateStatus();
    return false;
}

void CZephkoraView::OnPrint(QPainter& dc, QPrinter& printer) {
    CZephkoraDoc* doc = GetDocument();
    if (!doc)
        return;
    if (const CWall* wall = doc->GetWall()) {
        // The painter's origin is the printable area's corner; its size is in device pixels.
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        CPrintWorksheet::DrawSheet(dc, CRect(0, 0, int(page.width()), int(page.height())), *wall,
                                   doc->m_wizard, MainWindowPictureContext());
    }
    doc->UpdateStatus();
}

void CZephkoraView::PrintSheet(QPrinter& printer) {
    QPainter dc;
    if (!dc.begin(&printer)) {
        // Printing to a file that cannot be written must not pass for a print.
        if (!printer.outputFileName().isEmpty())
            AfxMessageBox(GetText(140), MB_ICONEXCLAMATION);
        return;
    }
    OnPrint(dc, printer);
    dc.end();
}

void CZephkoraView::OnFilePrint() {
    if (!OnPreparePrinting())
        return;
    const JobPrinter job;
    QPrinter& printer = *job;
    printer.setFromTo(1, 1);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintSheet(printer);
}

void CZephkoraView::OnFilePrintDirect() {
    if (!OnPreparePrinting())
        return;
    const JobPrinter job;
    PrintSheet(*job);
}

void CZephkoraView::OnFilePrintPreview() {
    if (!OnPreparePrinting())
        return;
    const JobPrinter job;
    QPrintPreviewDialog preview(&*job, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) {
        QPainter dc(target);
        OnPrint(dc, *target);
    });
    preview.exec();
}

void CZephkoraView::OnFilePrintSetup() {
    const JobPrinter job;
    QPrinter& printer = *job;
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        QPageSetupDialog dialog(&printer, this);
        dialog.exec();
        return;
    }
    // The page set-up dialog serves system printers only; a printer that writes a file (the only
    // kind where no print system runs) is set up in the print dialog, whose options hold its page.
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.exec();
}

// --- mouse and keys ---

void CZephkoraView::OnLButtonDown(UINT, CPoint point) {
    if (IsIconic())
        return;
    SetCapture();
    CZephkoraDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->SetViewRect(GetClientRect());
    ClientDC dc(*this);
    doc->OnLButtonDown(dc, point.x, point.y);
}

void CZephkoraView::OnLButtonUp(UINT, CPoint point) {
    ReleaseCapture();
    if (IsIconic())
        return;
    CZephkoraDoc* doc = GetDocument();
    if (!doc)
        return;
    ClientDC dc(*this);
    doc->OnLButtonUp(dc, point.x, point.y);
}

void CZephkoraView::OnRButtonDown(UINT, CPoint point) {
    if (IsIconic())
        return;
    CZephkoraDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->SetViewRect(GetClientRect());
    ClientDC dc(*this);
    doc->OnRButtonDown(dc, point.x, point.y);
}

void CZephkoraView::OnRButtonUp(UINT, CPoint point) {
    if (IsIconic())
        return;
    CZephkoraDoc* doc = GetDocument();
    if (!doc)
        return;
    ClientDC dc(*this);
    doc->OnRButtonUp(dc, point.x, point.y);
}

void CZephkoraView::OnMouseMove(UINT flags, CPoint point) {
    m_ptMouse = point;
    if (IsIconic())
        return;
    CZephkoraDoc* doc = GetDocument();
    if (!doc)
        return;
    bool redraw = false;
    if (flags & MK_LBUTTON) {
        // A pen stroke draws only around its newest points: only that part is shown again.
        doc->m_rcMoveDrawn.SetRectEmpty();
        ClientDC dc(*this);
        redraw = doc->OnMouseDrag(dc, point.x, point.y);
        dc.ShowOnly(doc->m_rcMoveDrawn);
    } else {
        if (flags & MK_RBUTTON) {
            ClientDC dc(*this);
            redraw = doc->OnMouseMoveRight(dc, point.x, point.y);
        } else {
            ClientDC dc(*this);
            doc->OnMouseHover(dc, point.x, point.y);
        }
        doc->m_bCellFrame = 0;
    }
    if (redraw)
        RedrawNow();
    // The system asks for the cursor after every move over the window.
    OnSetCursor();
}

void CZephkoraView::OnLButtonDblClk(UINT, CPoint point) {
    CZephkoraDoc* doc = GetDocument();
    if (!doc)
        return;
    ClientDC dc(*this);
    doc->OnDoubleClick(dc, point.x, point.y);
}

void CZephkoraView::OnKeyDown(UINT vk, UINT, UINT) {
    if (IsIconic())
        return;
    CZephkoraDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->SetViewRect(GetClientRect());
    ClientDC dc(*this);
    doc->OnKey(dc, 0, vk);
}

void CZephkoraView::OnChar(UINT ch, UINT, UINT) {
    if (IsIconic())
        return;
    CZephkoraDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->SetViewRect(GetClientRect());
    if (ch == VK_ESCAPE) {
        if (CMainFrame* frame = MainFrameOf(*this))
            frame->LeaveModeOnEscape();
    }
    ClientDC dc(*this);
    doc->OnKey(dc, ch, 0);
}

QVariant CZephkoraView::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The input method's own window opens beside the tile the typing goes to.
    if (query == Qt::ImCursorRectangle) {
        const CZephkoraDoc* doc = GetDocument();
        const tile* t = doc && doc->m_pWall ? doc->m_pWall->GetSingleSelectedTile() : nullptr;
        if (t)
            return QRect(t->m_rect.left, t->m_rect.top, 1, t->m_rect.Height());
    }
    return CView::inputMethodQuery(query);
}

bool CZephkoraView::OnSetCursor() {
    if (CZephkoraDoc* doc = GetDocument())
        doc->OnSetCursor(m_ptMouse.x, m_ptMouse.y);
    return false;
}

void CZephkoraView::enterEvent(QEnterEvent* event) {
    CView::enterEvent(event);
    OnSetCursor();
}

// --- timers ---

bool CZephkoraView::TimerHasWork(UINT id) const {
    const CZephkoraDoc* doc = GetDocument();
    // A view behind another document steps nothing (OnTimer): its timers rest until it is in front
    // again, when the event loop's next turn starts them.
    if (!doc || !IsActiveDocumentView())
        return false;
    if (id == TIMER_SEQUENCES)
        return !doc->IsSequenceIdle() || doc->m_bRelaid || doc->m_bJustOpened;
    if (id == TIMER_ANIMATIONS)
        return !doc->IsVoting() && !doc->m_anims.empty(); // a voting session's tick steps them
    return false;
}

void CZephkoraView::StartTimersWithWork() {
    for (UINT id : {UINT(TIMER_ANIMATIONS), UINT(TIMER_SEQUENCES)}) {
        if (HasTimer(id) || !TimerHasWork(id))
            continue;
        // The view may have become active or inactive while it rested: the first tick asks again.
        m_nTimerCount = int(kActiveTestEvery);
        SetTimer(id, id == TIMER_SEQUENCES ? UINT(kSequencesInterval) : 0u);
    }
}

void CZephkoraView::OnTimer(UINT id) {
    // Nothing left to step: the timer rests until new work starts it again.
    if (!TimerHasWork(id)) {
        KillTimer(id);
        return;
    }
    if (IsIconic())
        return;
    if (++m_nTimerCount > int(kActiveTestEvery)) {
        m_nTimerCount = 0;
        m_bActive = IsActiveDocumentView() ? 1 : 0;
    }
    CZephkoraDoc* doc = GetDocument();
    if (!m_bActive || !doc)
        return;
    if (id == TIMER_SEQUENCES) {
        {
            ClientDC dc(*this);
            doc->StepSequences(dc);
        }
        if (doc->m_bRelaid || doc->m_bJustOpened) {
            // A second, complete layout of the page once it has been laid out or opened.
            doc->m_rcWall.SetRectEmpty();
            RedrawNow();
        }
        doc->m_bRelaid = 0;
        doc->m_bJustOpened = 0;
    } else if (id == TIMER_ANIMATIONS) {
        // While a session votes, its tick steps the animations.
        if (!doc->IsVoting() && !doc->m_anims.empty())
            StepAnimations();
    }
}

void CZephkoraView::StepAnimations() {
    CZephkoraDoc* doc = GetDocument();
    bool ended = false;
    {
        ClientDC dc(*this);
        auto& anims = doc->m_anims;
        for (size_t i = 0; i < anims.size();) {
            if (!anims[i]->Step(dc)) {
                ++i;
                continue;
            }
            anims.erase(anims.begin() + std::ptrdiff_t(i));
            if (anims.empty() && doc->m_nHideRow == -1 && doc->m_nShowRow == -1)
                ended = true;
        }
    }
    if (ended)
        doc->RedrawNow();
}

// --- painting ---

bool CZephkoraView::EnsureSurface() {
    // The surface holds the screen's device pixels (its pixel ratio on a scaled screen), so the
    // page is drawn sharp there; drawing on it uses logical pixels all the same.
    const QSize size(std::max(1, width()), std::max(1, height()));
    qreal ratio = devicePixelRatio();
    if (!(ratio > 0))
        ratio = 1.0;
    if (!m_surface.isNull() && m_surface.deviceIndependentSize().toSize() == size &&
        m_surface.devicePixelRatio() == ratio)
        return false;
    m_surface = QImage(qCeil(size.width() * ratio), qCeil(size.height() * ratio),
                       QImage::Format_ARGB32_Premultiplied);
    m_surface.setDevicePixelRatio(ratio);
    m_surface.fill(QColor(196, 202, 217));
    return true;
}

void CZephkoraView::Present() {
    if (!isVisible())
        return;
    m_bPresentOnly = true;
    repaint();
    m_bPresentOnly = false;
}

void CZephkoraView::Present(const QRect& area) {
    if (!isVisible())
        return;
    m_bPresentOnly = true;
    repaint(area);
    m_bPresentOnly = false;
}

void CZephkoraView::paintEvent(QPaintEvent* event) {
    // The surface keeps its size while a DC draws on it; the next paint catches up.
    const bool remade = m_nActiveDCs == 0 && EnsureSurface();
    if (!m_bPresentOnly || remade) {
        QPainter dc(&m_surface);
        m_bPainting = true;
        OnDraw(dc);
        m_bPainting = false;
    }
    QPainter screen(this);
    screen.setCompositionMode(QPainter::CompositionMode_Source);
    // The see-through desktop overlay shows the key colour as nothing at all, and takes the
    // pointer only where the page painted something.
    const CMainFrame* frame = MainFrameOf(*this);
    if (COverlaySurface* overlay = frame ? frame->GetOverlaySurface() : nullptr) {
        if (overlay->IsActive()) {
            if (overlay->IsTranslucent())
                COverlaySurface::PresentKeyed(screen, m_surface, event->rect());
            else
                screen.drawImage(QPoint(0, 0), m_surface);
            overlay->PagePainted(this);
            return;
        }
    }
    // Only the area being shown is copied (a pen stroke's move shows a small box); at a
    // fractional pixel ratio the whole surface is drawn, clipped to that area, to stay sharp.
    const QRect area = event->rect();
    if (m_surface.devicePixelRatio() == 1.0 && !area.isEmpty())
        screen.drawImage(area.topLeft(), m_surface, area);
    else
        screen.drawImage(QPoint(0, 0), m_surface);
}

void CZephkoraView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    update();
}

// --- dropped text ---

void CZephkoraView::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedText(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CZephkoraView::dragMoveEvent(QDragMoveEvent* event) {
    CZephkoraDoc* doc = GetDocument();
    const std::optional<QString> text = DroppedText(event->mimeData());
    if (!text || !doc) {
        event->ignore();
        return;
    }
    const CPoint p = DropPoint(event->position());
    {
        ClientDC dc(*this);
        doc->OnDragOverText(dc, *text, p.x, p.y);
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CZephkoraView::dragLeaveEvent(QDragLeaveEvent* event) {
    // Takes any drop preview off the page.
    RedrawNow();
    event->accept();
}

void CZephkoraView::dropEvent(QDropEvent* event) {
    CZephkoraDoc* doc = GetDocument();
    const std::optional<QString> text = DroppedText(event->mimeData());
    if (!text || !doc) {
        event->ignore();
        return;
    }
    const CPoint p = DropPoint(event->position());
    doc->OnDropText(*text, p.x, p.y);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
