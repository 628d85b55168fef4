// The interaction modes of the activity document: the eleven mode commands with their update
// handlers, the cursor the view shows for the pointer, and the small steps the modes share
// (leaving the tile selection for a drawing tool, clearing the drawing selection).

#include "document/DocHost.h"
#include "document/DocInputHost.h"
#include "document/Session.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/View.h"
#include "services/AppServices.h"
#include "services/CommandIds.h"
#include "services/Log.h"
#include "wall/SketchArea.h"
#include "wall/SketchEdit.h"
#include "wall/Wall.h"
#include "wall/WallDrawing.h"
#include "wall/WallSelection.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Hook cursor numbers of the desktop overlay.
constexpr int kHookText = 0;
constexpr int kHookTiles = 1;
constexpr int kHookDrawing = 2;
constexpr int kHookEraser = 3;
constexpr int kHookEraserHit = 4;

// A 32 x 32 cursor drawn by a function, with its hot spot.
template <typename Paint> QCursor DrawnCursor(int hotX, int hotY, Paint paint) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    {
        QPainter g(&pixmap);
        g.setRenderHint(QPainter::Antialiasing, true);
        paint(g);
    }
    return QCursor(pixmap, hotX, hotY);
}

void Arrow(QPainter& g) {
    const QPolygon arrow{QPoint(1, 1),   QPoint(1, 17), QPoint(5, 13), QPoint(8, 20),
                         QPoint(10, 19), QPoint(7, 12), QPoint(12, 12)};
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(Qt::white);
    g.drawPolygon(arrow);
}

} // namespace

// --- command registration ---

void CZephkoraDoc::RegisterInputCommands() {
    OnCommand(ID_MODE_SELECT, [this] { OnModeSelect(); });
    OnCommand(ID_MODE_MARK, [this] { OnModeTile(DrawMode::Mark); });
    OnCommand(ID_MODE_HIDE, [this] { OnModeTile(DrawMode::Hide); });
    OnCommand(ID_MODE_PEEK, [this] { OnModeTile(DrawMode::Peek); });
    OnCommand(ID_MODE_OBJECT_SELECT, [this] { OnModeObjectSelect(); });
    OnCommand(ID_MODE_PEN, [this] { OnModeDrawingTool(DrawMode::Pen); });
    OnCommand(ID_MODE_HIGHLIGHTER, [this] { OnModeDrawingTool(DrawMode::Highlighter); });
    OnCommand(ID_MODE_SHAPE, [this] { OnModeDrawingTool(DrawMode::Shape); });
    OnCommand(ID_MODE_ERASER, [this] { OnModeDrawingTool(DrawMode::Eraser); });
    OnCommand(ID_MODE_TEXT, [this] { OnModeText(); });
    OnCommand(ID_MODE_CAMERA, [this] { OnModeDrawingTool(DrawMode::Camera); });

    const std::pair<UINT, DrawMode> tileModes[] = {{ID_MODE_SELECT, DrawMode::Select},
                                                   {ID_MODE_MARK, DrawMode::Mark},
                                                   {ID_MODE_HIDE, DrawMode::Hide},
                                                   {ID_MODE_PEEK, DrawMode::Peek}};
    // The lambdas capture a copy of the binding by an initialiser: clang before 16 cannot capture
    // a structured binding by name, and the fuzz build uses the distribution's clang.
    for (const auto& [id, mode] : tileModes) {
        OnUpdate(id, [this, mode = mode](CCmdUI* ui) {
            ui->Enable(m_pWall && m_pWall->GetTileCount() > 0);
            ui->SetCheck(m_mode == mode ? 1 : 0);
        });
    }
    // The drawing tools are greyed out while a handset session votes on this document; the
    // eraser's update handler is with the drawing-object commands.
    const std::pair<UINT, DrawMode> tools[] = {{ID_MODE_OBJECT_SELECT, DrawMode::ObjectSelect},
                                               {ID_PEN_GALLERY, DrawMode::Pen},
                                               {ID_PEN_BUTTON, DrawMode::Pen},
                                               {ID_HIGHLIGHTER_GALLERY, DrawMode::Highlighter},
                                               {ID_SHAPE_GALLERY, DrawMode::Shape},
                                               {ID_MODE_TEXT, DrawMode::Text},
                                               {ID_MODE_CAMERA, DrawMode::Camera}};
    for (const auto& [id, mode] : tools) {
        OnUpdate(id, [this, mode = mode](CCmdUI* ui) {
            ui->Enable(!IsVoting());
            ui->SetCheck(m_mode == mode ? 1 : 0);
        });
    }
}

// --- cursors ---

void CZephkoraDoc::LoadToolCursors() {
    if (m_bToolCursorsLoaded)
        return;
    m_bToolCursorsLoaded = true;
    // Every role keeps a cursor of its own; the system shapes serve where one fits.
    m_cursors[CursorTile] = DrawnCursor(1, 1, [](QPainter& g) {
        Arrow(g);
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(QColor(250, 200, 60));
        g.drawRect(QRect(14, 16, 12, 10));
    });
    m_cursors[CursorTileHover] = DrawnCursor(1, 1, [](QPainter& g) {
        Arrow(g);
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(QColor(90, 160, 250));
        g.drawRect(QRect(14, 16, 12, 10));
        g.drawLine(16, 21, 24, 21);
    });
    m_cursors[CursorChipGrab] = QCursor(Qt::OpenHandCursor);
    m_cursors[CursorTextDrag] = QCursor(Qt::DragCopyCursor);
    m_cursors[CursorDrawing] = DrawnCursor(1, 30, [](QPainter& g) {
        const QPolygon pencil{QPoint(1, 30), QPoint(4, 21), QPoint(22, 3), QPoint(28, 9), QPoint(10, 27)};
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(QColor(250, 220, 120));
        g.drawPolygon(pencil);
        g.drawLine(4, 21, 10, 27);
    });
    m_cursors[CursorEraser] = DrawnCursor(16, 16, [](QPainter& g) {
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(Qt::white);
        g.drawEllipse(QPoint(16, 16), 12, 12);
    });
    m_cursors[CursorEraserHit] = DrawnCursor(16, 16, [](QPainter& g) {
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(QColor(240, 80, 80));
        g.drawEllipse(QPoint(16, 16), 12, 12);
    });
    m_cursors[CursorRotate] = DrawnCursor(16, 16, [](QPainter& g) {
        g.setPen(QPen(Qt::black, 2));
        g.setBrush(Qt::NoBrush);
        g.drawArc(QRect(6, 6, 20, 20), 30 * 16, 300 * 16);
        g.setBrush(Qt::black);
        g.drawPolygon(QPolygon{QPoint(22, 2), QPoint(28, 10), QPoint(19, 11)});
    });
    m_cursors[CursorText] = QCursor(Qt::IBeamCursor);
    m_cursors[CursorTextTile] = DrawnCursor(8, 16, [](QPainter& g) {
        g.setPen(QPen(Qt::black, 2));
        g.drawLine(8, 6, 8, 26);
        g.drawLine(4, 6, 12, 6);
        g.drawLine(4, 26, 12, 26);
        g.setPen(QPen(Qt::black, 1));
        g.setBrush(QColor(250, 200, 60));
        g.drawRect(QRect(16, 18, 12, 10));
    });
}

void CZephkoraDoc::SetModeCursor(int index) {
    LoadToolCursors();
    m_nCursor = index;
    if (CView* view = GetFirstView())
        view->setCursor(m_cursors[size_t(index)]);
}

void CZephkoraDoc::OnSetCursor(int x, int y) {
    m_bOverLink = 0;
    if (!m_pWall)
        return;
    CDocInputHost& input = Hosts().input;
    if (m_pSession && (m_pSession->IsMode(SessionMode::Paused) || m_pSession->IsMode(SessionMode::Running)) &&
        m_pSession->GetCurrentGame() && input.ShowsChipGrabCursor()) {
        SetModeCursor(CursorChipGrab);
        return;
    }
    tile* t = m_pWall->TileFromPoint(x, y);
    if (t && t->HasLink() && t->m_linkRect.PtInRect(CPoint(x, y))) {
        m_strLink = t->m_link;
        m_bOverLink = 1;
        SetModeCursor(CursorLinkHand);
        return;
    }
    switch (m_mode) {
    case DrawMode::Select:
        if (t) {
            SetModeCursor(CursorTileHover);
        } else {
            SetModeCursor(CursorTile);
            input.SetHookCursor(kHookTiles);
        }
        break;
    case DrawMode::Mark:
    case DrawMode::Hide:
    case DrawMode::Peek:
        SetModeCursor(CursorTile);
        input.SetHookCursor(kHookTiles);
        break;
    case DrawMode::ObjectSelect: {
        int code = 0;
        if (!m_pWall->m_selectedObjects.isEmpty())
            code =
                m_nGrabHandle > 0 ? m_nGrabHandle : CWallDrawingOps(*m_pWall).HitTestSelectionHandles(x, y);
        if (code == 0 && m_pWall->GetSingleSelectedTile() && m_pEditLayer)
            code = HitTestRectHandle(m_pWall->GetSingleSelectedTile()->m_rect, x, y);
        switch (code) {
        case 0:
            SetModeCursor(CursorArrow);
            break;
        case HandleTop:
        case HandleBottom:
            SetModeCursor(CursorSizeNS);
            break;
        case HandleLeft:
        case HandleRight:
            SetModeCursor(CursorSizeWE);
            break;
        case HandleTopRight:
        case HandleBottomLeft:
            SetModeCursor(CursorSizeNESW);
            break;
        case HandleTopLeft:
        case HandleBottomRight:
            SetModeCursor(CursorSizeNWSE);
            break;
        case HandleRotate:
            SetModeCursor(CursorRotate);
            break;
        default:
            SetModeCursor(CursorMove);
            break;
        }
        break;
    }
    case DrawMode::Eraser: {
        CSketchArea* layer = LayerAt(x, y);
        if (layer && layer->AnyObjectContains(x, y)) {
            SetModeCursor(CursorEraserHit);
            input.SetHookCursor(kHookEraserHit);
        } else {
            SetModeCursor(CursorEraser);
            input.SetHookCursor(kHookEraser);
        }
        break;
    }
    case DrawMode::Text:
        if (t) {
            SetModeCursor(CursorTextTile);
        } else {
            SetModeCursor(CursorText);
            input.SetHookCursor(kHookText);
        }
        break;
    default:
        SetModeCursor(CursorDrawing);
        input.SetHookCursor(kHookDrawing);
        break;
    }
}

// --- shared steps ---

void CZephkoraDoc::DeselectTileForTool() {
    if (!m_pWall)
        return;
    tile* single = m_pWall->GetSingleSelectedTile();
    CWallSelectionOps(*m_pWall).ClearTileSelection();
    if (!single)
        return;
    // Repainted into the wall's buffer; the view shows it with its next paint.
    single->Invalidate();
    if (PageHasWidth()) {
        QPainter unused;
        m_pWall->RedrawTile(unused, m_rcWall, single, 1, m_mode);
    }
    if (CView* view = GetFirstView())
        view->update();
}

bool CZephkoraDoc::ClearDrawingSelection() {
    if (!m_pWall || m_pWall->m_selectedObjects.isEmpty())
        return false;
    CWallDrawingOps(*m_pWall).ClearSketchSelection();
    UpdateStatus();
    return true;
}

// --- mode commands ---

void CZephkoraDoc::OnModeSelect() {
    CDocInputHost& input = Hosts().input;
    input.CloseNewTileMiniToolBar();
    input.ShowHelpPage(QStringLiteral("mode_select.html"));
    AppendToLog(QStringLiteral("Select Mode"));
    SetModeCursor(CursorTile);
    input.SetHookCursor(kHookTiles);
    m_mode = DrawMode::Select;
    if (m_pWall) {
        m_pWall->m_focusTile = nullptr;
        ClearDrawingSelection();
        m_pWall->m_modeGrid = 0;
    }
    UpdateStatus();
    Hosts().document.UpdateMouseHook();
}

void CZephkoraDoc::OnModeTile(DrawMode mode) {
    struct TileMode {
        DrawMode mode;
        const char* page;
        const char* line;
    };
    static const TileMode kTileModes[] = {
        {DrawMode::Mark, "mode_mark.html", "Mark Mode"},
        {DrawMode::Hide, "mode_hide.html", "Hide Mode"},
        {DrawMode::Peek, "mode_peek.html", "Peek Mode"},
    };
    const TileMode* chosen = nullptr;
    for (const TileMode& candidate : kTileModes)
        if (candidate.mode == mode)
            chosen = &candidate;
    if (!chosen)
        return;
    CDocInputHost& input = Hosts().input;
    input.CloseNewTileMiniToolBar();
    input.ShowHelpPage(QString::fromLatin1(chosen->page));
    AppendToLog(QString::fromLatin1(chosen->line));
    SetModeCursor(CursorTile);
    input.SetHookCursor(kHookTiles);
    m_mode = mode;
    if (m_pWall) {
        m_pWall->m_focusTile = nullptr;
        CWallSelectionOps(*m_pWall).ClearTileSelection();
        m_pWall->m_modeGrid = 0;
    }
    if (!ClearDrawingSelection())
        UpdateStatus();
    Hosts().document.UpdateMouseHook();
}

void CZephkoraDoc::OnModeObjectSelect() {
    Hosts().input.CloseNewTileMiniToolBar();
    Hosts().input.ShowHelpPage(QStringLiteral("mode_obselect.html"));
    AppendToLog(QStringLiteral("Mode Drawing Select"));
    m_mode = DrawMode::ObjectSelect;
    if (m_pWall) {
        m_pWall->m_focusTile = nullptr;
        m_pWall->m_modeGrid = 0;
    }
    SetModeCursor(CursorArrow);
    DeselectTileForTool();
    m_nGrabHandle = 0;
    UpdateStatus();
    Hosts().document.UpdateMouseHook();
}

void CZephkoraDoc::OnModeDrawingTool(DrawMode mode) {
    struct Tool {
        DrawMode mode;
        const char* page;
        const char* line;
        int cursor;
        int hook;
    };
    static const Tool kTools[] = {
        {DrawMode::Pen, "mode_pen.html", "Mode Drawing Pen", CursorDrawing, kHookDrawing},
        {DrawMode::Highlighter, "mode_highlight.html", "Mode Drawing Highlight", CursorDrawing, kHookDrawing},
        {DrawMode::Shape, "mode_shape.html", "Mode Drawing Shape", CursorDrawing, kHookDrawing},
        {DrawMode::Eraser, "mode_eraser.html", "Mode Drawing Eraser", CursorEraser, kHookEraser},
        {DrawMode::Camera, "mode_camera.html", "Mode Drawing Camera", CursorDrawing, kHookDrawing},
    };
    const Tool* tool = nullptr;
    for (const Tool& candidate : kTools)
        if (candidate.mode == mode)
            tool = &candidate;
    if (!tool)
        return;
    CDocInputHost& input = Hosts().input;
    input.CloseNewTileMiniToolBar();

    // Pressed again, a tool steps its style first; the shape command writes its log line before.
    if (mode == DrawMode::Shape)
        AppendToLog(QString::fromLatin1(tool->line));
    if (m_mode == mode) {
        if (mode == DrawMode::Pen)
            input.CyclePenColour();
        else if (mode == DrawMode::Highlighter)
            input.CycleHighlighterColour();
        else if (mode == DrawMode::Shape)
            input.CycleShape();
    }
    if (mode != DrawMode::Shape)
        AppendToLog(QString::fromLatin1(tool->line));
    input.ShowHelpPage(QString::fromLatin1(tool->page));
    if (m_pWall)
        m_pWall->m_modeGrid = 0;
    m_mode = mode;
    SetModeCursor(tool->cursor);
    input.SetHookCursor(tool->hook);
    DeselectTileForTool();
    if (!ClearDrawingSelection())
        UpdateStatus();
    Hosts().document.UpdateMouseHook();
}

void CZephkoraDoc::OnModeText() {
    CDocInputHost& input = Hosts().input;
    input.CloseNewTileMiniToolBar();
    input.ShowHelpPage(QStringLiteral("mode_text.html"));
    AppendToLog(QStringLiteral("Mode Drawing Text"));
    if (m_pWall) {
        m_pWall->m_modeGrid = 1;
        m_pWall->m_scheme.m_shape = BYTE(input.GetTextStyleSelection());
    }
    m_mode = DrawMode::Text;
    SetModeCursor(CursorText);
    input.SetHookCursor(kHookText);
    DeselectTileForTool();
    if (!ClearDrawingSelection())
        UpdateStatus();
    Hosts().document.UpdateMouseHook();
}
