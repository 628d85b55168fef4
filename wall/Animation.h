#pragma once
// The on-screen animations of tiles being shown, hidden, marked, unmarked and peeked at. Each is
// made by the document when the command runs, leaves the tile in its end state at once, and is
// stepped by the view's animation timer until it reports that it has finished. The animations
// never paint tiles themselves: they copy and stretch the tile's cached side renders, which the
// tile painter fills when they are stale.

#include <QImage>

class CWall;
class QPainter;
class tile;

class CAnimation {
public:
    virtual ~CAnimation() = default;
    // Draws the frame for the next step on the screen (wall pixels); true when finished.
    virtual bool Step(QPainter& dc);

    void SetTile(tile* t);
    int StepsLeft() const { return m_stepsLeft; }

protected:
    CAnimation(CWall* wall, tile* t, int steps);
    // Sets the tile to a side and renders that side's cache when it is stale.
    void RenderSide(QPainter& dc, bool shown, bool marked);
    // The cache of the face side in use (the marked face when the tile is marked).
    const QImage& FaceSideCache() const;
    int GapX() const;
    int GapY() const;

    QImage m_buffer;
    int m_stepsLeft = 0;
    tile* m_tile = nullptr;
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
    int m_width = 0;
    int m_height = 0;
    CWall* m_wall = nullptr;
};

// The face side shrinks about the centre into the cover.
class CAnimHide : public CAnimation {
public:
    CAnimHide(QPainter& dc, CWall* wall, tile* t);
    bool Step(QPainter& dc) override;
};

// The face side grows out of the centre over the cover.
class CAnimShow : public CAnimation {
public:
    CAnimShow(QPainter& dc, CWall* wall, tile* t);
    bool Step(QPainter& dc) override;
};

// The face side opens like two doors on the cover, stays open, and closes again.
class CAnimPeek : public CAnimation {
public:
    CAnimPeek(QPainter& dc, CWall* wall, tile* t);
    bool Step(QPainter& dc) override;
};

// The cover opens on the face side briefly and closes again.
class CAnimReversePeek : public CAnimation {
public:
    CAnimReversePeek(QPainter& dc, CWall* wall, tile* t);
    bool Step(QPainter& dc) override;
};

// The marked face rolls up over the face (or is uncovered from the centre).
class CAnimMark : public CAnimation {
public:
    CAnimMark(QPainter& dc, CWall* wall, tile* t);
    bool Step(QPainter& dc) override;
};

// The face rolls down over the marked face (or is uncovered from the centre).
class CAnimUnmark : public CAnimation {
public:
    CAnimUnmark(QPainter& dc, CWall* wall, tile* t);
    bool Step(QPainter& dc) override;
};
