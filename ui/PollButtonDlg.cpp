/*
 * Shows a wall page as a miniature that fills the dialog and toggles a tile's number at each left
 * click. Every paint renders the page afresh into m_picture with the wall's own layout and
 * painting code, so a click only changes the wall and repaints. Hover and click both find their
 * cell through CellAt. The wall is shared, and painting lays its tiles out for the miniature's
 * size.
 */
#include "ui/PollButtonDlg.h"

#include "document/ZephkoraDoc.h"
#include "platform/drawing/Fonts.h"
#include "services/TextHelpers.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
DlgTemplate PollTemplate() {
    DlgTemplate t;
    t.cx = 229;
    t.cy = 140;
    return t;
}
} // namespace

CPollDlg::CPollDlg(CWall* wall, CZephkoraDoc* document, QWidget* parent)
    : CDialog(PollTemplate(), parent), m_wall(wall), m_document(document) {
    // Without tracking, Qt sends move events only while a button is held, and the hover cursor
    // would not follow.
    setMouseTracking(true);
    // paintEvent covers the whole client area, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The miniature follows the window's size.
    setSizeGripEnabled(true);
    setMinimumSize(120, 90);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

bool CPollDlg::OnInitDialog() {
    setWindowTitle(GetText(1754));
    ChooseCursor();
    return true;
}

// Multiplying before dividing keeps the integer result exact: in a width of 300 with 6 columns, x
// = 120 gives 720 / 300 = column 2.
CPoint CPollDlg::CellAt(const QPoint& point) const {
    if (!m_wall || width() <= 0 || height() <= 0)
        return {-1, -1};
    return {int32_t(point.x() * m_wall->GetColumnCount() / width()),
            int32_t(point.y() * m_wall->GetRowCount() / height())};
}

void CPollDlg::RenderPicture() {
    m_picture = MakeDrawingImage(width(), height());
    m_picture.fill(Qt::white);
    if (!m_wall || width() <= 0 || height() <= 0)
        return;
    const CRect client(0, 0, width(), height());
    // The background first, kept in the wall's buffer for the tiles that show what lies behind them.
    m_wall->CreateBuffers(client, m_page, 1.0);
    m_wall->RenderToDC(client, m_page);
    QPainter g(&m_picture);
    m_wall->DrawBackground(g, client, m_page);
    m_wall->LayoutTiles(client);
    m_wall->InvalidateTiles();
    m_wall->ScaleTileFonts(client);
    // The flag belongs to the shared wall, so it is set only while the tiles are painted.
    m_wall->SetPreviewFlag(true);
    for (tile* t : m_wall->Tiles())
        m_wall->PaintTile(g, t, 1, DrawMode::Plain);
    m_wall->SetPreviewFlag(false);
}

void CPollDlg::paintEvent(QPaintEvent*) {
    RenderPicture();
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

void CPollDlg::ChooseCursor() {
    if (!m_document)
        return;
    const int index = m_hover ? CZephkoraDoc::CursorTileHover : CZephkoraDoc::CursorArrow;
    setCursor(m_document->m_cursors[size_t(index)]);
}

void CPollDlg::mouseMoveEvent(QMouseEvent* event) {
    const CPoint cell = CellAt(event->position().toPoint());
    m_hover = m_wall ? m_wall->GetTileAt(cell.x, cell.y) : nullptr;
    ChooseCursor();
}

void CPollDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_wall)
        return;
    const CPoint cell = CellAt(event->position().toPoint());
    CWallGridOps(*m_wall).ToggleTileNumber(cell.x, cell.y);
    repaint();
}
