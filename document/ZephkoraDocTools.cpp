// Mouse input of the drawing tools: pen, highlighter and shape strokes into the layer under the
// press, the eraser, text tiles dragged out over free cells, the camera's rubber band, and object
// select with its handles on drawing objects and on the selected tile.

#include "document/DocHost.h"
#include "document/DocInputHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/View.h"
#include "services/AppServices.h"
#include "wall/PixelRatio.h"
#include "wall/SketchArea.h"
#include "wall/SketchEdit.h"
#include "wall/SketchHost.h"
#include "wall/SketchImage.h"
#include "wall/Wall.h"
#include "wall/WallDrawing.h"
#include "wall/WallSelection.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

namespace {

// The distance, counted separately on each axis, below which DragTileResize ignores a move. A
// pointer 4 across and 4 down from the press does nothing; 5 on either axis starts the resize.
constexpr int kDragThreshold = 5;
constexpr int kCameraSound = 21;

// The tile's resize-handle code for a rectangle handle code under the press.
BYTE TileHandleFromRectHandle(BYTE code) {
    // The numbers are a contract with the drag code: 1 to 4 are edges, 5 to 8 corners and 9 the
    // move. ToolDrag sends 1 to 8 to DragTileResize, which works out the moving edges from them,
    // and 9 to DragTileMove; 0 means no handle was hit. Renumbering here means changing both
    // places.
    switch (code) {
    case HandleTop:
        return 1;
    case HandleBottom:
        return 2;
    case HandleLeft:
        return 3;
    case HandleRight:
        return 4;
    case HandleTopLeft:
        return 5;
    case HandleTopRight:
        return 6;
    case HandleBottomLeft:
        return 7;
    case HandleBottomRight:
        return 8;
    case HandleMove:
        return 9;
    default:
        return 0; // tiles do not rotate
    }
}

// Tests the half-open block from left to left + width and top to top + height. A tile being
// resized passes itself as self, because its new block usually overlaps its old cells. The grid's
// bounds are not tested here; both callers check them first.
bool CellsFree(const CWall& wall, int left, int top, int width, int height, const tile* self = nullptr) {
    for (int c = left; c < left + width; ++c)
        for (int r = top; r < top + height; ++r) {
            const tile* there = wall.GetTileAt(c, r);
            if (there && there != self)
                return false;
        }
    return true;
}

// Where the screen cannot be copied (a session that keeps other programs' pixels to itself), the
// camera takes what this program shows: its own window renders itself.
QImage GrabOwnWindow(CView* view, const CRect& screenRect) {
    QWidget* window = view ? view->window() : nullptr;
    if (!window)
        return QImage();
    // The rectangle comes in screen coordinates, but QWidget::grab expects the widget's own, so
    // the corner is mapped; the size stays as it is.
    const QPoint topLeft = window->mapFromGlobal(QPoint(screenRect.left, screenRect.top));
    const QPixmap shot = window->grab(QRect(topLeft, QSize(screenRect.Width(), screenRect.Height())));
    if (shot.isNull())
        return QImage();
    // Written after the null check, so a failed grab does not claim that a picture was taken this
    // way.
    CAppServices::Instance().WriteLogOnce(
        QStringLiteral("Camera: the screen cannot be copied in this session; pictures are "
                       "taken from the program's own window"));
    return shot.toImage();
}

} // namespace

// --- press ---

void CZephkoraDoc::ToolPress(QPainter& dc, int x, int y, tile* t) {
    // The wall is used without a test, so a page must exist before a press is passed on; ToolDrag,
    // ToolRelease and ToolHover rely on the same.
    CWall& wall = *m_pWall;
    CDocInputHost& input = Hosts().input;
    CWallSelectionOps tiles(wall);
    CWallDrawingOps drawing(wall);
    switch (m_mode) {
    case DrawMode::Text:
        if (t) {
            // Clicking a tile with the text tool goes on to edit it.
            tiles.SelectTile(t, false);
            // Leaving text mode here keeps the coming release out of ToolRelease's text branch,
            // which would try to add a tile. A press on free cells stays in text mode: ToolDrag
            // then previews the block and ToolRelease creates it.
            m_mode = DrawMode::ObjectSelect;
            Hosts().document.UpdateMouseHook();
            wall.m_focusTile = nullptr;
            wall.m_modeGrid = 0;
            UpdateStatus();
        }
        return;
    case DrawMode::Eraser: {
        tile* owner = nullptr;
        CRect rect;
        CSketchArea* layer = LayerAt(x, y, &owner, &rect);
        if (!layer)
            return;
        // The record must be taken before the first erase. The moves that follow in ToolDrag call
        // EraseAt with false and push no record of their own.
        PushSketchUndo(layer);
        layer->EraseAt(x, y, rect, true);
        RepaintTileOrPage(dc, owner);
        SetModifiedFlag();
        return;
    }
    case DrawMode::Camera:
        // The press just arms the rubber band. ToolDrag draws it while m_bSnapshot is set, and
        // RubberBandRelease takes the picture and clears the flag.
        m_bSnapshot = 1;
        m_rcSnapshot.SetRectEmpty();
        return;
    case DrawMode::ObjectSelect: {
        tile* single = wall.GetSingleSelectedTile();
        // The selected tile's handles are tried before the drawing objects, so a handle lying over
        // a drawing still grabs the tile. On a hit the return skips the selection code below, and
        // the tile stays selected for the drag.
        if (single && m_pEditLayer) {
            m_nTileHandle = TileHandleFromRectHandle(HitTestRectHandle(single->m_rect, x, y));
            m_pHandleTile = single;
            if (m_nTileHandle != 0) {
                m_bDragPending = 1;
                m_bDragFloating = 0;
                m_pDragTile = single;
                return;
            }
        }
        m_pEditLayer = LayerAt(x, y);
        CSketchObject* hit = nullptr;
        CSketchObject* selected =
            wall.m_selectedObjects.size() == 1 ? wall.m_selectedObjects.first() : nullptr;
        // The handles of a single selected object are tested before the layer's objects, so that
        // pressing a handle keeps hold of that object even if HitTest would find another one, or
        // none, at this point.
        if (selected && selected->m_area == m_pEditLayer) {
            m_nGrabHandle = selected->HitTestHandles(x, y, true);
            if (m_nGrabHandle != 0)
                hit = selected;
        }
        if (!hit && m_pEditLayer) {
            // HitTest works in coordinates relative to the layer's corner, while the handle tests
            // take the point unchanged.
            const CRect* r = m_pEditLayer->GetRect();
            hit = m_pEditLayer->HitTest(x - r->left, y - r->top);
        }
        // The value found above only decided which object was hit. It is cleared so that a press
        // on empty ground leaves nothing grabbed for ToolDrag; when an object was hit, it is
        // determined again below for the whole selection.
        m_nGrabHandle = 0;
        const bool shift = input.IsShiftDown();
        if (!hit) {
            // The old selection has to be recorded before the calls below replace or clear it.
            PushSelectUndo();
            wall.InvalidateTiles();
            drawing.ClearSketchSelection();
            if (t)
                tiles.SelectTile(t, shift);
            else
                tiles.ClearTileSelection();
            m_bSnapshot = 1;
            m_rcSnapshot.SetRectEmpty();
            input.ShowTileMiniToolBar(*this);
            RedrawNow();
            // Comes after RedrawNow, because the frame is painted directly over the finished page
            // and a later redraw would cover it.
            PaintSelectedTileFrame(dc);
        } else {
            if (!wall.m_selectedTiles.isEmpty())
                tiles.ClearTileSelection();
            // Pressing an object that is already selected leaves the selection alone, so several
            // selected objects can be dragged together.
            if (!drawing.IsSketchObjectSelected(hit)) {
                drawing.SelectSketchObject(hit, shift);
                input.SyncStyleFromSelection(*this);
                input.ShowObjectMiniToolBar(*this, ToScreen(x, y));
                RedrawNow();
            }
            // The undo record waits for the first move: ToolDrag pushes it when it finds this
            // flag, so a plain click adds no record.
            m_bDragUndoPending = 1;
            m_nGrabHandle = drawing.HitTestSelectionHandles(x, y);
            for (CSketchObject* obj : wall.m_selectedObjects)
                obj->BeginDrag(x, y);
            m_pDragTile = t;
        }
        UpdateSearchFromSelection();
        return;
    }
    case DrawMode::Pen:
    case DrawMode::Highlighter:
    case DrawMode::Shape: {
        CSketchHost::Instance().ClearSketchContext();
        tile* owner = nullptr;
        CRect rect;
        CSketchArea* layer = LayerAt(x, y, &owner, &rect);
        // Stored even when null: ToolDrag and ToolRelease test it, so a press outside the layers
        // starts no stroke and the moves after it are ignored.
        m_pEditLayer = layer;
        if (!layer)
            return;
        // Recorded before BeginStroke, so that undo returns to the state without the new stroke.
        PushSketchListUndo(layer);
        layer->BeginStroke(nullptr, x, y, rect, m_mode);
        // Shared, not copied: a page drawing during the stroke leaves this picture alone. The
        // scratch buffer is made when the first move needs it.
        m_bmpStrokeClean = wall.m_wallBuffer;
        SetModifiedFlag();
        return;
    }
    default:
        return;
    }
}

void CZephkoraDoc::PaintSelectedTileFrame(QPainter& dc) {
    // The selected tile's frame with its handles; drawing it also records where the handles are.
    if (m_mode != DrawMode::ObjectSelect || !m_pWall)
        return;
    tile* single = m_pWall->GetSingleSelectedTile();
    if (!single)
        return;
    if (CSketchArea* layer = single->GetCurrentLayer()) {
        // Copied by value because GetRect returns a pointer into the layer. DrawFrame is given the
        // tile's rectangle, and the layer's own is put back afterwards since hit tests and strokes
        // measure from it.
        const CRect kept = *layer->GetRect();
        layer->DrawFrame(&dc, single->m_rect, true);
        layer->SetRect(kept);
    }
}

// --- drag ---

bool CZephkoraDoc::ToolDrag(QPainter& dc, int x, int y) {
    CWall& wall = *m_pWall;
    if (m_mode == DrawMode::Text) {
        TextToolPreview(dc, x, y);
        return false;
    }
    if ((m_mode == DrawMode::ObjectSelect || m_mode == DrawMode::Camera) && m_bSnapshot) {
        // m_ptDown is relative to the page, x and y are not, so the page's corner is added. With
        // the page at 10, 20 and a press at 300, 200, the start is 310, 220; a pointer at 250, 260
        // gives the band 250, 220 to 310, 260, its corners already in order.
        const int px = m_ptDown.x + m_rcWall.left, py = m_ptDown.y + m_rcWall.top;
        DrawRubberBand(dc, std::min(px, x), std::min(py, y), std::max(px, x), std::max(py, y));
        return false;
    }
    // A press on a drawing object also stores the tile under it in m_pDragTile, but it clears the
    // tile selection. GetSingleSelectedTile is then null and the move goes on to the object branch
    // below.
    if (m_mode == DrawMode::ObjectSelect && m_pDragTile && wall.GetSingleSelectedTile()) {
        if (m_pHandleTile == m_pDragTile && m_nTileHandle == 9)
            DragTileMove(dc, x, y);
        else if (m_pHandleTile == m_pDragTile && m_nTileHandle >= 1 && m_nTileHandle <= 8)
            DragTileResize(dc, x, y);
        return false;
    }
    if (m_mode == DrawMode::ObjectSelect && m_nGrabHandle && m_pEditLayer) {
        // Must come before MouseEditSelection, which alters the objects the record is meant to
        // preserve.
        if (m_bDragUndoPending)
            PushSketchObjectsUndo();
        const bool changed = CWallDrawingOps(wall).MouseEditSelection(m_nGrabHandle, x, y) != 0;
        if (changed) {
            for (CSketchObject* obj : wall.m_selectedObjects)
                if (tile* owner = OwnerOfLayer(obj->m_area))
                    owner->Invalidate();
            RepaintTileOrPage(dc, IsTileAlive(m_pDragTile) ? m_pDragTile : nullptr);
        } else if (m_bDragUndoPending) {
            DropNewestUndo(); // nothing moved: no record
        }
        m_bDragUndoPending = 0;
        return false;
    }
    if (m_mode == DrawMode::Eraser) {
        // The layer is looked up again at every move, so one drag can erase on the page and on
        // several tiles in turn.
        tile* owner = nullptr;
        CRect rect;
        if (CSketchArea* layer = LayerAt(x, y, &owner, &rect)) {
            layer->EraseAt(x, y, rect, false);
            RepaintTileOrPage(dc, owner);
        }
        return false;
    }
    if ((m_mode == DrawMode::Pen || m_mode == DrawMode::Highlighter || m_mode == DrawMode::Shape) &&
        m_pEditLayer) {
        tile* owner = nullptr;
        CRect rect;
        CSketchArea* layer = LayerAt(x, y, &owner, &rect);
        if (layer == m_pEditLayer) {
            layer->ContinueStroke(x - rect.left, y - rect.top, m_mode);
            if (!owner) {
                // The page buffer does not hold the new ink yet, so it is marked for rendering.
                // Freehand ink is meanwhile shown by drawing its tail straight to the screen; a
                // shape changes as a whole and needs the full redraw.
                m_bRenderWall = 1;
                if (m_mode != DrawMode::Shape && !wall.m_wallBuffer.isNull())
                    DrawStrokeTail(dc, layer);
                else
                    RedrawNow();
            } else if (CanDrawTailOnTile(owner, layer)) {
                // The tile's render is made again at the next page drawing, with the stroke so far.
                owner->Invalidate();
                DrawStrokeTail(dc, layer);
            } else if (QRect shown; m_mode != DrawMode::Shape && PageHasWidth() &&
                                    wall.RedrawTilePart(dc, owner, layer->StrokeTailBox(), m_mode, &shown)) {
                // A freehand stroke changes only around its newest points (a shape changes whole):
                // the tile is drawn again there, its text over highlighter ink.
                m_rcMoveDrawn = CRect(shown.left(), shown.top(), shown.left() + shown.width(),
                                      shown.top() + shown.height());
            } else {
                // The tile is drawn again in its place, and nothing else.
                RepaintTileOrPage(dc, owner);
                m_rcMoveDrawn = owner->m_rect;
            }
        } else {
            // The pointer left the layer: the stroke ends where it left.
            CSketchArea* edited = m_pEditLayer;
            edited->EndStroke(m_mode);
            m_bmpStrokeClean = QImage(); // let go first: the page is drawn again without a copy
            RepaintTileOrPage(dc, OwnerOfLayer(edited));
            // With no edit layer left, further moves and the release skip their stroke branches.
            // Coming back onto the layer does not resume the stroke; that takes a new press.
            m_pEditLayer = nullptr;
        }
    }
    return false;
}

void CZephkoraDoc::DrawStrokeTail(QPainter& dc, CSketchArea* layer) {
    const QImage& page = m_pWall->m_wallBuffer;
    // After a new layout the page drawn last is what the stroke continues over.
    if (m_bmpStrokeClean.size() != page.size() ||
        m_bmpStrokeClean.devicePixelRatio() != page.devicePixelRatio())
        m_bmpStrokeClean = page;
    // This one is a real copy because the tail is composed in it, while the clean picture can
    // share the page's pixels. It is made again only when size or pixel ratio differ, which spares
    // a full-page copy at every move.
    if (m_bmpTool.size() != page.size() || m_bmpTool.devicePixelRatio() != page.devicePixelRatio())
        m_bmpTool = page.copy();
    const QRect box = layer->DrawStrokeTail(&dc, m_bmpStrokeClean, m_bmpTool);
    // The right and bottom edges are computed from the width and height because QRect::right() is
    // one less: a box at 10 with width 5 ends at 15 here, not 14.
    if (!box.isEmpty())
        m_rcMoveDrawn = CRect(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
}

bool CZephkoraDoc::CanDrawTailOnTile(const tile* t, const CSketchArea* layer) const {
    // The tail shows exactly what the tile's render would when the pen's ink is the last thing on
    // the tile (highlighter ink lies under its text, a link symbol over the ink), the layer is
    // drawn at the tile's size and the tile's render is copied pixel for pixel onto the page.
    const CRect* drawn = layer->GetRect();
    return m_mode == DrawMode::Pen && t->m_shown && !t->HasLink() && m_pWall->PixelRatio() == 1.0 &&
           drawn->Width() == t->m_rect.Width() && drawn->Height() == t->m_rect.Height() &&
           !m_pWall->m_wallBuffer.isNull();
}

// Resizes the tile live: each accepted move writes the new cells into the tile at once, so there
// is no separate preview to commit. The handle code picks the moving edges, the pointer is snapped
// to a grid line, and the block is taken if it lies on the grid and its cells are free. Nothing is
// painted here.
void CZephkoraDoc::DragTileResize(QPainter& dc, int x, int y) {
    Q_UNUSED(dc);
    tile* t = m_pDragTile;
    if (!t || !m_pWall)
        return;
    CWall& wall = *m_pWall;
    const int width = m_rcWall.Width(), height = m_rcWall.Height();
    const int columns = wall.m_columns, rows = wall.m_rows;
    if (width <= 0 || height <= 0 || columns <= 0 || rows <= 0)
        return;
    CPoint p = ToPage(x, y);
    // Keeps the pointer on the page, so dragging past the border still gives the outermost grid
    // line.
    p.x = std::clamp(int(p.x), 0, width - 1);
    p.y = std::clamp(int(p.y), 0, height - 1);
    if (std::abs(p.x - m_ptDown.x) < kDragThreshold && std::abs(p.y - m_ptDown.y) < kDragThreshold)
        return;
    m_bDragMoved = 1;
    // Cleared for this move and set again at the end if the tile really changed its cells.
    m_bDragPending = 0;
    m_bDragFloating = 1;

    // The grid line nearest the pointer.
    const int hw = width / columns / 2, hh = height / rows / 2;
    // Adding half a cell before the division rounds to the nearest line. With width 800 and 8
    // columns hw is 50: x 149 gives 199 * 8 / 800 = 1, x 150 gives 2, and x 799 gives 8, the right
    // border. The 64-bit product cannot overflow.
    const int c = int(int64_t(p.x + hw) * columns / width);
    const int r = int(int64_t(p.y + hh) * rows / height);
    // c1 and r1 are the grid lines behind the last cell, so spans are plain differences and an
    // edge can be compared directly with c or r.
    int c0 = t->m_column, c1 = t->m_column + t->m_columnSpan;
    int r0 = t->m_row, r1 = t->m_row + t->m_rowSpan;
    const BYTE code = m_nTileHandle;
    const bool top = code == 1 || code == 5 || code == 6;
    const bool bottom = code == 2 || code == 7 || code == 8;
    const bool left = code == 3 || code == 5 || code == 7;
    const bool right = code == 4 || code == 6 || code == 8;
    // A corner moves only when both of its edges can; a tile never shrinks below one cell.
    const bool cornerMoves =
        (code < 5) || ((!left || c < c1) && (!right || c > c0) && (!top || r < r1) && (!bottom || r > r0));
    if (!cornerMoves)
        return;
    if (top && r < r1)
        r0 = r;
    if (bottom && r > r0)
        r1 = r;
    if (left && c < c1)
        c0 = c;
    if (right && c > c0)
        c1 = c;
    // Has to precede CellsFree, which would otherwise ask for cells outside the grid.
    if (c0 < 0 || r0 < 0 || c1 > columns || r1 > rows)
        return;
    if (!CellsFree(wall, c0, r0, c1 - c0, r1 - r0, t))
        return;
    // Moves within the same grid lines end here, so they neither render the tile again nor mark
    // the activity as changed.
    if (c0 == t->m_column && r0 == t->m_row && c1 - c0 == t->m_columnSpan && r1 - r0 == t->m_rowSpan)
        return;
    // A resize writes no undo record.
    t->m_column = c0;
    t->m_row = r0;
    t->m_columnSpan = c1 - c0;
    t->m_rowSpan = r1 - r0;
    t->Invalidate();
    UpdateStatus();
    m_bDragPending = 1;
    SetModifiedFlag();
}

void CZephkoraDoc::DrawRubberBand(QPainter& dc, int left, int top, int right, int bottom) {
    m_bSnapshot = 1;
    // The union of the previous band and the new one, so that copying the page over it also wipes
    // the old outline. Shrinking from 100, 100 to 200, 200 down to 180, 150 still restores
    // everything as far as 200, 200.
    CRect area(std::min(int(m_rcSnapshot.left), left), std::min(int(m_rcSnapshot.top), top),
               std::max(int(m_rcSnapshot.right), right), std::max(int(m_rcSnapshot.bottom), bottom));
    // Stored after the union is built, which needs the old value. The next move and
    // RubberBandRelease read it from here.
    m_rcSnapshot = CRect(left, top, right, bottom);
    if (!m_pWall || m_pWall->m_wallBuffer.isNull() || area.IsRectEmpty())
        return;
    const CPoint origin = m_pWall->BufferOrigin();
    // One pixel larger than the area because a one-pixel pen draws a rectangle's right and bottom
    // lines just past the QRect, here at right and bottom themselves.
    QImage piece = MakeDrawingImage(area.Width() + 1, area.Height() + 1, m_pWall->PixelRatio());
    piece.fill(Qt::black);
    QPainter g(&piece);
    g.setCompositionMode(QPainter::CompositionMode_Source);
    DrawImagePart(g, QPointF(0, 0), m_pWall->m_wallBuffer,
                  QRectF(area.left - origin.x, area.top - origin.y, area.Width() + 1, area.Height() + 1));
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Lets the outline be drawn in the band's own coordinates although the piece starts at the
    // area's corner.
    g.translate(-area.left, -area.top);
    g.setPen(QPen(Qt::black, 1, Qt::DotLine));
    g.setBrush(Qt::NoBrush);
    if (right - left > 2 && bottom - top > 2)
        g.drawRect(QRect(QPoint(left + 1, top + 1), QPoint(right - 1, bottom - 1)));
    g.end();
    dc.save();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(QPoint(area.left, area.top), piece);
    dc.restore();
}

// --- the text tool's block of cells ---

bool CZephkoraDoc::TextToolBlock(int x, int y, CRect& cells) const {
    const CWall& wall = *m_pWall;
    const int width = m_rcWall.Width(), height = m_rcWall.Height();
    const int columns = wall.m_columns, rows = wall.m_rows;
    if (width <= 0 || height <= 0 || columns <= 0 || rows <= 0)
        return false;
    const int hw = width / columns / 2, hh = height / rows / 2;
    const CPoint p = ToPage(x, y);
    // Grid lines nearest the press and the pointer.
    const int cp = int(int64_t(m_ptDown.x + hw) * columns / width);
    const int rp = int(int64_t(m_ptDown.y + hh) * rows / height);
    const int cq = int(int64_t(p.x + hw) * columns / width);
    const int rq = int(int64_t(p.y + hh) * rows / height);
    const int left = std::min(cp, cq), top = std::min(rp, rq);
    const int w = std::max(std::abs(cp - cq), 1), h = std::max(std::abs(rp - rq), 1);
    cells = CRect(left, top, left + w, top + h);
    return left >= 0 && top >= 0 && left + w <= columns && top + h <= rows &&
           CellsFree(wall, left, top, w, h);
}

void CZephkoraDoc::TextToolPreview(QPainter& dc, int x, int y) {
    CRect cells;
    if (!TextToolBlock(x, y, cells) || m_pWall->m_wallBuffer.isNull())
        return;
    CWall& wall = *m_pWall;
    // A tile that only shows where the new one would lie; the wall does not change.
    tile preview(cells.left, cells.top, cells.Width(), cells.Height());
    // The preview tile is not in the wall's list, so it has to get its colours, shades and pixel
    // rectangle here before PaintTile can draw it.
    preview.ApplyScheme(wall.m_scheme);
    preview.UpdateShades();
    preview.Layout(m_rcWall, wall.m_columns, wall.m_rows);
    // A full copy for every move: the buffer stays without the preview, and drawing the whole copy
    // removes the previous preview from the screen.
    QImage copy = wall.m_wallBuffer.copy();
    const CPoint origin = wall.BufferOrigin();
    {
        // The inner block ends this painter before the image it paints on is drawn to the screen.
        QPainter g(&copy);
        g.translate(-origin.x, -origin.y);
        wall.PaintTile(g, &preview, 1, m_mode);
    }
    dc.save();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.drawImage(QPoint(origin.x, origin.y), copy);
    dc.restore();
}

// --- release ---

bool CZephkoraDoc::RubberBandRelease(QPainter& dc) {
    Q_UNUSED(dc);
    if (!m_bSnapshot)
        return false;
    CWall& wall = *m_pWall;
    CRect band = m_rcSnapshot;
    band.NormalizeRect();
    if (m_mode == DrawMode::Camera) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The capture works on the screen, so both the band and the page rectangle are converted
        // from view coordinates. GrabOwnWindow is handed over as a callback and receives a screen
        // rectangle as well.
        const CPoint a = ToScreen(band.left, band.top), b = ToScreen(band.right, band.bottom);
        const CPoint c = ToScreen(m_rcWall.left, m_rcWall.top), d = ToScreen(m_rcWall.right, m_rcWall.bottom);
        CSketchImage* picture = CWallDrawingOps(wall).CaptureCameraPicture(
            CRect(a.x, a.y, b.x, b.y), CRect(c.x, c.y, d.x, d.y),
            [this](const CRect& r) { return GrabOwnWindow(GetFirstView(), r); });
        QGuiApplication::restoreOverrideCursor();
        // Without a picture the mode stays Camera and the selection is untouched, so another band
        // can be drawn straight away.
        if (picture) {
            PlayTileSound(kCameraSound, nullptr);
            CWallSelectionOps(wall).ClearTileSelection();
            // The picture becomes the whole selection, and object select is switched on so that it
            // can be moved or resized at once.
            wall.m_selectedObjects = {picture};
            m_mode = DrawMode::ObjectSelect;
            Hosts().document.UpdateMouseHook();
            wall.m_modeGrid = 0;
            // The new picture is part of the activity now.
            SetModifiedFlag();
        }
    } else if (m_mode == DrawMode::ObjectSelect) {
        CWallDrawingOps(wall).SelectInRect(band);
        SyncRibbonToSelection();
    }
    // Disarms the band for both tools. The full redraw afterwards removes its outline, which was
    // drawn on the screen and not in the page buffer.
    m_rcSnapshot.SetRectEmpty();
    m_bSnapshot = 0;
    m_bRenderWall = 1;
    RedrawNow();
    return true;
}

bool CZephkoraDoc::ToolRelease(QPainter& dc, int x, int y) {
    CWall& wall = *m_pWall;
    if (m_mode == DrawMode::ObjectSelect) {
        if (m_pDragTile && IsTileAlive(m_pDragTile) && wall.GetSingleSelectedTile() &&
            FinishTileDrag(dc, x, y))
            return true;
        return false;
    }
    if (m_mode == DrawMode::Text) {
        const CPoint p = ToPage(x, y);
        const int dx = p.x - m_ptDown.x, dy = p.y - m_ptDown.y;
        // Compares squared distances: up to 4 pixels counts as a click and adds no tile. A move of
        // 4, 0 gives 16 and stops here; 3, 3 gives 18 and goes on.
        if (dx * dx + dy * dy <= 16)
            return true;
        CRect cells;
        if (TextToolBlock(x, y, cells)) {
            // Taken before AddTile, so that undo brings back the list without the new tile.
            PushTileListUndo();
            // Also remembered for the shape commands: OnNewTileShape acts on this tile, even when
            // another one is selected by then. It is null if no tile was added.
            m_pNewTile = wall.AddTile(cells.left, cells.top, cells.Width(), cells.Height());
            if (m_pNewTile) {
                CDocInputHost& input = Hosts().input;
                m_pNewTile->m_shape = BYTE(input.GetTextStyleSelection());
                m_pNewTile->UpdateShades();
                SyncMarginSlider();
                // The new tile is part of the activity now.
                SetModifiedFlag();
                input.ShowNewTileMiniToolBar(*this, ToScreen(x - 50, y + 15));
            }
        }
        UpdateStatus();
        return true;
    }
    if ((m_mode == DrawMode::Pen || m_mode == DrawMode::Highlighter || m_mode == DrawMode::Shape) &&
        m_pEditLayer) {
        // The stroke is finished before the repaint, so the tile or page is drawn with its final
        // form. A stroke that already ended by leaving its layer has no edit layer and does not
        // get here.
        m_pEditLayer->EndStroke(m_mode);
        tile* owner = OwnerOfLayer(m_pEditLayer);
        m_bmpStrokeClean = QImage(); // let go first: the page is drawn again without a copy
        RepaintTileOrPage(dc, owner);
        m_pEditLayer = nullptr;
        return true;
    }
    return false;
}

bool CZephkoraDoc::ToolRightRelease(QPainter& dc, int x, int y) {
    tile* owner = nullptr;
    CRect rect;
    CSketchArea* layer = LayerAt(x, y, &owner, &rect);
    if (!layer)
        return false;
    CSketchObject* obj = layer->HitTest(x - rect.left, y - rect.top);
    if (!obj)
        return false;
    CWall& wall = *m_pWall;
    CDocInputHost& input = Hosts().input;
    CWallDrawingOps drawing(wall);
    // A right click on an object that is already selected keeps a multiple selection, so the menu
    // opens for the whole of it.
    if (!drawing.IsSketchObjectSelected(obj))
        drawing.SelectSketchObject(obj, input.IsShiftDown());
    // The menu works on selected objects, so whichever tool was active gives way to object select.
    m_mode = DrawMode::ObjectSelect;
    Hosts().document.UpdateMouseHook();
    wall.m_focusTile = nullptr;
    wall.m_modeGrid = 0;
    input.SyncStyleFromSelection(*this);
    RepaintTileOrPage(dc, owner);
    input.ShowObjectMenu(*this, obj, ToScreen(x, y));
    return true;
}

void CZephkoraDoc::OnDoubleClick(QPainter& dc, int x, int y) {
    Q_UNUSED(dc);
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (!m_pWall || !PageHasWidth() || IsInputSuspended() || m_mode != DrawMode::ObjectSelect)
        return;
    if (m_pWall->m_selectedObjects.size() != 1)
        return;
    CSketchObject* obj = m_pWall->m_selectedObjects.first();
    // Switches the same flag as OnObjectEdit, so the menu's check mark follows a double click too.
    obj->m_handles = obj->m_handles ? 0 : 1;
    // An object on a tile is part of that tile's render, so the tile must be made stale as well as
    // the page; an object on the page has no owner.
    if (tile* owner = OwnerOfLayer(obj->m_area))
        owner->Invalidate();
    m_bRenderWall = 1;
    RedrawNow();
}

void CZephkoraDoc::ToolHover(QPainter& dc, int x, int y) {
    CWall& wall = *m_pWall;
    tile* t = wall.TileFromPoint(x, y);
    if (t == wall.m_focusTile)
        return;
    if (tile* old = wall.m_focusTile) {
        // Cleared before the redraw, or the old tile would still count as the focused one while it
        // is drawn. The pointer may outlive its tile, hence the IsTileAlive test before it is
        // used.
        wall.m_focusTile = nullptr;
        if (IsTileAlive(old))
            RedrawTileNow(dc, old); // removes its outline
    }
    wall.m_focusTile = t;
    if (t)
        wall.DrawFocusFrame(dc);
}
