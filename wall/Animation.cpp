/*
 * Plays a change of a tile as a short run of frames copied from cached images of its faces and
 * cover. Each derived constructor calls RenderSide for the start side and then for the end side,
 * so both images are requested before the first frame and the tile's flags finish on the end side.
 * Each Step override lowers m_stepsLeft first, derives the frame from that count, and returns true
 * once it reaches zero. SetTile stores the tile's inner area, which the frames use as their
 * target, while the images are read from the gap offset. Without a tile the steps are still
 * counted down but draw nothing.
 */
#include "wall/Animation.h"

#include "platform/drawing/Fonts.h"
#include "wall/PixelRatio.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QPainter>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kShortSteps = 15;
constexpr int kPeekSteps = 60;

// A block copy, pixels replaced as they are.
void Copy(QPainter& dc, int x, int y, const QImage& source, int sx, int sy, int w, int h) {
    // Empty sizes are a normal case: at the last step of a roll the outgoing face has height 0,
    // and fully closed doors leave no cover to copy.
    if (source.isNull() || w <= 0 || h <= 0)
        return;
    dc.save();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    DrawImagePart(dc, QRectF(x, y, w, h), source, QRectF(sx, sy, w, h));
    dc.restore();
}

// A stretched block copy, nearest pixel, without smoothing.
void Stretch(QPainter& dc, const QRect& target, const QImage& source, const QRect& from) {
    if (source.isNull() || target.width() <= 0 || target.height() <= 0 || from.width() <= 0 ||
        from.height() <= 0)
        return;
    dc.save();
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    dc.setRenderHint(QPainter::SmoothPixmapTransform, false);
    DrawImagePart(dc, QRectF(target), source, QRectF(from));
    dc.restore();
}

// The marked face rolls over the face only on rectangular tiles whose marked face shows
// something else than the face.
bool Rolls(const tile* t) {
    // Only equal, non-empty texts rule out a roll on these shapes; two empty texts still roll.
    return t->m_shape >= 1 && t->m_shape <= 3 &&
           (t->m_markedText != t->m_faceText || t->m_faceText.isEmpty());
}

} // namespace

CAnimation::CAnimation(CWall* wall, tile* t, int steps) : m_stepsLeft(steps), m_wall(wall) {
    SetTile(t);
}

bool CAnimation::Step(QPainter&) {
    return true;
}

// The inner area is measured here and not again by the steps. With edges 10 and 110 and a gap of
// 4, it runs from 14 to 106 and is 92 wide. A null tile leaves the old measurements in place.
void CAnimation::SetTile(tile* t) {
    m_tile = t;
    if (!t)
        return;
    m_left = t->m_rect.left + t->HorizontalGap();
    m_right = t->m_rect.right - t->HorizontalGap();
    m_top = t->m_rect.top + t->VerticalGap();
    m_bottom = t->m_rect.bottom - t->VerticalGap();
    m_width = m_right - m_left;
    m_height = m_bottom - m_top;
}

int CAnimation::GapX() const {
    return m_tile ? m_tile->HorizontalGap() : 0;
}
int CAnimation::GapY() const {
    return m_tile ? m_tile->VerticalGap() : 0;
}

void CAnimation::RenderSide(QPainter& dc, bool shown, bool marked) {
    if (!m_tile)
        return;
    m_tile->m_shown = shown ? 1 : 0;
    m_tile->m_marked = marked ? 1 : 0;
    // The flags must be set first: neither the validity check nor PaintTile is told which side is
    // meant.
    if (!m_tile->CurrentCacheValid() && m_wall)
        m_wall->PaintTile(dc, m_tile, 0, DrawMode::Plain);
}

// Needs a tile, so callers test m_tile first. The choice follows the mark as it stands at the time
// of the call.
const QImage& CAnimation::FaceSideCache() const {
    return m_tile->m_marked ? m_tile->m_markedCache : m_tile->m_faceCache;
}

CAnimHide::CAnimHide(QPainter& dc, CWall* wall, tile* t) : CAnimation(wall, t, kShortSteps) {
    if (!t)
        return;
    // Read before RenderSide writes the flag, so that hiding keeps the tile's mark.
    const bool marked = t->m_marked;
    RenderSide(dc, true, marked);
    RenderSide(dc, false, marked);
    // A shrinking face uncovers cover that the last frame had painted over, so each frame is
    // composed here and reaches the screen in one copy. A tile with no inner area gets no buffer,
    // and Step then only counts.
    if (m_width > 0 && m_height > 0)
        m_buffer = MakeDrawingImage(m_width, m_height, wall ? wall->PixelRatio() : 1.0);
}

bool CAnimHide::Step(QPainter& dc) {
    const int n = --m_stepsLeft;
    if (m_tile && !m_buffer.isNull()) {
        // The square makes the face shrink fast at first and slowly at the end. For a width of
        // 100, the first step has n = 14, f = 0.871 and dx = 43, a face 86 wide; at n = 0 only the
        // cover is left.
        const float q = float(n) / kShortSteps;
        const float f = q * q;
        const int dx = int(f * m_width / 2);
        const int dy = int(f * m_height / 2);
        const int W = m_width, H = m_height;
        QPainter buffer(&m_buffer);
        Copy(buffer, 0, 0, m_tile->m_coverCache, GapX(), GapY(), W, H);
        Stretch(buffer, QRect(W / 2 - dx, H / 2 - dy, 2 * dx, 2 * dy), FaceSideCache(),
                QRect(GapX(), GapY(), W, H));
        // The painter has to let go of the buffer before the buffer is used as a source.
        buffer.end();
        Copy(dc, m_left, m_top, m_buffer, 0, 0, W, H);
    }
    return n <= 0;
}

CAnimShow::CAnimShow(QPainter& dc, CWall* wall, tile* t) : CAnimation(wall, t, kShortSteps) {
    if (!t)
        return;
    const bool marked = t->m_marked;
    RenderSide(dc, false, marked);
    RenderSide(dc, true, marked);
}

// No buffer is needed: the face only grows, so each frame covers the one before, and the cover
// around it is whatever the screen already shows. For a width of 100, dx goes from 6 at n = 14 to
// 50 at n = 0.
bool CAnimShow::Step(QPainter& dc) {
    const int n = --m_stepsLeft;
    if (m_tile) {
        const float q = float(n) / kShortSteps;
        const float g = 1 - q * q;
        const int dx = int(m_width * g / 2);
        const int dy = int(m_height * g / 2);
        // The inner area of the face starts at the gap offset of its cache, as in the painter.
        Stretch(dc, QRect((m_left + m_right) / 2 - dx, (m_top + m_bottom) / 2 - dy, 2 * dx, 2 * dy),
                FaceSideCache(), QRect(GapX(), GapY(), m_width, m_height));
    }
    return n <= 0;
}

namespace {

// One frame of the door animation along the tile: each half of the face side squeezed into its
// door at an edge, and the part of the cover that shows between the doors.
struct DoorAnimFrame {
    int leftDoorWidth;
    int rightDoorLeft;
    int rightDoorWidth;
    // Where the shown part starts in the cover's render, past the gap offset.
    int coverSourceX;
    int coverLeft;
    int coverWidth;
};

// Draws one frame of the door animation on the tile's place. The sides' inner areas start at the
// tile's gap offset inside their caches.
void DrawDoors(QPainter& dc, const tile* t, const QImage& face, const QRect& place, const QPoint& gap,
               const DoorAnimFrame& doors) {
    const int H = place.height();
    const int half = place.width() / 2;
    // The source is a whole half of the face however narrow the door is, so the picture is
    // squeezed and not cut off. The cover is copied last and wins where rounding makes it overlap
    // a door.
    Stretch(dc, QRect(place.left(), place.top(), doors.leftDoorWidth, H), face,
            QRect(gap.x(), gap.y(), half, H));
    Stretch(dc, QRect(doors.rightDoorLeft, place.top(), doors.rightDoorWidth, H), face,
            QRect(gap.x() + half, gap.y(), half, H));
    Copy(dc, doors.coverLeft, place.top(), t->m_coverCache, gap.x() + doors.coverSourceX, gap.y(),
         doors.coverWidth, H);
}

} // namespace

CAnimPeek::CAnimPeek(QPainter& dc, CWall* wall, tile* t) : CAnimation(wall, t, kPeekSteps) {
    if (!t)
        return;
    const bool marked = t->m_marked;
    RenderSide(dc, false, marked);
    RenderSide(dc, true, marked);
}

bool CAnimPeek::Step(QPainter& dc) {
    const int n = --m_stepsLeft;
    // The open doors stay for these 19 steps: nothing is drawn, so the frame of n = 40 remains on
    // the screen while the count runs on.
    if (20 < n && n < 40)
        return false;
    if (!m_tile)
        return n <= 0;
    const QImage& face = FaceSideCache();
    // The curve below only reaches r = 0.9025 at n = 1, so the last step copies the complete face
    // to close the doors.
    if (n <= 0) {
        Copy(dc, m_left, m_top, face, GapX(), GapY(), m_width, m_height);
        return true;
    }
    // Symmetric about n = 30: d falls from 0.95 at n = 59 to 0 at n = 40, and rises again from 0
    // at n = 20. At n = 50 and a width of 200, r = 0.25, which gives two doors 25 wide with 150 of
    // cover between them.
    const float d = float(std::abs(30 - n)) / 20 - 0.5f;
    const float r = d * d;
    const float g = 1 - r;
    const int half = m_width / 2;
    DrawDoors(dc, m_tile, face, QRect(m_left, m_top, m_width, m_height), QPoint(GapX(), GapY()),
              {int(half * r), int(m_right - half * r), int(r * half), int(r * half), int(m_left + half * r),
               int(m_width * g)});
    return false;
}

CAnimReversePeek::CAnimReversePeek(QPainter& dc, CWall* wall, tile* t) : CAnimation(wall, t, kPeekSteps) {
    if (!t)
        return;
    const bool marked = t->m_marked;
    RenderSide(dc, true, marked);
    RenderSide(dc, false, marked);
}

bool CAnimReversePeek::Step(QPainter& dc) {
    const int n = --m_stepsLeft;
    if (20 < n && n < 40)
        return false;
    if (m_tile) {
        // The same curve as in CAnimPeek, but the doors take the share g, so they are closed
        // during the pause. At n = 0, r is 1 and the cover fills the whole width, so no separate
        // last frame is needed.
        const float d = float(std::abs(30 - n)) / 20 - 0.5f;
        const float r = d * d;
        const float g = 1 - r;
        const int half = m_width / 2;
        // The extra pixel on the left door fills the middle column of an odd width: at 101, half
        // is 50, the left door takes 51 columns and the right door the other 50.
        DrawDoors(dc, m_tile, FaceSideCache(), QRect(m_left, m_top, m_width, m_height),
                  QPoint(GapX(), GapY()),
                  {int(half * g + 1), int(m_right - half * g), int(g * half), int(g * half),
                   int(m_left + half * g), int(m_width * r)});
    }
    return n <= 0;
}

CAnimMark::CAnimMark(QPainter& dc, CWall* wall, tile* t) : CAnimation(wall, t, kShortSteps) {
    if (!t)
        return;
    RenderSide(dc, true, false);
    RenderSide(dc, true, true);
}

bool CAnimMark::Step(QPainter& dc) {
    const int n = --m_stepsLeft;
    if (m_tile) {
        const float a = float(n) / kShortSteps;
        const float b = 1 - a;
        const int W = m_width, H = m_height, gx = GapX(), gy = GapY();
        if (Rolls(m_tile)) {
            // Both faces move up together. At n = 12 the top fifth of the marked face fills the
            // bottom fifth of the tile, and the face has lost its top fifth.
            Copy(dc, m_left, int(m_top + H * a), m_tile->m_markedCache, gx, gy, W, int(H * b));
            Copy(dc, m_left, m_top, m_tile->m_faceCache, gx, int(gy + H * b), W, int(H * a));
        } else {
            // Source and target are the same size and share a centre, so the marked face is
            // uncovered in place without scaling.
            const int dx = int(W * b / 2);
            const int dy = int(H * b / 2);
            Copy(dc, (m_left + m_right) / 2 - dx, (m_top + m_bottom) / 2 - dy, m_tile->m_markedCache,
                 W / 2 + gx - dx, H / 2 + gy - dy, 2 * dx, 2 * dy);
        }
    }
    return n <= 0;
}

CAnimUnmark::CAnimUnmark(QPainter& dc, CWall* wall, tile* t) : CAnimation(wall, t, kShortSteps) {
    if (!t)
        return;
    RenderSide(dc, true, true);
    RenderSide(dc, true, false);
}

bool CAnimUnmark::Step(QPainter& dc) {
    const int n = --m_stepsLeft;
    if (m_tile) {
        const float a = float(n) / kShortSteps;
        const float b = 1 - a;
        const int W = m_width, H = m_height, gx = GapX(), gy = GapY();
        if (Rolls(m_tile)) {
            // The reverse direction: the face enters from above with its bottom edge first and
            // pushes the marked face down. At n = 12 the tile's top fifth shows the bottom fifth
            // of the face.
            Copy(dc, m_left, m_top, m_tile->m_faceCache, gx, int(gy + H * a), W, int(H * b));
            Copy(dc, m_left, int(m_top + H * b), m_tile->m_markedCache, gx, gy, W, int(H * a));
        } else {
            const int dx = int(W * b / 2);
            const int dy = int(H * b / 2);
            Copy(dc, (m_left + m_right) / 2 - dx, (m_top + m_bottom) / 2 - dy, m_tile->m_faceCache,
                 W / 2 + gx - dx, H / 2 + gy - dy, 2 * dx, 2 * dy);
        }
    }
    return n <= 0;
}
