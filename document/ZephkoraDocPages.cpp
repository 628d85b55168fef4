// The pages of an activity: Add, Duplicate and Remove Page, and the page overview, in which every
// page shows as a numbered thumbnail that a click chooses, a double click opens and a drag moves
// to another place in the activity.

#include "document/DocHost.h"
#include "document/PageThumbnails.h"
#include "document/ZephkoraDoc.h"
#include "platform/drawing/Fonts.h"
#include "platform/framework/CommandRouter.h"
#include "platform/framework/View.h"
#include "services/AppServices.h"
#include "services/CommandIds.h"
#include "services/Log.h"
#include "wall/Animation.h"
#include "wall/SketchHost.h"
#include "wall/Wall.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

// Hands a game activity back to the creation wizard.
// The overview's background, the application's own.
const QColor kOverviewBack(196, 202, 217);
// The largest and the smallest thumbnail width tried, and the step between them.
constexpr int kThumbMax = 200;
constexpr int kThumbMin = 10;
constexpr int kThumbStep = 10;
constexpr int kOverviewMargin = 8;
// A drag starts this far (horizontal plus vertical) from the press, and drops from this far.
constexpr int kDragStart = 8;
constexpr int kDropDistance = 10;

int Manhattan(int x, int y, const CPoint& p) {
    return std::abs(x - p.x) + std::abs(y - p.y);
}

int SquaredDistance(int ax, int ay, int bx, int by) {
    const int dx = ax - bx;
    const int dy = ay - by;
    return dx * dx + dy * dy;
}

// Walks the thumbnail grid as the overview lays it out: each place is w wide, and the next
// place wraps to a new row of height h when another would reach the width. False when a row
// would reach the height: thumbnails of that size do not fit.
template <typename Place> bool WalkThumbnails(const CRect& r, int count, int w, int h, Place place) {
    int x = r.left;
    int y = r.top;
    for (int j = 0; j < count; ++j) {
        place(j, x, y);
        x += w;
        // The original compares with the width and height, not with the right and bottom edges.
        if (x + w >= r.Width()) {
            x = r.left;
            y += h;
            if (y + h >= r.Height())
                return false;
        }
    }
    return true;
}

} // namespace

void CZephkoraDoc::RegisterPageCommands() {
    OnCommand(ID_PAGE_ADD, [this] { OnPageAdd(); });
    OnUpdate(ID_PAGE_ADD, [this](CCmdUI* ui) { ui->Enable(!IsVoting()); });
    OnCommand(ID_PAGE_DUPLICATE, [this] { OnPageDuplicate(); });
    OnUpdate(ID_PAGE_DUPLICATE, [this](CCmdUI* ui) { ui->Enable(!IsVoting() && m_pWall && !IsGameWall()); });
    OnCommand(ID_PAGE_REMOVE, [this] { OnPageRemove(); });
    OnUpdate(ID_PAGE_REMOVE, [this](CCmdUI* ui) { ui->Enable(!IsVoting() && m_pages.size() >= 2); });
}

// --- page commands ---

void CZephkoraDoc::ReturnToWizard() {
    if (!ExecuteCommand(ID_RETURN_TO_WIZARD))
        CCommandRouter::Instance().Execute(ID_RETURN_TO_WIZARD);
}

void CZephkoraDoc::InsertPageAfterCurrent(std::unique_ptr<CWall> wall) {
    EndSequences();
    m_pWall = wall.get();
    m_nPage = m_pages.empty() ? 0 : m_nPage + 1;
    m_pages.insert(m_pages.begin() + m_nPage, std::move(wall));
}

void CZephkoraDoc::OnPageAdd() {
    if (IsGameWall()) {
        ReturnToWizard();
        return;
    }
    auto wall = std::make_unique<CWall>(m_strTempFolder);
    wall->ResetToEmpty(Hosts().document.GetRandomScheme());
    wall->m_background.SetFolder(m_strTempFolder);
    wall->UpdateAllShades();
    InsertPageAfterCurrent(std::move(wall));
    SetModifiedFlag(true);
    RefreshPages();
    AppendToLog(QStringLiteral("Add Page ") + QString::number(m_nPage));
}

void CZephkoraDoc::OnPageDuplicate() {
    if (!m_pWall || IsGameWall())
        return;
    auto copy = std::make_unique<CWall>(*m_pWall);
    copy->UpdateAllShades();
    InsertPageAfterCurrent(std::move(copy));
    SetModifiedFlag(true);
    RefreshPages();
    AppendToLog(QStringLiteral("Duplicate Page ") + QString::number(m_nPage));
}

void CZephkoraDoc::OnPageRemove() {
    if (m_pages.empty())
        return;
    if (IsGameWall()) {
        ReturnToWizard();
        return;
    }
    // The last page stays: an activity without pages would have nothing to show or save (the
    // update handler disables the command there too).
    if (m_pages.size() < 2 || m_nPage < 0 || m_nPage >= int(m_pages.size()))
        return;
    EndSequences();
    ForgetPage(m_pWall);
    std::unique_ptr<CWall> gone = std::move(m_pages[size_t(m_nPage)]);
    m_pages.erase(m_pages.begin() + m_nPage);
    gone->ReleaseBuffers();
    m_thumbsToDraw.remove(gone.get());
    gone->m_thumbnail = QImage();
    gone->m_thumbnailFramed = QImage();
    gone->m_thumbnailWork = QImage();
    m_removedPages.push_back(std::move(gone));
    if (m_nPage > int(m_pages.size()) - 1)
        m_nPage = int(m_pages.size()) - 1;
    m_pWall = m_pages[size_t(m_nPage)].get();
    SetModifiedFlag(true);
    RefreshPages();
    AppendToLog(QStringLiteral("Remove Page ") + QString::number(m_nPage));
}

void CZephkoraDoc::ForgetPage(const CWall* wall) {
    if (!wall)
        return;
    const auto onWall = [wall](const tile* t) {
        return t && (wall->Tiles().contains(const_cast<tile*>(t)) ||
                     wall->m_spareTiles.contains(const_cast<tile*>(t)));
    };
    // Animations, drags, the edit layer and the overview's drag all belong to the page shown,
    // which is the one that goes.
    m_anims.clear();
    if (onWall(m_pDragTile))
        m_pDragTile = nullptr;
    if (onWall(m_pNewTile))
        m_pNewTile = nullptr;
    if (onWall(m_pHandleTile))
        m_pHandleTile = nullptr;
    m_pEditLayer = nullptr;
    m_nThumbDrag = -1;
    m_bDragPending = 0;
    m_bDragFloating = 0;
    // The main window's drawing object and colour contexts name objects of the page shown.
    CSketchHost::Instance().ClearSketchContext();
}

void CZephkoraDoc::RefreshPages() {
    UpdateStatus();
    // The overview is a further view of the document: it shows the change at once too.
    CView* first = GetFirstView();
    for (CView* view : GetViews()) {
        if (view != first)
            view->repaint();
    }
}

// --- the page overview ---

void CZephkoraDoc::DrawThumbnails(QPainter& dc, const CRect& client, bool rebuild,
                                  const CWallDrawContext& context) {
    const int n = int(m_pages.size());
    CRect r = client;
    r.DeflateRect(kOverviewMargin, kOverviewMargin);

    int w = 0;
    int h = 0;
    for (int size = kThumbMax; size >= kThumbMin; size -= kThumbStep) {
        if (WalkThumbnails(r, n, size, size * 3 / 4, [](int, int, int) {})) {
            w = size;
            h = size * 3 / 4;
            break;
        }
    }
    // Too small a window keeps the picture it had, and the overview what it knows of it.
    if (w == 0)
        return;

    if (client != m_rcOverview || m_bmpOverview.isNull()) {
        m_rcOverview = client;
        m_bmpOverview = QImage(std::max(1, int(client.Width())), std::max(1, int(client.Height())),
                               QImage::Format_ARGB32_Premultiplied);
    }
    const int b = std::max(2, w / 20);
    const int iw = w - 2 * b;
    const int ih = h - 2 * b;
    m_thumbRects.resize(n);
    if (rebuild) {
        // Every page is drawn again; what the overview showed before stands in until then.
        StopThumbnails();
        m_thumbsToDraw.clear();
        for (const auto& page : m_pages)
            m_thumbsToDraw.insert(page.get());
    }
    const auto needsDrawing = [&](const CWall* wall) {
        return !wall->IsThumbnailSize(iw, ih) || m_thumbsToDraw.contains(wall);
    };
    // The page shown is drawn at once, here, while the threads are free: it may be drawn or changed
    // from this thread at any time, so it is never a worker's. The others go to the workers, and
    // each shows when it is ready.
    if (m_pWall && needsDrawing(m_pWall) && !Thumbnails().IsBusy(m_pWall)) {
        m_pWall->SetThumbnail(m_pWall->RenderThumbnailPicture(iw, ih, context), m_nPage + 1);
        m_thumbsToDraw.remove(m_pWall);
    }
    for (const auto& page : m_pages) {
        CWall* wall = page.get();
        if (wall != m_pWall && needsDrawing(wall))
            Thumbnails().Request(wall, iw, ih, context);
    }
    {
        QPainter g(&m_bmpOverview);
        g.translate(-client.left, -client.top);
        g.fillRect(client.ToQRect(), kOverviewBack);
        WalkThumbnails(r, n, w, h, [&](int j, int x, int y) {
            m_thumbRects[j] = CRect(x + b, y + b, x + w - b, y + h - b);
            CWall* wall = m_pages[size_t(j)].get();
            if (wall->IsThumbnailSize(iw, ih)) {
                // A thumbnail carries its page's number: a page that moved is numbered again.
                if (wall->GetThumbnailNumber() != j + 1)
                    wall->NumberThumbnail(j + 1);
                g.drawImage(QPoint(x + b, y + b), wall->GetThumbnailBitmap());
            } else {
                DrawThumbnailPlaceholder(g, QRect(x + b, y + b, iw, ih), j + 1);
            }
            if (j == m_nPage) {
                g.save();
                g.setRenderHint(QPainter::Antialiasing, true);
                g.setPen(QPen(QColor(255, 0, 0), 2.0));
                g.setBrush(Qt::NoBrush);
                g.drawRect(QRectF(x + b - 2, y + b - 2, iw + 4, ih + 4));
                g.restore();
            }
        });
    }
    dc.save();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(QPoint(client.left, client.top), m_bmpOverview);
    dc.restore();
    // The page's own view lays it out again: the thumbnails used its buffers.
    m_rcWall.SetRectEmpty();
}

void CZephkoraDoc::DrawThumbnailPlaceholder(QPainter& g, const QRect& place, int number) {
    // A white page with its frame and number until its thumbnail is ready.
    g.fillRect(place, Qt::white);
    g.setPen(QPen(Qt::black, 0));
    g.setBrush(Qt::NoBrush);
    g.drawRect(place.adjusted(0, 0, -1, -1));
    g.setFont(MakePixelFont(QStringLiteral("Tahoma"), 12.0f, true));
    g.drawText(place.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
               QString::number(number));
}

CPageThumbnails& CZephkoraDoc::Thumbnails() {
    if (!m_thumbnails) {
        m_thumbnails = std::make_unique<CPageThumbnails>([this](CWall* wall, const QImage& framed) {
            const auto at = std::find_if(m_pages.begin(), m_pages.end(),
                                         [wall](const auto& p) { return p.get() == wall; });
            if (at == m_pages.end())
                return; // the page went meanwhile
            wall->SetThumbnail(framed, int(at - m_pages.begin()) + 1);
            m_thumbsToDraw.remove(wall);
            // The overview shows it with the next paint; the page view is the first view.
            CView* first = GetFirstView();
            for (CView* view : GetViews())
                if (view != first)
                    view->update();
        });
    }
    return *m_thumbnails;
}

void CZephkoraDoc::FinishThumbnails() {
    if (m_thumbnails)
        m_thumbnails->Finish();
}

bool CZephkoraDoc::ThumbnailsArrived() const {
    return m_thumbsToDraw.isEmpty() && !(m_thumbnails && m_thumbnails->IsBusy());
}

void CZephkoraDoc::StopThumbnails() {
    if (m_thumbnails)
        m_thumbnails->Stop();
}

void CZephkoraDoc::EndThumbnails() {
    StopThumbnails();
    // The overview draws every page again when it is next shown.
    m_thumbsToDraw.clear();
}

namespace {

// The window's own toggles: they change what the window shows around the activity, no page.
bool ShowsOnly(UINT id) {
    switch (id) {
    case ID_VIEW_STATUS_BAR:
    case ID_VIEW_SIDE_PANES:
    case ID_VIEW_SIDE_PANES_TOO:
    case ID_VIEW_FLOATING_TOOLBAR:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CZephkoraDoc::ExecuteCommand(UINT id) {
    // A command may draw, change or remove any page: none may still be a worker's.
    if (!ShowsOnly(id))
        StopThumbnails();
    return CVoteDoc::ExecuteCommand(id);
}

int CZephkoraDoc::OverviewThumbAt(int x, int y) const {
    for (int j = 0; j < int(m_thumbRects.size()) && j < int(m_pages.size()); ++j) {
        if (m_thumbRects[j].PtInRect(CPoint(x, y)))
            return j;
    }
    return -1;
}

int CZephkoraDoc::OverviewSetCursor(int x, int y) const {
    if (m_nThumbDrag >= 0 && m_nThumbDrag < int(m_pages.size()) && m_rcThumbDrag.left != -1) {
        for (int j = 0; j < int(m_thumbRects.size()); ++j) {
            if (j == m_nThumbDrag)
                continue;
            const CRect& t = m_thumbRects[j];
            if (SquaredDistance(t.left, t.top, m_rcThumbDrag.left, m_rcThumbDrag.top) < kThumbSnap)
                return CursorMove;
        }
        return CursorLinkHand;
    }
    return OverviewThumbAt(x, y) >= 0 ? CursorLinkHand : CursorArrow;
}

void CZephkoraDoc::OverviewLButtonDown(int x, int y) {
    if (IsGameWall())
        return;
    m_ptDown = CPoint(x, y);
    m_nThumbDrag = -1;
    m_rcThumbDrag.left = -1;
    const int j = OverviewThumbAt(x, y);
    if (j < 0)
        return;
    if (j != m_nPage) {
        EndSequences();
        // The chosen page becomes the one shown, which no worker may be drawing.
        StopThumbnails();
    }
    m_nPage = j;
    m_pWall = m_pages[size_t(j)].get();
    m_nThumbDrag = j;
    RefreshPages();
}

void CZephkoraDoc::OverviewDoubleClick(int x, int y) {
    m_nThumbDrag = -1;
    const int j = OverviewThumbAt(x, y);
    if (j < 0)
        return;
    if (j != m_nPage)
        EndSequences();
    StopThumbnails();
    m_nPage = j;
    m_pWall = m_pages[size_t(j)].get();
    Hosts().document.LeaveOverview();
    UpdateStatus();
}

void CZephkoraDoc::OverviewDrag(QPainter& dc, int x, int y) {
    if (Manhattan(x, y, m_ptDown) < kDragStart)
        return;
    const int d = m_nThumbDrag;
    if (d < 0 || d >= int(m_pages.size()) || d >= int(m_thumbRects.size()) || m_bmpOverview.isNull())
        return;
    const CRect t = m_thumbRects[d];
    if (m_rcThumbDrag.left == -1)
        m_rcThumbDrag = t;
    const int nx = x - m_ptDown.x + t.left;
    const int ny = y - m_ptDown.y + t.top;
    const CRect moved(nx, ny, nx + t.Width(), ny + t.Height());
    CRect area;
    area.UnionRect(m_rcThumbDrag, moved);
    area.InflateRect(2, 2);

    // The back buffer wipes the thumbnail from where it was; it is drawn where it is now.
    QImage step(std::max(1, int(area.Width())), std::max(1, int(area.Height())),
                QImage::Format_ARGB32_Premultiplied);
    step.fill(kOverviewBack);
    {
        QPainter g(&step);
        g.drawImage(QPoint(m_rcOverview.left - area.left, m_rcOverview.top - area.top), m_bmpOverview);
        g.drawImage(QPoint(nx - area.left, ny - area.top), m_pages[size_t(d)]->GetThumbnailBitmap());
    }
    dc.save();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(QPoint(area.left, area.top), step);
    dc.restore();
    m_rcThumbDrag = moved;
}

void CZephkoraDoc::OverviewLButtonUp(int x, int y) {
    const int d = m_nThumbDrag;
    if (d < 0 || d >= int(m_pages.size()) || IsGameWall())
        return;
    const bool drawn = m_rcThumbDrag.left != -1;
    if (Manhattan(x, y, m_ptDown) < kDropDistance || !drawn) {
        m_nThumbDrag = -1;
        // A thumbnail drawn a few pixels off goes back to its place.
        if (drawn)
            RefreshPages();
        return;
    }
    int g = -1;
    int best = kThumbSnap;
    for (int j = 0; j < int(m_thumbRects.size()) && j < int(m_pages.size()); ++j) {
        const CRect& t = m_thumbRects[j];
        const int dist = SquaredDistance(t.left, t.top, m_rcThumbDrag.left, m_rcThumbDrag.top);
        if (dist < best) {
            best = dist;
            g = j;
        }
    }
    if (g >= 0 && g != d) {
        std::unique_ptr<CWall> page = std::move(m_pages[size_t(d)]);
        m_pages.erase(m_pages.begin() + d);
        m_pages.insert(m_pages.begin() + g, std::move(page));
        m_nPage = g;
        m_pWall = m_pages[size_t(g)].get();
        SetModifiedFlag(true);
    }
    m_nThumbDrag = -1;
    RefreshPages();
}
