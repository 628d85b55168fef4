#pragma once
// Choosing which tiles of a page carry a handset button number: the page in miniature, where each
// click on a tile switches its number on or off and the page numbers its numbered tiles 1, 2, 3 ...
// in tile order. The caller gives the page and its document and refreshes the page afterwards.

#include "platform/framework/Dialog.h"
#include "wall/WallDrawContext.h"

#include <QImage>

class CWall;
class CZephkoraDoc;
class tile;

class CPollDlg : public CDialog {
    Q_OBJECT
public:
    enum : int { IDD = 263 };

    // Neither is owned; the document gives the cursors.
    CPollDlg(CWall* wall, CZephkoraDoc* document, QWidget* parent = nullptr);

    // How the window it opens over draws the page: the miniature shows it so.
    CWallDrawContext m_page = CWallDrawContext::Plain();

    bool OnInitDialog() override;

    // The cell under a point of the client area, by the client's size.
    CPoint CellAt(const QPoint& point) const;
    tile* HoverTile() const { return m_hover; }
    // What the last paint showed.
    const QImage& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void RenderPicture();
    void ChooseCursor();

    CWall* m_wall;
    CZephkoraDoc* m_document;
    tile* m_hover = nullptr;
    QImage m_picture;
};
