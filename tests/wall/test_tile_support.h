#pragma once
// Helpers shared by the tile painting, layout and animation tests.

#include "wall/Wall.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

// Draws a page the way the document does: lay out and fit fonts, make the buffers, render the
// background, then blit it into the wall buffer and paint every tile over it. The page is drawn
// in the context given: plainly (no game shown, no overlay) unless a test says otherwise.
inline void DrawPage(CWall& wall, const CRect& r, DrawMode mode = DrawMode::Plain,
                     const CWallDrawContext& context = CWallDrawContext::Plain()) {
    wall.LayoutTiles(r);
    wall.ScaleTileFonts(r);
    wall.CreateBuffers(r, context);
    wall.RenderToDC(r, context);
    QPainter g(&wall.m_wallBuffer);
    wall.BlitBuffer(g, r);
    wall.DrawTiles(g, r, mode);
}

// A plain wall with a solid background colour and tiles styled simply.
inline void PrepareWall(CWall& wall, int columns, int rows, COLORREF background) {
    wall.m_columns = columns;
    wall.m_rows = rows;
    wall.m_colour.SetColorRef(background);
    wall.SetGradient(0);
    wall.UpdateBackgroundShades();
}

// Where tests leave pictures for a person to look at.
inline QString TestOutputFolder() {
    const QString folder = QDir::currentPath() + QStringLiteral("/test-output/wall");
    QDir().mkpath(folder);
    return folder;
}

// Counts the pixels of rect that satisfy test.
template <typename Test> int CountPixels(const QImage& image, const QRect& rect, Test test) {
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (test(image.pixelColor(x, y)))
                ++n;
    return n;
}
