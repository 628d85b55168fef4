#include "wall/WallSchemePreview.h"

#include <QPainter>

CWallSchemePreview::CWallSchemePreview(const QString& folder) : m_wall(folder) {
    m_wall.m_columns = 1;
    m_wall.m_rows = 1;
    m_tile = m_wall.AddTile(0, 0, 1, 1);
    m_tile->m_faceText = QStringLiteral("abc");
    m_tile->m_markedText = QStringLiteral("abc");
}

void CWallSchemePreview::PaintPreview(const CScheme& scheme, const CRect& cell, QImage& faceStrip,
                                      QImage& markedStrip) {
    m_wall.ApplyScheme(&scheme);
    m_tile->Layout(cell, 1, 1);
    m_wall.ScaleTileFonts(cell);
    m_wall.UpdateAllShades();
    // The background is rendered in the wall's own buffer, at the cell's place in the strip, so the
    // tile's gaps and shapes show it as on a wall.
    if (m_wall.m_backgroundBuffer.width() < faceStrip.width() ||
        m_wall.m_backgroundBuffer.height() < faceStrip.height())
        m_wall.CreateBuffers(CRect(0, 0, faceStrip.width(), faceStrip.height()), CWallDrawContext::Plain());
    m_wall.RenderToDC(cell, CWallDrawContext::Plain());
    QPainter face(&faceStrip);
    QPainter marked(&markedStrip);
    m_wall.BlitBuffer(face, cell);
    m_wall.BlitBuffer(marked, cell);
    m_tile->m_marked = 0;
    m_tile->Invalidate();
    m_wall.DrawTiles(face, cell, DrawMode::Plain);
    m_tile->m_marked = 1;
    m_tile->Invalidate();
    m_wall.DrawTiles(marked, cell, DrawMode::Plain);
    m_tile->m_marked = 0;
}
