// Drawing the current page, the per-tick frame composition of a running session, the status
// refresh after an edit and the page navigation commands.

#include "document/DocHost.h"
#include "document/GameType.h"
#include "document/Session.h"
#include "document/ZephkoraDoc.h"
#include "platform/Clock.h"
#include "platform/framework/View.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "wall/Animation.h"
#include "wall/PixelRatio.h"
#include "wall/Wall.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace {

// The tile an animation plays on. The animation keeps it to itself; a pointer to its member,
// named through a class derived from it, reads it without changing the animation's interface.
struct AnimationTile : CAnimation {
    static tile* Of(const CAnimation& animation) { return animation.*(&AnimationTile::m_tile); }
};

int64_t Area(const CRect& r) {
    return r.IsRectEmpty() ? 0 : int64_t(r.Width()) * r.Height();
}

// Copies a rectangle of one image into another at the same place (both in view pixels).
void CopyRect(QImage& target, const QImage& source, const CRect& r) {
    if (r.IsRectEmpty() || target.isNull() || source.isNull())
        return;
    QPainter p(&target);
    // Source mode replaces the target's pixels, alpha included, instead of blending over what the
    // last frame left.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    DrawImagePart(p, QPointF(r.left, r.top), source, QRectF(r.ToQRect()));
}

void Present(QPainter& dc, const QImage& frame, const CRect& r) {
    if (r.IsRectEmpty() || frame.isNull())
        return;
    dc.save();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    DrawImagePart(dc, QPointF(r.left, r.top), frame, QRectF(r.ToQRect()));
    dc.restore();
}

constexpr uint32_t kBannerLifeMs = 5000;
constexpr uint32_t kBannerFadeInMs = 2000;
constexpr uint32_t kBannerFadeOutMs = 3000;
constexpr int kBannerBand = 80;

} // namespace

// --- full drawing ---

void CZephkoraDoc::SetViewRect(const CRect& client) {
    CRect wall = client;
    if (IsVoting())
        wall.DeflateRect(kSessionMarginX, kSessionMarginY);
    m_rcWall = wall;
    m_rcView = client;
}

void CZephkoraDoc::RenderWallIfNeeded(const CWallDrawContext& context) {
    if (!m_bRenderWall || !m_pWall)
        return;
    m_pWall->RenderToDC(m_rcWall, context);
    m_bRenderWall = 0;
}

// Lays the page out again only when the wall rectangle, the pixel ratio or stale buffers demand
// it; otherwise the buffers are reused. UpdateStatus forces the long way by emptying m_rcWall.
// During a session the result is built in m_bmpFrame, which ComposeFrame later patches in parts.
void CZephkoraDoc::DrawPage(QPainter& dc, const CRect& target, const CWallDrawContext& context) {
    if (!m_pWall)
        return;
    m_viewContext = context;
    CDocumentHost& host = Hosts().document;
    const bool voting = IsVoting();
    CRect r = target;
    if (voting)
        r.DeflateRect(kSessionMarginX, kSessionMarginY);
    // The page's own selected drawing objects are framed in the background layer, which then
    // follows every change of the selection.
    if (m_pWall->BackgroundShowsSelection())
        m_bRenderWall = 1;

    // The buffers follow the pixel ratio of what the page is drawn on (a scaled screen).
    const qreal ratio = PainterPixelRatio(dc);
    if (r != m_rcWall || m_pWall->m_buffersStale || ratio != m_pWall->PixelRatio()) {
        m_pWall->LayoutTiles(r);
        m_pWall->InvalidateTiles();
        m_rcWall = r;
        m_rcView = target;
        // The buffers and the background are made while the tiles' texts are fitted.
        m_pWall->ScaleTileFonts(m_rcWall, [&] {
            m_pWall->CreateBuffers(m_rcView, context, ratio, m_rcWall);
            // The session's frame picture is kept while the view keeps its size: a fresh picture
            // of a full screen costs the system's work of handing out every page of its memory,
            // at every page shown. What it shows is copied from the wall's buffer before it is shown.
            const QSize frame(std::max(0, int(m_rcView.Width())), std::max(0, int(m_rcView.Height())));
            if (m_bmpFrame.isNull() || LogicalSize(m_bmpFrame) != frame ||
                m_bmpFrame.devicePixelRatio() != ratio)
                m_bmpFrame = MakeDrawingImage(frame.width(), frame.height(), ratio);
            // The buffers have just been created, so the background must be rendered whatever the
            // flag said before.
            m_bRenderWall = 1;
            RenderWallIfNeeded(context);
        });
        m_bRelaid = 1;
        if (voting) {
            host.SetWallArea(m_rcWall);
            host.AlignChipColumn();
        }
    } else {
        RenderWallIfNeeded(context);
    }

    QImage& back = m_pWall->m_wallBuffer;
    if (back.isNull())
        return; // a view of zero size draws nothing
    m_pWall->PaintWallLayer(m_rcWall, m_mode);

    const QPoint corner(m_rcView.left, m_rcView.top);
    if (voting && !m_bmpFrame.isNull()) {
        {
            QPainter f(&m_bmpFrame);
            // The page replaces the old frame, then blending is turned back on for what the game
            // draws on top. The inner block ends the painter before m_bmpFrame is drawn to dc.
            f.setCompositionMode(QPainter::CompositionMode_Source);
            f.drawImage(QPoint(0, 0), back);
            f.setCompositionMode(QPainter::CompositionMode_SourceOver);
            host.DrawGame(f, m_rcWall, m_pWall, context);
        }
        dc.drawImage(corner, m_bmpFrame);
    } else {
        dc.drawImage(corner, back);
    }
}

// --- composition during a session ---

void CZephkoraDoc::AddDirtyPair(QList<CRect>& list, const CRect& a, const CRect& b) {
    CRect u;
    u.UnionRect(a, b);
    // The union is used only if it covers less than the two apart. Two 10 by 10 squares shifted by
    // 5 give 15 x 10 = 150 < 200 and are merged; with a gap of 10 the union is 300 and they stay
    // separate. If one is empty the areas are equal, so both go in, and CopyRect and Present skip
    // the empty one.
    if (Area(u) < Area(a) + Area(b)) {
        list.append(u);
    } else {
        list.append(a);
        list.append(b);
    }
}

// Brings the session's picture up to date for one tick. It first changes the back buffer and
// gathers two lists: m_restoreRects, where m_bmpFrame is refilled from the back buffer, and
// m_presentRects, where it is then shown on dc. The game, drop frame, dragged tile and banner are
// drawn into m_bmpFrame between the two, so the back buffer stays free of them. Without the
// buffers DrawPage made, it returns at once.
void CZephkoraDoc::ComposeFrame(QPainter& dc, const CRect& wallRect,
                                std::vector<std::unique_ptr<CAnimation>>& anims,
                                const CWallDrawContext& context) {
    if (!m_pWall)
        return;
    CDocumentHost& host = Hosts().document;
    CWall& wall = *m_pWall;
    QImage& back = wall.m_wallBuffer;
    if (back.isNull() || m_bmpFrame.isNull())
        return;
    // Tile rectangles are in view coordinates; subtracting this origin gives their place in the
    // back buffer.
    const CPoint origin = wall.BufferOrigin();
    m_presentRects.clear();
    m_restoreRects.clear();
    bool full = false;

    const bool voting = IsVoting();
    const bool cellFrame = voting && m_bCellFrame;
    const bool dragged = m_bDragFloating && m_ptDrag.x != -1 && voting && m_pDragTile;

    // Animations step into the back buffer.
    for (size_t i = 0; i < anims.size();) {
        if (tile* t = AnimationTile::Of(*anims[i])) {
            m_presentRects.append(t->m_rect);
            m_restoreRects.append(t->m_rect);
        }
        bool finished;
        {
            // Qt allows one active painter on an image, so this one must end before another opens
            // on back below.
            QPainter b(&back);
            b.translate(-origin.x, -origin.y);
            finished = anims[i]->Step(b);
        }
        if (!finished) {
            ++i;
            continue;
        }
        anims.erase(anims.begin() + std::ptrdiff_t(i));
        // With the last animation gone, the tiles are drawn afresh and the whole frame is refilled
        // and shown, not just the listed rectangles.
        if (anims.empty()) {
            QPainter b(&back);
            b.translate(-origin.x, -origin.y);
            wall.DrawTiles(b, wallRect, DrawMode::Select);
            full = true;
        }
    }

    CRect band;
    if (m_dwBannerStart != 0) {
        // The band is 80 pixels high about the wall's middle: for a wall from 0 to 600 it runs
        // from 260 to 340. It is listed even on the tick when the banner expires, which wipes the
        // last text.
        band = CRect(wallRect.left, (wallRect.top + wallRect.bottom - kBannerBand) / 2, wallRect.right,
                     (wallRect.top + wallRect.bottom + kBannerBand) / 2);
        m_presentRects.append(band);
        m_restoreRects.append(band);
    }

    m_restoreRects.append(m_rcLastCellFrame);
    if (cellFrame) {
        m_restoreRects.append(m_rcLastCellFrame);
        AddDirtyPair(m_presentRects, m_rcLastCellFrame, m_rcCellFrame);
    }

    if (dragged) {
        CRect d = m_pDragTile->m_rect;
        d.OffsetRect(m_ptDrag.x - d.left, m_ptDrag.y - d.top);
        m_restoreRects.append(m_rcLastDrag);
        AddDirtyPair(m_presentRects, m_rcLastDrag, d);
        m_rcLastDrag = d;
    } else {
        m_rcLastDrag.SetRectEmpty();
    }

    if (wall.m_repaintPending) {
        wall.m_repaintPending = 0;
        for (tile* t : wall.Tiles()) {
            if (!t->m_needsBlit)
                continue;
            t->m_needsBlit = 0;
            m_presentRects.append(t->m_rect);
            m_restoreRects.append(t->m_rect);
        }
    }

    // Tiles moved by the grab game.
    if (m_pSession && m_pSession->GetCurrentGame() &&
        m_pSession->GetCurrentGameType() == GameType::JoypadGrab) {
        const QImage background = wall.m_backgroundBuffer;
        for (tile* t : wall.Tiles()) {
            if (!t->m_moved)
                continue;
            // Takes the tile out of the back buffer at its former place: background first, then
            // the other tiles that overlap it, then the tile itself at its new place on top.
            const CRect previous = t->m_prevRect;
            CopyRect(back, background,
                     CRect(previous.left - origin.x, previous.top - origin.y, previous.right - origin.x,
                           previous.bottom - origin.y));
            QPainter b(&back);
            b.translate(-origin.x, -origin.y);
            for (tile* other : wall.Tiles()) {
                if (other == t)
                    continue;
                other->Layout(m_rcWall, wall.m_columns, wall.m_rows);
                CRect meet;
                if (meet.IntersectRect(other->m_rect, previous)) {
                    if (other->NeedsBackground())
                        other->Invalidate();
                    wall.PaintTile(b, other, 1, m_mode, &background, other->m_rect.left - origin.x,
                                   other->m_rect.top - origin.y);
                }
            }
            t->Layout(m_rcWall, wall.m_columns, wall.m_rows);
            if (t->NeedsBackground())
                t->Invalidate();
            wall.PaintTile(b, t, 1, m_mode, &background, t->m_rect.left - origin.x, t->m_rect.top - origin.y);
            AddDirtyPair(m_presentRects, t->m_rect, previous);
            AddDirtyPair(m_restoreRects, t->m_rect, previous);
            t->m_moved = 0;
        }
        // Done after the loop, for unmoved tiles too, so the next tick starts from where each tile
        // now stands.
        for (tile* t : wall.Tiles())
            t->m_prevRect = t->m_rect;
    }

    // StepChips is handed both lists, so it must run before they are read below.
    host.StepChips(&wall, wallRect, m_presentRects, m_restoreRects);

    for (tile* t : wall.Tiles()) {
        if (t->m_badgeRedraw) {
            m_presentRects.append(t->GetBadgeRect());
            m_restoreRects.append(t->GetBadgeRect());
        }
    }

    // Restore from the back buffer (its pixel (0, 0) is the view's).
    if (full) {
        CopyRect(m_bmpFrame, back, CRect(0, 0, m_rcView.Width(), m_rcView.Height()));
    } else {
        for (const CRect& r : std::as_const(m_restoreRects)) {
            CRect in = r;
            in.OffsetRect(-origin.x, -origin.y);
            CopyRect(m_bmpFrame, back, in);
        }
    }
    host.TouchChips(m_presentRects, full);

    {
        QPainter f(&m_bmpFrame);
        host.DrawGame(f, m_rcWall, &wall, context);
        if (cellFrame) {
            host.DrawDropTarget(f, m_rcCellFrame);
            m_rcLastCellFrame = m_rcCellFrame;
        } else {
            m_rcLastCellFrame.SetRectEmpty();
        }

        if (dragged) {
            tile* t = m_pDragTile;
            // m_rect is moved only while painting and then put back, since the next tick's drag
            // rectangle starts from it. The back buffer is passed as the background, so the tile
            // is painted against the page with its other tiles and not the bare background.
            const CRect kept = t->m_rect;
            t->m_rect.OffsetRect(m_ptDrag.x - kept.left, m_ptDrag.y - kept.top);
            if (t->NeedsBackground())
                t->InvalidateShownSide();
            wall.PaintTile(f, t, 1, m_mode, &back, m_ptDrag.x - origin.x, m_ptDrag.y - origin.y);
            t->m_rect = kept;
        }

        if (m_dwBannerStart != 0) {
            // Unsigned subtraction gives the right elapsed time even when the 32-bit tick count
            // wraps to zero.
            const uint32_t e = GetTickCount() - m_dwBannerStart;
            if (e > kBannerLifeMs) {
                m_dwBannerStart = 0;
            } else {
                int alpha = 255;
                // Opacity rises from 0 to 249 over the first 2000 ms, is 255 up to 3000 ms, then
                // falls from 249 to 0 at 5000 ms. At 1000 ms it is 1000 / 8 = 125, and at 4000 ms
                // it is 125 again.
                if (e < kBannerFadeInMs)
                    alpha = int(e / 8);
                if (e > kBannerFadeOutMs)
                    alpha = int((kBannerLifeMs - e) / 8);
                f.setRenderHint(QPainter::Antialiasing, true);
                f.setRenderHint(QPainter::TextAntialiasing, true);
                QFont font(QStringLiteral("Tahoma"));
                font.setBold(true);
                font.setPixelSize(50);
                QPainterPath path;
                path.addText(0, 0, font, m_strBanner);
                const QRectF box = path.boundingRect();
                const QPointF centre((band.left + band.right) / 2.0, (band.top + band.bottom) / 2.0);
                // Text is laid out from its baseline, so the path is shifted by its own bounding
                // box to centre the visible letters.
                path.translate(centre - box.center());
                f.fillPath(path, QColor(255, 255, 255, alpha));
                f.strokePath(path, QPen(QColor(0, 0, 0, alpha), 2.0));
            }
        }
    }

    if (full) {
        const QSize size = LogicalSize(m_bmpFrame);
        Present(
            dc, m_bmpFrame,
            CRect(m_rcView.left, m_rcView.top, m_rcView.left + size.width(), m_rcView.top + size.height()));
    } else {
        for (const CRect& r : std::as_const(m_presentRects))
            Present(dc, m_bmpFrame, r);
    }
}

// --- status ---

void CZephkoraDoc::UpdateStatus() {
    // An empty wall rectangle makes the next DrawPage lay out the tiles and create the buffers
    // again; the editing commands rely on this to show their change. Pending drag state is dropped
    // too.
    m_rcWall.SetRectEmpty();
    m_bRelaid = 1;
    m_bDragPending = 0;
    m_bDragFloating = 0;
    if (m_pWall) {
        Hosts().document.SetGridText(GetText(708) + QStringLiteral(": ") +
                                     QString::number(m_pWall->m_columns) + QChar(0x00D7) +
                                     QString::number(m_pWall->m_rows));
    }
    if (m_bImmediateDraw)
        RedrawNow();
}

void CZephkoraDoc::RedrawNow() {
    if (CView* view = GetFirstView())
        view->repaint();
}

// --- page navigation ---

void CZephkoraDoc::LeavePage() {
    if (!m_pWall)
        return;
    // Runs while m_pWall and m_nPage still name the page being left, so the question is recorded
    // under that page's number; changing m_nPage first would break this.
    EndSequences();
    m_pWall->ReleaseBuffers();
    if (IsVoting())
        Hosts().document.RecordWallQuestion(m_pWall, m_nPage);
}

// Makes the page at m_nPage current; the index must already be valid, as it is not checked here.
// m_pWall only points to the page, which m_pages owns.
void CZephkoraDoc::ApplyPageChange() {
    CDocumentHost& host = Hosts().document;
    m_pWall = m_pages[size_t(m_nPage)].get();
    for (tile* t : m_pWall->Tiles())
        t->m_marked = 0;
    host.SetWallRedrawNeeded();
    if (IsVoting()) {
        if (m_pWall->m_type == WizardKind::Quiz) {
            host.StartSessionGame(m_pWall);
            host.SetPage(m_pWall, m_nPage);
            host.FollowPage(m_pVotedSet, m_nPage);
        } else {
            StartGame(0);
            host.SetPage(m_pWall, m_nPage);
        }
    } else {
        // Skipped during a session, so m_pVotedSet is not replaced here by the new page's set as
        // pages turn.
        m_pVotedSet = m_pWall->m_recordSet;
    }
    AppendToLog(QStringLiteral("Set Page ") + QString::number(m_nPage + 1));
    UpdateStatus();
}

// Unlike OnPagePrevious it does not stop when already there: the page is left and applied again.
void CZephkoraDoc::OnPageFirst() {
    LeavePage();
    m_nPage = 0;
    ApplyPageChange();
}

void CZephkoraDoc::OnPageLast() {
    LeavePage();
    m_nPage = int(m_pages.size()) - 1;
    ApplyPageChange();
}

void CZephkoraDoc::OnPagePrevious() {
    if (m_nPage < 1)
        return;
    LeavePage();
    m_nPage = m_nPage - 1;
    ApplyPageChange();
}

void CZephkoraDoc::OnPageNext() {
    // With 5 pages the last index is 4, so at 4 nothing happens and the page is not even left.
    if (m_nPage >= int(m_pages.size()) - 1)
        return;
    LeavePage();
    m_nPage = m_nPage + 1;
    ApplyPageChange();
}

QString CZephkoraDoc::LastDigitText(int n) {
    return QString::number(n).right(1);
}

// Pads or cuts to two characters: 7 gives 07, 42 stays 42 and 123 gives 23.
QString CZephkoraDoc::TwoDigitText(int n) {
    const QString text = QString::number(n);
    if (text.size() >= 3)
        return text.right(2);
    if (text.size() == 1)
        return QStringLiteral("0") + text;
    return text;
}
