// The pupils' chips in the per-tick composition of a page while a game runs on it, through the
// real document, the main window's hosts and the session: a tick repaints the squares a moving chip
// left and entered, leaves an unchanged chip's pixels alone, draws again whole a chip that a
// repainted square cuts into, and draws every chip after a whole-frame repaint; a whole drawing of
// the page while a tile's animation steps into its buffer shows the page as it is.

#include "ViewTestSupport.h"

#include "results/Student.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "wall/Animation.h"

#include <QHash>
#include <QPainter>
#include <QPoint>

namespace {

// An animation that ends at its first step: the frame is then repainted whole.
class EndingAnimation : public CAnimation {
public:
    EndingAnimation(CWall* wall, tile* t) : CAnimation(wall, t, 1) {}
    bool Step(QPainter&) override { return true; }
};

const QColor kMarker(0, 255, 0);

struct ChipFrame : ViewFixture {
    CGame game;
    std::unique_ptr<CZephkoraDoc> doc;
    QImage screen{800, 600, QImage::Format_ARGB32_Premultiplied};
    CWall otherPage;

    ChipFrame() {
        frame->AttachSession(&app.m_session);
        game.Attach(&app.m_session);
        app.m_session.SetCurrentGame(&game, GameType::PrivatePoll);
        app.m_session.SetMode(SessionMode::Running);
        doc = std::make_unique<CZephkoraDoc>(Hosts());
        FillSamplePage(*doc->m_pWall);
        screen.fill(Qt::black);
    }
    ~ChipFrame() {
        app.m_session.SetCurrentGame(nullptr, kIdleGameType);
        app.m_session.SetMode(SessionMode::Idle);
        app.m_session.RemoveAllChips();
        doc.reset();
        frame->AttachSession(nullptr);
    }

    CChip* Chip(int id, int team, int x, int y) {
        CChip* chip = app.m_session.ConnectHandset(id, team, false, 0);
        chip->m_wall = doc->m_pWall;
        chip->m_x = chip->m_targetX = x;
        chip->m_y = chip->m_targetY = y;
        chip->m_size = chip->m_targetSize = 16;
        chip->m_moving = 0;
        // In the side stack, where only the test moves it.
        chip->m_place = ChipPlace::Stacked;
        places[chip] = QPoint(x, y);
        return chip;
    }
    void DrawPage() {
        // The page's first layout lines the side stack up at the wall's right edge; the test's
        // chips go back to their own places (and highlights) for the drawing that counts, which
        // lays nothing out.
        QHash<CChip*, int> highlights;
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            highlights[it.key()] = it.key()->m_highlight;
        for (int pass = 0; pass < 2; ++pass) {
            QPainter dc(&screen);
            doc->DrawPage(dc, CRect(0, 0, 800, 600), frame->PageDrawContext());
            for (auto it = places.cbegin(); it != places.cend(); ++it) {
                it.key()->m_x = it.key()->m_targetX = it.value().x();
                it.key()->m_y = it.key()->m_targetY = it.value().y();
                if (pass == 0)
                    it.key()->m_highlight = highlights.value(it.key());
            }
        }
    }
    QHash<CChip*, QPoint> places;
    void Compose() {
        QPainter dc(&screen);
        doc->ComposeFrame(dc, doc->m_rcWall, doc->m_anims, frame->PageDrawContext());
    }
    // Paints the chip's square in the frame picture, where only a repaint of the chip takes it off.
    void MarkInFrame(const CChip* chip) {
        QPainter p(&doc->m_bmpFrame);
        p.fillRect(chip->m_x, chip->m_y, chip->m_size, chip->m_size, kMarker);
    }
    QColor InFrame(const CChip* chip) const {
        return doc->m_bmpFrame.pixelColor(chip->m_x + 3, chip->m_y + 3);
    }
    QColor OnScreen(int x, int y) const { return screen.pixelColor(x, y); }
    QColor Wall(int x, int y) const { return doc->m_pWall->m_wallBuffer.pixelColor(x, y); }
    bool Presented(const CRect& square) const {
        for (const CRect& r : doc->m_presentRects)
            if (r.left <= square.left && r.top <= square.top && square.right <= r.right &&
                square.bottom <= r.bottom)
                return true;
        return false;
    }
    bool Touched(const CChip* chip) const {
        const CRect square(chip->m_x, chip->m_y, chip->m_x + chip->m_size, chip->m_y + chip->m_size);
        for (const CRect& r : doc->m_presentRects) {
            CRect meet;
            if (meet.IntersectRect(r, square))
                return true;
        }
        return false;
    }
};

TEST(ChipComposition, AMovingChipRepaintsWhereItWasAndIsAndAnUnchangedChipIsLeftAlone) {
    ChipFrame f;
    CChip* moving = f.Chip(1, 0, 200, 200);
    CChip* still = f.Chip(2, 4, 200, 216);
    f.DrawPage();
    ASSERT_TRUE(f.doc->IsVoting());
    f.Compose(); // the first tick remembers what was drawn

    moving->m_targetX = 210;
    moving->m_moving = 1;
    f.MarkInFrame(still);
    f.Compose();
    ASSERT_EQ(moving->m_x, 210);
    // The two squares overlap mostly: one rectangle around both.
    EXPECT_TRUE(f.Presented(CRect(200, 200, 226, 216)));
    EXPECT_EQ(f.OnScreen(203, 203), f.Wall(203, 203)) << "the square it left";
    EXPECT_EQ(f.OnScreen(223, 212), f.doc->m_bmpFrame.pixelColor(223, 212));
    EXPECT_NE(f.OnScreen(223, 212), f.Wall(223, 212)) << "the square it entered";
    // The chip below it was neither repainted nor shown again.
    EXPECT_FALSE(f.Touched(still));
    EXPECT_EQ(f.InFrame(still), kMarker);
    EXPECT_EQ(still->m_flagA, 0) << "the drawing took the mark off again";

    // A step of 20 pixels: the two squares are repainted each on its own.
    moving->m_targetX = 400;
    moving->m_moving = 1;
    f.Compose();
    ASSERT_EQ(moving->m_x, 230);
    EXPECT_TRUE(f.Presented(CRect(210, 200, 226, 216)));
    EXPECT_TRUE(f.Presented(CRect(230, 200, 246, 216)));
    EXPECT_FALSE(f.Presented(CRect(210, 200, 246, 216)));
    EXPECT_EQ(f.OnScreen(213, 203), f.Wall(213, 203));
    EXPECT_NE(f.OnScreen(243, 212), f.Wall(243, 212));

    // Resting, nothing of the chips is presented.
    moving->m_moving = 0;
    moving->m_targetX = moving->m_x;
    moving->m_targetY = moving->m_y;
    f.Compose();
    f.Compose();
    EXPECT_FALSE(f.Touched(moving));
    EXPECT_FALSE(f.Touched(still));
}

TEST(ChipComposition, AChipThatARepaintedSquareCutsIntoIsDrawnWholeAgain) {
    ChipFrame f;
    CChip* moving = f.Chip(1, 0, 200, 200);
    CChip* overlapped = f.Chip(2, 4, 208, 208);
    CChip* next = f.Chip(3, 2, 220, 216); // overlaps only the overlapped chip
    CChip* apart = f.Chip(4, 2, 400, 400);
    f.DrawPage();
    f.Compose();

    moving->m_targetY = 100;
    moving->m_moving = 1;
    for (CChip* chip : {overlapped, next, apart})
        f.MarkInFrame(chip);
    f.Compose();
    // Restored under the moved chip's old square, the overlapped chip is drawn whole on top, and so
    // is the chip it overlaps in turn.
    EXPECT_NE(f.InFrame(overlapped), kMarker);
    EXPECT_GT(f.InFrame(overlapped).blue(), f.InFrame(overlapped).red());
    EXPECT_EQ(f.OnScreen(222, 222), f.doc->m_bmpFrame.pixelColor(222, 222));
    EXPECT_NE(f.doc->m_bmpFrame.pixelColor(230, 230), kMarker);
    EXPECT_EQ(f.InFrame(apart), kMarker);
}

TEST(ChipComposition, AfterAWholeFrameRepaintEveryChipIsDrawnAgain) {
    ChipFrame f;
    CChip* chip = f.Chip(1, 4, 300, 300);
    f.DrawPage();
    f.Compose();
    f.MarkInFrame(chip);
    f.doc->m_anims.push_back(std::make_unique<EndingAnimation>(f.doc->m_pWall, f.doc->m_pWall->Tiles()[0]));
    f.Compose();
    EXPECT_TRUE(f.doc->m_anims.empty());
    const QColor drawn = f.InFrame(chip);
    EXPECT_NE(drawn, f.Wall(303, 303)) << "not the wall alone: the chip is drawn over it";
    EXPECT_GT(drawn.blue(), drawn.red());
    EXPECT_EQ(f.OnScreen(303, 303), drawn);
}

// A tile's animation steps into the page's buffer between drawings; a drawing of the whole page
// in the middle of it (the window shown again) shows every tile as the page is, as a page drawn
// afresh does, and the animation's next tick draws on from there.
TEST(ChipComposition, APageDrawnWholeWhileATilePeeksShowsItsTilesAsDrawnAfresh) {
    ChipFrame f;
    f.DrawPage();
    ASSERT_TRUE(f.doc->IsVoting());
    const QImage whole = f.screen.copy();
    tile* t = f.doc->m_pWall->Tiles()[0];
    ASSERT_TRUE(t->m_shown);
    const QRect place = t->m_rect.ToQRect();
    {
        QPainter dc(&f.screen);
        f.doc->m_anims.push_back(std::make_unique<CAnimPeek>(dc, f.doc->m_pWall, t));
    }
    // Ten ticks: the doors are half shut over the tile's face.
    for (int tick = 0; tick < 10; ++tick)
        f.Compose();
    ASSERT_FALSE(f.doc->m_anims.empty());
    ASSERT_NE(f.doc->m_pWall->m_wallBuffer.copy(place), whole.copy(place)) << "the doors are not drawn";
    {
        QPainter dc(&f.screen);
        f.doc->DrawPage(dc, CRect(0, 0, 800, 600), f.frame->PageDrawContext());
    }
    EXPECT_EQ(f.screen.copy(place), whole.copy(place));
    EXPECT_EQ(f.screen, whole);
    f.Compose();
    EXPECT_NE(f.screen.copy(place), whole.copy(place)) << "the animation stopped";
}

TEST(ChipComposition, AChipThatLeavesThePageIsTakenOffAndAHighlightedOneStays) {
    ChipFrame f;
    CChip* leaving = f.Chip(1, 0, 300, 300);
    CChip* highlighted = f.Chip(2, 4, 400, 300);
    f.DrawPage();
    f.Compose();
    EXPECT_NE(f.OnScreen(303, 303), f.Wall(303, 303));

    leaving->m_wall = &f.otherPage;
    highlighted->m_wall = &f.otherPage;
    highlighted->m_highlight = 50;
    f.Compose();
    EXPECT_TRUE(f.Presented(CRect(300, 300, 316, 316)));
    EXPECT_EQ(f.OnScreen(303, 303), f.Wall(303, 303));
    EXPECT_NE(f.OnScreen(403, 303), f.Wall(403, 303));
    EXPECT_GT(f.OnScreen(403, 303).blue(), f.OnScreen(403, 303).red());
}

} // namespace

TEST(ChipComposition, TheNameLabelOfAHighlightedChipGoesWithTheHighlight) {
    ChipFrame f;
    CStudent pupil(1);
    pupil.GetDisplayNameBuffer() = QStringLiteral("Anna");
    CChip* chip = f.Chip(1, 4, 400, 300);
    chip->m_student = &pupil;
    chip->m_highlight = 3;
    f.DrawPage();
    const QRect label = chip->m_labelRect;
    ASSERT_FALSE(label.isEmpty());
    // Beside a chip of the side stack the label stands left of it.
    EXPECT_LT(label.right(), 400);
    const QPoint inLabel(label.left() + 3, label.top() + 3);
    EXPECT_NE(f.OnScreen(inLabel.x(), inLabel.y()), f.Wall(inLabel.x(), inLabel.y()));

    f.Compose();
    EXPECT_EQ(chip->m_highlight, 1);
    EXPECT_EQ(chip->m_labelRect, label);
    EXPECT_TRUE(f.Presented(CRect(label.left(), label.top(), label.right() + 1, label.bottom() + 1)));
    // The highlight runs out: the chip stays, its label goes.
    f.Compose();
    EXPECT_EQ(chip->m_highlight, 0);
    EXPECT_EQ(f.OnScreen(inLabel.x(), inLabel.y()), f.Wall(inLabel.x(), inLabel.y()));
    EXPECT_NE(f.OnScreen(403, 303), f.Wall(403, 303));
    // Touched as its highlight ended, it is drawn once more; then it rests.
    f.Compose();
    EXPECT_TRUE(f.Touched(chip));
    f.Compose();
    EXPECT_FALSE(f.Touched(chip));
    chip->m_student = nullptr;
}
