#pragma once
// Where the tiles' texts leave ink on a page in the main window, for the tests of what covers them
// (a game's count badges): the page drawn as the window shows it, with and without the texts.

#include "document/ZephkoraDoc.h"
#include "ui/ZephkoraView.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <vector>

// The page of the fixture's document drawn as the window shows it, the badges at rest after their
// 20 drawings of fading in; answers the page's buffer: the page without the game's picture over it.
template <class Fixture> QImage DrawnPage(Fixture& f) {
    CZephkoraView* view = f.ViewOf(f.doc);
    for (int i = 0; i < 22; ++i)
        view->repaint();
    return f.doc->m_pWall->m_wallBuffer.copy();
}

// Where each tile's text leaves ink on the page, in the view's pixels: the pixels of the page that
// change when the texts are taken away.
template <class Fixture>
std::vector<std::vector<QPoint>> TextInk(Fixture& f, const std::vector<tile*>& tiles) {
    const QImage with = DrawnPage(f);
    std::vector<QString> texts;
    for (tile* t : tiles) {
        texts.push_back(t->m_faceText);
        t->m_faceText.clear();
        t->Invalidate();
    }
    const QImage without = DrawnPage(f);
    for (size_t i = 0; i < tiles.size(); ++i) {
        tiles[i]->m_faceText = texts[i];
        tiles[i]->Invalidate();
    }
    DrawnPage(f);
    EXPECT_EQ(with.devicePixelRatio(), 1.0);
    const CPoint origin = f.doc->m_pWall->BufferOrigin();
    std::vector<std::vector<QPoint>> ink(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
        const CRect& r = tiles[i]->m_rect;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const QPoint at(x - origin.x, y - origin.y);
                if (with.valid(at) && with.pixel(at) != without.pixel(at))
                    ink[i].push_back(QPoint(x, y));
            }
    }
    return ink;
}

// How many of the ink's pixels lie inside the rectangle.
inline int InkInside(const std::vector<QPoint>& ink, const CRect& r) {
    return int(std::count_if(ink.begin(), ink.end(), [&r](const QPoint& p) {
        return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
    }));
}
