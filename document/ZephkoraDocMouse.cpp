// Mouse input on the page in the four tile modes: selecting and dragging tiles in Select mode,
// marking, hiding and peeking with their animations and sounds, sweeps over several tiles, tiles
// that act as page buttons or as heads of rows, columns and groups, tile links and the right
// button. The drawing tools share these entry points; their branches are in ZephkoraDocTools.cpp.

#include "document/DocHost.h"
#include "document/DocInputHost.h"
#include "document/Session.h"
#include "document/TileModeSounds.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/View.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "wall/Animation.h"
#include "wall/PixelRatio.h"
#include "wall/SketchArea.h"
#include "wall/Wall.h"
#include "wall/WallDrawing.h"
#include "wall/WallSelection.h"

#include <QGuiApplication>
#include <QPainter>
#include <cmath>
#include <cstdlib>

namespace {

// Handles one mouse gesture at a time through state shared by press, drag and release. The press
// records the tile under the pointer and the page point; Mark, Hide and Peek act on it straight
// away, while Select only arms a possible drag and leaves the choice to the release. Drags either
// sweep over tiles by entering the press again or paint a moving preview of one tile without
// changing its stored cell. The release ends a resize or rubber band first, then tries links,
// tools and chips, and only then drops or selects the tile. Undo records are taken before the wall
// changes.
constexpr int kDragThreshold = 5;
// Extra pixels repainted around a dragged tile. Object select uses the wider margin because it
// also draws the layer's frame around the moving tile.
constexpr int kObjectSelectMargin = 18;
constexpr int kPlainMargin = 2;
constexpr int kSearchTextLength = 25;

// Cells count from zero, so a wall of 4 columns accepts 0 to 3. Walks and drops test this before
// they ask the wall for a tile.
bool InGrid(const CWall& wall, int column, int row) {
    return column >= 0 && column < wall.m_columns && row >= 0 && row < wall.m_rows;
}

void AppendAnimation(std::vector<std::unique_ptr<CAnimation>>& anims, std::unique_ptr<CAnimation> a) {
    anims.push_back(std::move(a));
}

} // namespace

// --- small helpers ---

bool CZephkoraDoc::IsTileAlive(const tile* t) const {
    // The search compares addresses and never reads through the pointer, so it can be asked about
    // a tile that may already be gone. Spare tiles count as alive too.
    return t && m_pWall &&
           (m_pWall->Tiles().contains(const_cast<tile*>(t)) ||
            m_pWall->m_spareTiles.contains(const_cast<tile*>(t)));
}

// A null result means that no tile on the wall claims the layer, which is also the answer for a
// missing wall or a null layer.
tile* CZephkoraDoc::OwnerOfLayer(const CSketchArea* layer) const {
    if (!m_pWall || !layer)
        return nullptr;
    for (tile* t : m_pWall->Tiles())
        if (t->OwnsLayer(layer))
            return t;
    return nullptr;
}

// Where no tile lies under the point, the page's own sketch layer and the wall's rectangle are
// used and the owner is null. Both output pointers are optional, and without a wall neither is
// written.
CSketchArea* CZephkoraDoc::LayerAt(int x, int y, tile** owner, CRect* ownerRect) {
    if (!m_pWall)
        return nullptr;
    tile* t = m_pWall->TileFromPoint(x, y);
    CSketchArea* layer = t ? t->GetCurrentLayer() : m_pWall->m_sketch.get();
    const CRect rect = t ? t->m_rect : m_rcWall;
    if (owner)
        *owner = t;
    if (ownerRect)
        *ownerRect = rect;
    if (layer) {
        // The layer keeps the size it was drawn at (its objects are scaled when that changes);
        // only its place moves to the owner's place in the view.
        const CRect kept = *layer->GetRect();
        // A layer that has no size yet takes the owner's whole rectangle. Otherwise only its
        // corner moves: a layer 200 by 100 on a tile at 40, 60 gets the rectangle 40, 60, 240,
        // 160.
        if (kept.Width() <= 0 || kept.Height() <= 0)
            layer->SetRect(rect);
        else
            layer->SetRect(CRect(rect.left, rect.top, rect.left + kept.Width(), rect.top + kept.Height()));
    }
    return layer;
}

void CZephkoraDoc::RedrawTileNow(QPainter& dc, tile* t) {
    // Without a page rectangle (a refresh is on its way) the tile waits for the page drawing.
    if (!m_pWall || !t || !PageHasWidth())
        return;
    m_pWall->RedrawTile(dc, m_rcWall, t, IsVoting() ? 1 : 0, m_mode);
}

// A null tile stands for the page itself, which needs the render flag set before the redraw.
void CZephkoraDoc::RepaintTileOrPage(QPainter& dc, tile* t) {
    if (!m_pWall)
        return;
    if (t) {
        t->Invalidate();
        RedrawTileNow(dc, t);
    } else {
        m_bRenderWall = 1;
        RedrawNow();
    }
}

// Without a view the point comes back unchanged, so the result is then still in view coordinates.
CPoint CZephkoraDoc::ToScreen(int x, int y) const {
    if (CView* view = GetFirstView()) {
        const QPoint global = view->mapToGlobal(QPoint(x, y));
        return CPoint(global.x(), global.y());
    }
    return CPoint(x, y);
}

void CZephkoraDoc::PlayTileSound(int number, tile* t) {
    CDocInputHost& input = Hosts().input;
    // With no tile the sound plays centred at its normal rate. The test on the columns also keeps
    // the division below from dividing by zero.
    if (!t || !m_pWall || m_pWall->m_columns <= 0) {
        input.PlaySound(number, 0, 0, 22050);
        return;
    }
    const int columns = m_pWall->m_columns;
    // The product is taken before the division to keep precision. With 8 columns, column 0 gives
    // -4 * 5000 / 8 = -2500, column 4 gives 0 and column 7 gives 1875.
    const int pan = (t->m_column - columns / 2) * 5000 / columns;
    // A semitone lower for every row down the page.
    const int frequency = int(22050.0 * std::pow(2.0, -double(t->m_row) / 12.0));
    input.PlaySound(number, 0, pan, frequency);
}

// Only the flags change here: nothing is invalidated, redrawn, animated or recorded for undo, so
// that is left to the caller.
void CZephkoraDoc::ClearTileMarks() {
    if (!m_pWall)
        return;
    for (tile* t : m_pWall->Tiles())
        t->m_marked = 0;
}

// --- left button ---

void CZephkoraDoc::OnLButtonDown(QPainter& dc, int x, int y) {
    if (m_bOverLink)
        return; // the release opens the link
    // The tile kept from the last press may belong to a wall that has since changed, so it is
    // looked up before it is touched. A sweep also passes here, and the tile is then found again
    // from the point.
    if (m_pDragTile) {
        if (IsTileAlive(m_pDragTile))
            m_pDragTile->Invalidate();
        m_pDragTile = nullptr;
        m_bDragMoved = 0;
    }
    if (!m_pWall || !PageHasWidth() || IsInputSuspended())
        return;
    CDocInputHost& input = Hosts().input;
    // A grabbed chip takes the whole press. The drag tile is already null at this point, so the
    // release will not select or drop a tile.
    if (input.GrabChipAt(x, y))
        return;

    m_ptDown = ToPage(x, y);
    tile* t = m_pWall->TileFromPoint(x, y);
    m_pDragTile = t;
    if (t)
        t->Invalidate();

    if (m_mode == DrawMode::Select && t && !t->m_locked) {
        // The release decides between a click and a drag.
        if (m_pWall->m_selectedTiles.size() > 1)
            return;
        // Outside a vote the drag starts as pending, which makes the first real move take the page
        // snapshot. In a vote it counts as floating at once, so that step is skipped.
        const bool voting = IsVoting();
        m_bDragPending = voting ? 0 : 1;
        m_bDragFloating = voting ? 1 : 0;
        m_ptDrag = CPoint(-1, -1);
        return;
    }
    if (IsToolMode(m_mode)) {
        ToolPress(dc, x, y, t);
        return;
    }
    if (!t) {
        if (m_mode == DrawMode::Select && !m_pWall->m_selectedTiles.isEmpty()) {
            // Fetched before the selection is cleared, since it could not be found afterwards. It
            // is null when several tiles were selected, and then the whole page is redrawn and the
            // sound plays centred.
            tile* single = m_pWall->GetSingleSelectedTile();
            PushSelectUndo();
            CWallSelectionOps(*m_pWall).ClearTileSelection();
            if (single)
                RedrawTileNow(dc, single);
            else
                RedrawNow();
            PlayTileSound(kSoundSelect, single);
        }
        return;
    }
    // Locked tiles stop here in Mark, Hide and Peek, and in Select as well, because the branch
    // above lets only unlocked tiles through.
    if (t->m_locked)
        return;
    ClickTileMode(dc, t);
}

void CZephkoraDoc::ClickTileMode(QPainter& dc, tile* t) {
    switch (m_mode) {
    case DrawMode::Mark:
        SetModifiedFlag();
        MarkClick(dc, t);
        break;
    case DrawMode::Hide: {
        SetModifiedFlag();
        // Keeps the state from before the toggle, which OnMouseDrag compares with later tiles. If
        // the first tile was shown, 1 is stored and the sweep hides further shown tiles but passes
        // over those already hidden.
        m_bDragTileShown = t->m_shown;
        PushTileUndo(t);
        t->m_shown = t->m_shown ? 0 : 1;
        if (t->m_shown)
            AppendAnimation(m_anims, std::make_unique<CAnimShow>(dc, m_pWall, t));
        else
            AppendAnimation(m_anims, std::make_unique<CAnimHide>(dc, m_pWall, t));
        PlayTileSound(t->m_showSound ? t->m_showSound : kSoundShowHide, t);
        break;
    }
    case DrawMode::Peek:
        SetModifiedFlag();
        // A new peek is ignored while any animation is still in the list. The tile's shown flag is
        // not changed here, so it only picks the direction of the animation.
        if (!m_anims.empty())
            return;
        if (t->m_shown)
            AppendAnimation(m_anims, std::make_unique<CAnimPeek>(dc, m_pWall, t));
        else
            AppendAnimation(m_anims, std::make_unique<CAnimReversePeek>(dc, m_pWall, t));
        PlayTileSound(kSoundPeek, t);
        break;
    default:
        break;
    }
}

// Toggles the mark and carries the new value to related tiles, as the tile's code directs. A click
// on a hidden tile never marks it: at most it reveals the tile, and a second click is needed for
// the mark.
void CZephkoraDoc::MarkClick(QPainter& dc, tile* t) {
    CWall* wall = m_pWall;
    if (!t->m_shown) {
        // A hidden tile is only revealed on walls whose kind reveals by marking.
        if (wall->m_type == WizardKind::WordGrid || wall->m_type == WizardKind::GroupSort) {
            t->m_shown = 1;
            AppendAnimation(m_anims, std::make_unique<CAnimShow>(dc, wall, t));
            PlayTileSound(t->m_showSound ? t->m_showSound : kSoundShowHide, t);
        }
    } else {
        // Codes 20 to 25 lead to codes 10 to 15, so a click on a tile with code 22 acts on the one
        // with code 12. From here on t is the answer tile, for the undo, the mark, the sound and
        // the poll test alike.
        if (t->m_code >= 20 && t->m_code <= 25) {
            // A label acts on its answer tile.
            t = wall->FindTileByCode(t->m_code - 10);
            if (!t)
                return;
        }
        // The page buttons leave before the undo and the toggle, so they never become marked
        // themselves.
        if (t->m_code == 33) {
            ExecuteCommand(ID_PAGE_NEXT);
            return;
        }
        if (t->m_code == 32) {
            ExecuteCommand(ID_PAGE_PREVIOUS);
            return;
        }
        if (t->m_code == 31)
            return;

        m_bDragTileShown = t->m_marked;
        // A tile that carries others along records the whole wall, taken before the tile itself
        // changes, so that one undo restores the clicked tile together with its row, column or
        // group.
        const bool carries = t->m_code >= 500 || t->m_code == 201 || t->m_code == 202;
        if (carries)
            PushWallUndo();
        else
            PushTileUndo(t);
        t->m_marked = t->m_marked ? 0 : 1;
        // The tiles carried along all receive this one value instead of being toggled one by one,
        // so a group with mixed marks ends up uniform.
        const BYTE value = t->m_marked;
        auto animate = [&](tile* which) {
            if (value)
                AppendAnimation(m_anims, std::make_unique<CAnimMark>(dc, wall, which));
            else
                AppendAnimation(m_anims, std::make_unique<CAnimUnmark>(dc, wall, which));
        };
        animate(t);

        // From 500 up, tiles with an equal code form a group: a click on a 503 reaches every other
        // 503 on the wall. Hidden members take the value too, but without an animation.
        if (t->m_code >= 500) {
            for (tile* other : wall->Tiles()) {
                if (other == t || other->m_code != t->m_code || other->m_marked == value)
                    continue;
                other->m_marked = value;
                if (other->m_shown)
                    animate(other);
            }
        } else if (t->m_code == 201 || t->m_code == 202) {
            // Code 202 walks down its column and 201 walks right along its row, up to the first
            // empty cell or the edge of the grid. The walk starts on the head itself, which
            // already has the value and so is not animated twice. Hidden tiles on the way keep
            // their mark and do not stop the walk.
            const bool down = t->m_code == 202;
            int column = t->m_column, row = t->m_row;
            while (InGrid(*wall, column, row)) {
                tile* met = wall->GetTileAt(column, row);
                if (!met)
                    break;
                if (met->m_marked != value && met->m_shown) {
                    met->m_marked = value;
                    animate(met);
                }
                if (down)
                    ++row;
                else
                    ++column;
            }
        }
        // A tile's own mark sound serves for both marking and unmarking; only the default sounds
        // differ between the two.
        PlayTileSound(t->m_markSound ? t->m_markSound : (value ? kSoundMark : kSoundUnmark), t);
    }

    // A poll of a numbered question runs on to the next question's snapshot.
    CDocInputHost& input = Hosts().input;
    // Question indexes start at zero and each row holds one question. With 5 rows, questions 0 to
    // 3 take the snapshot, while 4 leaves the remainder 4, the last row of the page, and does not.
    // Unmarking never triggers it.
    const int question = input.CurrentQuestionIndex();
    if (m_pSession && !m_pSession->IsMode(SessionMode::Idle) && wall->m_type == WizardKind::Columns &&
        question >= 0 && t->m_marked && t->m_number > 0 && wall->m_rows > 0 &&
        question % wall->m_rows != wall->m_rows - 1)
        ExecuteCommand(ID_POLL_SNAPSHOT);
}

// The result is false on every path; the work lies in what is painted and in the drag state left
// for the release.
bool CZephkoraDoc::OnMouseDrag(QPainter& dc, int x, int y) {
    if (!m_pWall || !PageHasWidth() || IsInputSuspended() || m_bOverLink)
        return false;
    CDocInputHost& input = Hosts().input;
    if (input.IsPaneDragActive())
        return false;
    if (input.IsChipGrabbed() && IsVoting())
        return false;
    if (IsToolMode(m_mode)) {
        ToolDrag(dc, x, y);
        return false;
    }
    if (m_mode == DrawMode::Mark || m_mode == DrawMode::Hide) {
        // A sweep gives every tile it crosses the state the first tile received.
        tile* t = m_pWall->TileFromPoint(x, y);
        // Moves inside one tile must not count as new crossings. Leaving all tiles stores null
        // here, and a tile entered again is skipped because its state no longer matches the stored
        // one.
        if (t == m_pDragTile)
            return false;
        m_pDragTile = t;
        if (t && (m_mode == DrawMode::Mark ? t->m_marked : t->m_shown) == m_bDragTileShown)
            OnLButtonDown(dc, x, y);
        return false;
    }
    if (m_mode == DrawMode::Select && m_pDragTile && IsTileAlive(m_pDragTile) && !m_pDragTile->m_locked)
        DragTileMove(dc, x, y);
    return false;
}

void CZephkoraDoc::DragTileMove(QPainter& dc, int x, int y) {
    tile* t = m_pDragTile;
    if (!t || !m_pWall)
        return;
    const CPoint p = ToPage(x, y);
    const int dx = p.x - m_ptDown.x;
    const int dy = p.y - m_ptDown.y;
    // The move stays a click while both distances are under 5 pixels; 3 across and 5 down already
    // starts the drag.
    if (std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold)
        return;
    const int margin = m_mode == DrawMode::ObjectSelect ? kObjectSelectMargin : kPlainMargin;
    const bool voting = IsVoting();

    if (m_bDragPending) {
        // First step: a snapshot of the page with the tile left out (object select) or washed
        // out (the other modes), over which the tile then follows the pointer.
        m_bmpTool = MakeDrawingImage(std::max(1, int(m_rcView.Width())), std::max(1, int(m_rcView.Height())),
                                     m_pWall->PixelRatio());
        m_bmpTool.fill(Qt::black);
        const DrawMode mode = m_mode;
        // The snapshot is drawn with no mode and no selection. The mode must be back before the
        // tile is painted below, because that call is given it, and the tile is then selected
        // again on its own.
        m_mode = DrawMode::None;
        m_bRenderWall = 1;
        CWallSelectionOps(*m_pWall).ClearTileSelection();
        if (!voting)
            DrawPage(dc, m_rcView, m_viewContext);
        {
            QPainter snapshot(&m_bmpTool);
            // The snapshot's origin is the view's top left corner. This is why the view's left and
            // top are subtracted again wherever a part of it is read.
            snapshot.translate(-m_rcView.left, -m_rcView.top);
            if (mode == DrawMode::ObjectSelect) {
                // The tile is hidden only for the length of this drawing, and its real state is
                // put back straight after.
                const BYTE shown = t->m_shown;
                t->m_shown = 0;
                DrawPage(snapshot, m_rcView, m_viewContext);
                t->m_shown = shown;
            } else {
                DrawPage(snapshot, m_rcView, m_viewContext);
                m_pWall->DrawDropHighlight(snapshot, t->m_rect);
            }
        }
        m_mode = mode;
        m_pWall->m_focusTile = nullptr;
        m_pWall->m_modeGrid = 0;
        CWallSelectionOps(*m_pWall).SelectTile(t, false);
        m_ptLastDragOffset = CPoint(0, 0);
    }

    // In a vote only the floating position is recorded; no preview is painted here.
    if (voting) {
        m_ptDrag = CPoint(t->m_rect.left + dx, t->m_rect.top + dy);
        m_bDragPending = 0;
        m_bDragFloating = 1;
        return;
    }

    // Joins the tile's last preview place with its new one, so the same paint erases the old image
    // and draws the new. For a tile from 100 to 200 with a last offset of 10 and a new one of 15,
    // the area runs from 110 to 215, or 108 to 217 with the plain margin.
    CRect before = t->m_rect;
    before.OffsetRect(m_ptLastDragOffset.x, m_ptLastDragOffset.y);
    CRect moved = t->m_rect;
    moved.OffsetRect(dx, dy);
    CRect area;
    area.UnionRect(before, moved);
    area.InflateRect(margin, margin);
    if (!area.IsRectEmpty() && !m_bmpTool.isNull()) {
        QImage piece = MakeDrawingImage(area.Width(), area.Height(), m_pWall->PixelRatio());
        piece.fill(Qt::black);
        {
            QPainter g(&piece);
            // The background replaces the black fill pixel for pixel; normal blending returns
            // before the tile is painted over it.
            g.setCompositionMode(QPainter::CompositionMode_Source);
            DrawImagePart(
                g, QPointF(0, 0), m_bmpTool,
                QRectF(area.left - m_rcView.left, area.top - m_rcView.top, area.Width(), area.Height()));
            g.setCompositionMode(QPainter::CompositionMode_SourceOver);
            g.translate(-area.left, -area.top);
            // The tile's rectangle is moved only while it is painted. Its real place changes in
            // FinishTileDrag, so each move is still measured from the original position.
            const CRect kept = t->m_rect;
            t->m_rect = moved;
            if (t->NeedsBackground())
                t->InvalidateShownSide();
            m_pWall->PaintTile(g, t, 1, m_mode, &m_bmpTool, moved.left - m_rcView.left,
                               moved.top - m_rcView.top);
            if (m_mode == DrawMode::ObjectSelect) {
                if (CSketchArea* layer = t->GetCurrentLayer()) {
                    const CRect layerRect = *layer->GetRect();
                    layer->DrawFrame(&g, moved, true);
                    layer->SetRect(layerRect);
                }
            }
            t->m_rect = kept;
            // A side that shows what lies behind it was just drawn for the preview place, so it is
            // discarded again once the tile is back at its own rectangle.
            if (t->NeedsBackground())
                t->InvalidateShownSide();
        }
        dc.save();
        dc.setCompositionMode(QPainter::CompositionMode_Source);
        dc.drawImage(QPoint(area.left, area.top), piece);
        dc.restore();
    }
    m_ptLastDragOffset = CPoint(dx, dy);
    m_bDragPending = 0;
    m_bDragFloating = 1;
}

// The order of the tests matters: each earlier gesture that claims the release returns, so it
// cannot also select or drop a tile.
void CZephkoraDoc::OnLButtonUp(QPainter& dc, int x, int y) {
    const CPoint p = ToPage(x, y);
    m_bCellFrame = 0;
    if (!m_pWall || !PageHasWidth() || IsInputSuspended())
        return;
    if (m_bDragMoved) {
        // A tile was resized: the release only ends the drag.
        m_bDragMoved = 0;
        m_bDragPending = 0;
        m_bDragFloating = 0;
        return;
    }
    if (RubberBandRelease(dc))
        return;
    if (m_bOverLink) {
        OpenPendingLink();
        return;
    }
    m_nGrabHandle = 0;
    if (IsToolMode(m_mode) && ToolRelease(dc, x, y))
        return;
    if (Hosts().input.DropChipAt(p.x, p.y))
        return;
    if (m_mode == DrawMode::Select && m_pDragTile && IsTileAlive(m_pDragTile) && !m_pDragTile->m_locked) {
        // False stands for a plain click as well as a refused drop, and both go on to ClickSelect.
        if (FinishTileDrag(dc, x, y))
            return;
        ClickSelect(dc);
    }
}

void CZephkoraDoc::ClickSelect(QPainter& dc) {
    tile* t = m_pDragTile;
    CWallSelectionOps selection(*m_pWall);
    // These are read before the selection changes, since they decide how much must be redrawn
    // afterwards.
    const bool several = m_pWall->m_selectedTiles.size() > 1;
    const bool shift = Hosts().input.IsShiftDown();
    const bool wasSelected = m_pWall->IsTileSelected(t);
    PushSelectUndo();
    if (shift) {
        PlayTileSound(kSoundSelect, t);
        selection.SelectTile(t, true);
        RedrawTileNow(dc, t);
    } else if (wasSelected) {
        // Without Shift, a click on a selected tile clears the whole selection, including any
        // other tiles in it.
        selection.ClearTileSelection();
        if (several)
            RedrawNow();
        else
            RedrawTileNow(dc, t);
        PlayTileSound(kSoundSelect, t);
    } else {
        tile* single = m_pWall->GetSingleSelectedTile();
        selection.SelectTile(t, false);
        // Going from several tiles to one changes the look of many, so the page is redrawn.
        // Otherwise only the tile that loses the selection and the one that gains it are painted.
        if (several) {
            RedrawNow();
        } else {
            if (single)
                RedrawTileNow(dc, single);
            RedrawTileNow(dc, t);
        }
        PlayTileSound(t->m_clickSound ? t->m_clickSound : kSoundSelect, t);
    }
    if (!shift)
        ShowTrackPicture(dc, t);
    // Both calls come last because they depend on the finished selection.
    UpdateSearchFromSelection();
    SyncRibbonToSelection();
}

// Works out the target cell, then moves the tile into free cells or swaps it with a matching tile.
// True means that the wall was changed.
bool CZephkoraDoc::FinishTileDrag(QPainter& dc, int x, int y) {
    tile* t = m_pDragTile;
    if (!m_pWall || !PageHasWidth() || !t)
        return false;
    CWall& wall = *m_pWall;
    const int columns = wall.m_columns, rows = wall.m_rows;
    if (columns <= 0 || rows <= 0)
        return false;
    const int width = m_rcWall.Width(), height = m_rcWall.Height();
    int hw = width / columns / 2;
    int hh = height / rows / 2;
    const CPoint p = ToPage(x, y);

    auto refuse = [&] {
        if (m_bDragFloating)
            UpdateStatus(); // paints the page over the preview
        return false;
    };

    int column = 0, row = 0;
    // The value 9 lets the move go ahead; any other handle is refused further down.
    int handle = 9;
    if (m_mode == DrawMode::ObjectSelect) {
        // Dragged by the move grip near the tile's top left: the tile snaps to the nearest cell.
        handle = (wall.IsTileSelected(t) && m_pHandleTile == t) ? m_nTileHandle : 9;
        // The half cell is reduced by a quarter cell for each column the tile spans. With cells
        // 100 wide, a span of 1 gives 50 - 25 = 25 and a span of 2 gives 0.
        hw = hw - (hw / 2) * t->m_columnSpan;
        column = int(int64_t(p.x + hw) * columns / width);
        row = int(int64_t(p.y + hh) * rows / height);
    } else {
        // Whole cells dragged, rounded half a cell away from zero.
        if (p.x < m_ptDown.x)
            hw = -hw;
        if (p.y < m_ptDown.y)
            hh = -hh;
        // With 8 columns over 800 pixels, a drag of 60 gives 110 * 8 / 800 = 1 column, 40 gives 0
        // and -60 gives -1. The 64-bit product cannot overflow for such pixel sizes.
        column = t->m_column + int(int64_t(p.x - m_ptDown.x + hw) * columns / width);
        row = t->m_row + int(int64_t(p.y - m_ptDown.y + hh) * rows / height);
    }
    const int lastColumn = column + t->m_columnSpan - 1;
    const int lastRow = row + t->m_rowSpan - 1;
    // Both the first and the last cell must lie on the wall, so a tile two columns wide cannot be
    // dropped on the last column.
    if (!InGrid(wall, column, row) || !InGrid(wall, lastColumn, lastRow))
        return refuse();
    if (handle != 9 || (column == t->m_column && row == t->m_row))
        return refuse();

    PushWallUndo();
    bool free = true;
    for (int c = column; c <= lastColumn && free; ++c)
        for (int r = row; r <= lastRow && free; ++r) {
            // Cells covered by the dragged tile itself count as free, so a wide tile can shift by
            // one cell across its own old place.
            const tile* there = wall.GetTileAt(c, r);
            free = !there || there == t;
        }
    CWallSelectionOps selection(wall);
    if (free) {
        selection.SelectTile(t, false);
        t->m_column = column;
        t->m_row = row;
        PlayTileSound(kSoundSelect, t);
        UpdateStatus();
        SetModifiedFlag();
        SyncMarginSlider();
        return true;
    }
    // Only the tile at the target's top left cell is considered for a swap. Equal spans ensure
    // that each fits exactly where the other was, and a locked tile stays put.
    tile* other = wall.GetTileAt(column, row);
    if (other && other != t && other->m_columnSpan == t->m_columnSpan && other->m_rowSpan == t->m_rowSpan &&
        !other->m_locked) {
        selection.SelectTile(t, false);
        wall.SwapTilePositions(t, other);
        t->Invalidate();
        other->Invalidate();
        PlayTileSound(kSoundSelect, t);
        UpdateStatus();
        SetModifiedFlag();
        return true;
    }
    return refuse();
}

// A click on the tile with code 301 copies its cover picture to the tile with code 302; without
// such a pair nothing happens.
void CZephkoraDoc::ShowTrackPicture(QPainter& dc, tile* t) {
    if (!t || !m_pWall || t->m_code != 301)
        return;
    tile* target = m_pWall->FindTileByCode(302);
    if (!target)
        return;
    // Qt stacks override cursors, so every path from here must reach the restore below.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    target->m_coverPicture.CopyFrom(t->m_coverPicture);
    target->Invalidate();
    RedrawTileNow(dc, target);
    QGuiApplication::restoreOverrideCursor();
}

void CZephkoraDoc::UpdateSearchFromSelection() {
    if (!m_pWall)
        return;
    CDocInputHost& input = Hosts().input;
    tile* single = m_pWall->GetSingleSelectedTile();
    if (single) {
        QString text = single->m_marked ? single->m_markedText : single->m_faceText;
        // Longer texts are cut to 25 characters and then back to the last space, so that no word
        // is broken. If those 25 characters contain no space, the search text becomes empty.
        if (text.size() > kSearchTextLength) {
            text.truncate(kSearchTextLength);
            const qsizetype space = text.lastIndexOf(u' ');
            text = space >= 0 ? text.left(space) : QString();
        }
        input.SetBankSearchText(text);
    }
    // Runs even when no single tile is selected, and then passes null.
    if (input.IsJoypadTextGameCurrent())
        input.ShowTextAnswers(single);
}

void CZephkoraDoc::OpenPendingLink() {
    CDocInputHost& input = Hosts().input;
    if (!input.ConfirmOpenLink(GetText(136) + QStringLiteral("\r\n\r\n") + m_strLink))
        return;
    // Only web and mail addresses and plain local files that cannot be run leave the program.
    const QUrl url = CheckedLinkUrl(m_strLink);
    if (url.isValid())
        input.OpenUrl(url);
}

// --- right button and plain moves ---

void CZephkoraDoc::OnRButtonDown(QPainter& dc, int x, int y) {
    Q_UNUSED(dc);
    if (m_pWall && PageHasWidth() && !IsInputSuspended())
        Hosts().input.OnRightButtonDown(x, y);
}

void CZephkoraDoc::OnRButtonUp(QPainter& dc, int x, int y) {
    if (!m_pWall || !PageHasWidth() || IsInputSuspended())
        return;
    CDocInputHost& input = Hosts().input;
    // The host may claim the release first. During a vote the rest is skipped either way, so no
    // menu opens.
    if (input.OnRightButtonUp(x, y) || IsVoting())
        return;
    if (input.IsPaneDragActive()) {
        input.EndPaneDrag();
        OnSetCursor(x, y);
        return;
    }
    input.ClosePopupMenu();
    const bool shift = input.IsShiftDown();
    if (IsToolMode(m_mode) && ToolRightRelease(dc, x, y))
        return;
    tile* t = m_pWall->TileFromPoint(x, y);
    if (t) {
        m_mode = DrawMode::ObjectSelect;
        Hosts().document.UpdateMouseHook();
        m_pWall->m_modeGrid = 0;
        m_pWall->m_focusTile = nullptr;
        // A tile that is already selected keeps the whole selection, so several tiles stay
        // selected while the menu is open. Any other tile replaces the selection, or joins it with
        // Shift.
        if (!m_pWall->IsTileSelected(t))
            CWallSelectionOps(*m_pWall).SelectTile(t, shift);
        SyncRibbonToSelection();
        ClearDrawingSelection();
        RedrawNow();
        input.ShowTileMenu(*this, ToScreen(x, y));
        return;
    }
    input.ShowBackgroundMenu(*this, ToScreen(x, y));
}

bool CZephkoraDoc::OnMouseMoveRight(QPainter& dc, int x, int y) {
    Q_UNUSED(dc);
    Q_UNUSED(x);
    Q_UNUSED(y);
    return false;
}

void CZephkoraDoc::OnMouseHover(QPainter& dc, int x, int y) {
    Hosts().input.OnChipHover(x, y);
    // A plain hover drops a pending drag and a held handle, so neither carries over into later
    // moves.
    m_bDragPending = 0;
    m_nGrabHandle = 0;
    if (IsDrawingTool(m_mode))
        ToolHover(dc, x, y);
}
