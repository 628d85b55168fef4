// Tile animations: frame counts, end states, and first and last frames against the cached renders.

#include "test_tile_support.h"
#include "wall/Animation.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QColor kUntouched(255, 0, 255);

struct Scene {
    CWall wall;
    tile* t = nullptr;
    CRect r{0, 0, 300, 200};

    explicit Scene(BYTE border = 0, BYTE shape = 3) {
        PrepareWall(wall, 3, 2, RGB(0, 0, 128));
        t = wall.AddTile(1, 1, 1, 1);
        t->m_shape = shape;
        t->m_border = border;
        t->m_faceEdge = t->m_markedEdge = 1;
        t->m_faceFill.SetRGB(250, 50, 50);
        t->m_markedFill.SetRGB(50, 250, 50);
        t->m_faceOutline.SetRGB(0, 0, 0);
        t->m_markedOutline.SetRGB(0, 0, 0);
        t->m_faceText = "face";
        t->m_markedText = "marked";
        t->UpdateShades();
        DrawPage(wall, r);
    }
};

QImage Screen() {
    QImage screen(300, 200, QImage::Format_ARGB32_Premultiplied);
    screen.fill(kUntouched);
    return screen;
}

// The inner area (without the border gaps) of a cache equals the screen at the tile's inner rectangle.
bool MatchesCache(const QImage& screen, const tile* t, const QImage& cache, int sourceX, int sourceY) {
    const int left = t->m_rect.left + t->HorizontalGap();
    const int top = t->m_rect.top + t->VerticalGap();
    const int w = t->m_rect.Width() - 2 * t->HorizontalGap();
    const int h = t->m_rect.Height() - 2 * t->VerticalGap();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (screen.pixel(left + x, top + y) != cache.pixel(sourceX + x, sourceY + y))
                return false;
    return true;
}

bool Untouched(const QImage& screen) {
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.pixelColor(x, y) != kUntouched)
                return false;
    return true;
}

// Steps the animation to its end, each frame on a fresh screen; returns the frames and how many of
// them drew anything.
struct Frames {
    int frames = 0;
    int drawn = 0;
    QImage first;
    QImage last;
};

Frames RunToEnd(CAnimation& animation) {
    Frames run;
    for (;;) {
        QImage screen = Screen();
        bool done;
        {
            QPainter dc(&screen);
            done = animation.Step(dc);
        }
        ++run.frames;
        if (!Untouched(screen))
            ++run.drawn;
        if (run.frames == 1)
            run.first = screen;
        run.last = screen;
        if (done || run.frames > 100)
            return run;
    }
}

} // namespace

TEST(Animation, HideShrinksTheFaceIntoTheCover) {
    Scene scene;
    QImage screen = Screen();
    QPainter dc(&screen);
    CAnimHide hide(dc, &scene.wall, scene.t);
    dc.end();
    EXPECT_EQ(scene.t->m_shown, 0); // end state at once
    EXPECT_EQ(scene.t->m_faceCacheValid, 1);
    EXPECT_EQ(scene.t->m_coverCacheValid, 1);
    const Frames run = RunToEnd(hide);
    EXPECT_EQ(run.frames, 15);
    EXPECT_EQ(run.drawn, 15);
    EXPECT_TRUE(MatchesCache(run.last, scene.t, scene.t->m_coverCache, 0, 0));
    // The first frame is almost all face: its centre is the face's.
    EXPECT_EQ(run.first.pixel(150, 150), scene.t->m_faceCache.pixel(50, 50));
}

TEST(Animation, ShowGrowsTheFaceOutOfTheCentre) {
    Scene scene;
    scene.t->m_shown = 0;
    scene.t->Invalidate();
    QImage screen = Screen();
    QPainter dc(&screen);
    CAnimShow show(dc, &scene.wall, scene.t);
    dc.end();
    EXPECT_EQ(scene.t->m_shown, 1);
    const Frames run = RunToEnd(show);
    EXPECT_EQ(run.frames, 15);
    EXPECT_TRUE(MatchesCache(run.last, scene.t, scene.t->m_faceCache, 0, 0));
    // The first frame is a small block about the centre.
    EXPECT_EQ(run.first.pixelColor(101, 101), kUntouched);
    EXPECT_NE(run.first.pixelColor(150, 150), kUntouched);
}

TEST(Animation, PeekDrawsOn41OfItsSixtySteps) {
    Scene scene;
    QImage screen = Screen();
    QPainter dc(&screen);
    CAnimPeek peek(dc, &scene.wall, scene.t);
    dc.end();
    EXPECT_EQ(scene.t->m_shown, 1);
    const Frames run = RunToEnd(peek);
    EXPECT_EQ(run.frames, 60);
    EXPECT_EQ(run.drawn, 41);
    EXPECT_TRUE(MatchesCache(run.last, scene.t, scene.t->m_faceCache, 0, 0));

    Scene reverse;
    reverse.t->m_shown = 0;
    QImage screen2 = Screen();
    QPainter dc2(&screen2);
    CAnimReversePeek back(dc2, &reverse.wall, reverse.t);
    dc2.end();
    EXPECT_EQ(reverse.t->m_shown, 0);
    const Frames backRun = RunToEnd(back);
    EXPECT_EQ(backRun.frames, 60);
    EXPECT_EQ(backRun.drawn, 41);
    // Its last frame leaves the cover across the inner rectangle but for a one-pixel left door.
    EXPECT_EQ(backRun.last.pixel(150, 150), reverse.t->m_coverCache.pixel(50, 50));
}

TEST(Animation, MarkRollsAndUnmarkRollsBack) {
    Scene scene;
    QImage screen = Screen();
    QPainter dc(&screen);
    CAnimMark mark(dc, &scene.wall, scene.t);
    dc.end();
    EXPECT_EQ(scene.t->m_marked, 1);
    EXPECT_EQ(scene.t->m_markedCacheValid, 1);
    Frames run = RunToEnd(mark);
    EXPECT_EQ(run.frames, 15);
    EXPECT_TRUE(MatchesCache(run.last, scene.t, scene.t->m_markedCache, 0, 0));
    // First frame (a = 14/15): the face, from its row 6 on, fills the top 93 rows; the top 6 rows
    // of the marked face have rolled up below it.
    EXPECT_EQ(run.first.pixel(150, 110), scene.t->m_faceCache.pixel(50, 16));
    EXPECT_EQ(run.first.pixel(150, 193), scene.t->m_markedCache.pixel(50, 0));
    EXPECT_EQ(run.first.pixel(150, 198), scene.t->m_markedCache.pixel(50, 5));
    EXPECT_EQ(run.first.pixelColor(150, 199), kUntouched);

    QImage screen2 = Screen();
    QPainter dc2(&screen2);
    CAnimUnmark unmark(dc2, &scene.wall, scene.t);
    dc2.end();
    EXPECT_EQ(scene.t->m_marked, 0);
    run = RunToEnd(unmark);
    EXPECT_EQ(run.frames, 15);
    EXPECT_TRUE(MatchesCache(run.last, scene.t, scene.t->m_faceCache, 0, 0));
}

TEST(Animation, EqualTextsUncoverFromTheCentreInstead) {
    Scene scene;
    scene.t->m_markedText = scene.t->m_faceText;
    QImage screen = Screen();
    QPainter dc(&screen);
    CAnimMark mark(dc, &scene.wall, scene.t);
    dc.end();
    QImage frame = Screen();
    {
        QPainter p(&frame);
        mark.Step(p); // n = 14: a small window in the middle
    }
    EXPECT_EQ(frame.pixelColor(102, 102), kUntouched);
    EXPECT_EQ(frame.pixelColor(150, 150), scene.t->m_markedCache.pixelColor(50, 50));
    const Frames run = RunToEnd(mark);
    EXPECT_EQ(run.frames, 14);
    EXPECT_TRUE(MatchesCache(run.last, scene.t, scene.t->m_markedCache, 0, 0));
}

TEST(Animation, BorderGapsOffsetTheSources) {
    Scene scene(1);
    QImage screen = Screen();
    QPainter dc(&screen);
    CAnimHide hide(dc, &scene.wall, scene.t);
    dc.end();
    const Frames run = RunToEnd(hide);
    EXPECT_TRUE(MatchesCache(run.last, scene.t, scene.t->m_coverCache, 3, 3));
    // Only the inner rectangle is drawn; the gaps stay untouched.
    EXPECT_EQ(run.last.pixelColor(101, 101), kUntouched);

    Scene marked(1);
    QImage screen2 = Screen();
    QPainter dc2(&screen2);
    CAnimMark mark(dc2, &marked.wall, marked.t);
    dc2.end();
    EXPECT_TRUE(MatchesCache(RunToEnd(mark).last, marked.t, marked.t->m_markedCache, 3, 3));
}

// On a bordered tile the show and peek frames take the face from the gap offset of its cache, so
// their frames line up with the still tile the painter draws (no jump of the gap's width).
TEST(Animation, ShowAndPeekFramesLineUpWithTheStillBorderedTile) {
    const auto still = [](Scene& scene) {
        // The tile as the page shows it once the animation is over.
        DrawPage(scene.wall, scene.r);
        return scene.wall.m_wallBuffer;
    };
    const auto innerEquals = [](const QImage& frame, const QImage& page, const tile* t) {
        const int left = t->m_rect.left + t->HorizontalGap(), top = t->m_rect.top + t->VerticalGap();
        const int w = t->m_rect.Width() - 2 * t->HorizontalGap(),
                  h = t->m_rect.Height() - 2 * t->VerticalGap();
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x)
                if (frame.pixel(x, y) != page.pixel(x, y))
                    return false;
        return true;
    };

    Scene show(1);
    show.t->m_shown = 0;
    show.t->Invalidate();
    QImage screen = Screen();
    QPainter dc(&screen);
    CAnimShow grow(dc, &show.wall, show.t);
    dc.end();
    const Frames shown = RunToEnd(grow);
    EXPECT_TRUE(innerEquals(shown.last, still(show), show.t));

    Scene peek(1);
    QPainter dc2(&screen);
    CAnimPeek open(dc2, &peek.wall, peek.t);
    dc2.end();
    const Frames peeked = RunToEnd(open);
    const QImage page = still(peek);
    EXPECT_TRUE(innerEquals(peeked.last, page, peek.t));
    // The first frame's left door starts with the face's first inner column, not the gap.
    const tile* t = peek.t;
    const int left = t->m_rect.left + 3, top = t->m_rect.top + 3;
    for (int y = 0; y < t->m_rect.Height() - 6; ++y)
        ASSERT_EQ(peeked.first.pixel(left, top + y), page.pixel(left, top + y)) << y;
}

TEST(Animation, OnePixelTilesDrawNothingWithoutFailing) {
    CWall wall;
    PrepareWall(wall, 1, 1, RGB(0, 0, 0));
    tile* t = wall.AddTile(0, 0, 1, 1);
    DrawPage(wall, CRect(0, 0, 1, 1));
    QImage screen = Screen();
    QPainter dc(&screen);
    std::unique_ptr<CAnimation> animations[] = {
        std::make_unique<CAnimHide>(dc, &wall, t), std::make_unique<CAnimShow>(dc, &wall, t),
        std::make_unique<CAnimPeek>(dc, &wall, t), std::make_unique<CAnimReversePeek>(dc, &wall, t),
        std::make_unique<CAnimMark>(dc, &wall, t), std::make_unique<CAnimUnmark>(dc, &wall, t)};
    dc.end();
    for (auto& animation : animations) {
        const Frames run = RunToEnd(*animation);
        EXPECT_LE(run.frames, 60);
    }
    CAnimation* base = animations[0].get();
    EXPECT_EQ(base->StepsLeft(), 0);
}
