// A running game as the wall shows it: the session's part of drawing a page (only while a game is
// displayed), the chips of the wall in two passes (highlighted chips on top, of any wall), the
// frame-skip mark, the faded chips of the handset mode, the answer totals on the tiles and the
// small layout of narrow walls. Drawn into an image and read back.

#include "GameSession.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/SessionServices.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class WindowHost : public CSessionHost {
public:
    void ShowSetupProgress(int, int, const QString&) override {}
    void HideSetupProgress(const QString&) override {}
    bool HasMainWindow() const override { return mainWindow; }
    bool mainWindow = true;
};

const QColor kWhite(255, 255, 255);

// The page as the window draws it while a game is shown, in the normal window and over the desktop.
constexpr CWallDrawContext kInGame{
    .sessionIdle = false, .chipsHangBelowTiles = false, .desktopOverlay = false};
constexpr CWallDrawContext kOverDesktop{
    .sessionIdle = false, .chipsHangBelowTiles = false, .desktopOverlay = true};

class GameDraw : public ::testing::Test {
protected:
    void SetUp() override {
        session.SetHost(&host);
        wall.m_columns = 3;
        wall.m_rows = 2;
        for (int i = 0; i < 3; ++i)
            wall.AddTile(i, 0, 1, 1);
        wall.LayoutTiles(area);
        game.Attach(&session);
        session.SetCurrentGame(&game, GameType::PrivatePoll);
        session.SetMode(SessionMode::Running);
        image.fill(kWhite);
    }
    void TearDown() override {
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.RemoveAllChips();
    }

    // A chip of the team's colour waiting at (x, y), 16 pixels wide, on the given wall.
    CChip* AddChip(int id, int team, int x, int y, CWall* on) {
        CChip* chip = session.ConnectHandset(id, team, false, 0);
        chip->m_x = x;
        chip->m_y = y;
        chip->m_size = 16;
        chip->m_wall = on;
        return chip;
    }
    void Draw(const CRect& rect, const CWallDrawContext& page = kInGame) {
        QPainter p(&image);
        session.DrawGame(p, rect, &wall, page);
    }
    void Draw() { Draw(area); }
    // Inside the chip's square, off its outline and its number.
    QColor Inside(const CChip* chip) const { return image.pixelColor(chip->m_x + 3, chip->m_y + 3); }
    QColor LowerInside(const CChip* chip) const {
        return image.pixelColor(chip->m_x + chip->m_size - 4, chip->m_y + chip->m_size - 4);
    }

    SessionServices services;
    // The twenty games: the polls draw their own totals.
    GameSession session;
    WindowHost host;
    CGame game;
    CWall wall;
    CWall other;
    const CRect area{20, 2, 620, 302};
    QImage image{700, 320, QImage::Format_ARGB32_Premultiplied};
};

TEST_F(GameDraw, TheFirstPassDrawsOnlyThisWallsChipsAndTheSecondEveryHighlightedChipOnTop) {
    CChip* mine = AddChip(1, 0, 10, 10, &wall);
    CChip* elsewhere = AddChip(2, 0, 40, 10, &other);
    CChip* nowhere = AddChip(3, 0, 70, 10, nullptr);
    CChip* shownElsewhere = AddChip(4, 0, 100, 10, &other);
    shownElsewhere->m_highlight = 5;
    // A blue highlighted chip under a red one that comes later in the session's order.
    CChip* under = AddChip(5, 4, 130, 10, &wall);
    under->m_highlight = 3;
    CChip* over = AddChip(6, 0, 130, 10, &wall);
    // A highlight running out this frame: touched, and drawn by the first pass.
    CChip* ending = AddChip(7, 0, 160, 10, &wall);
    ending->m_highlight = 1;
    const int touches = ending->m_changeCounters[2];

    Draw();
    EXPECT_NE(Inside(mine), kWhite);
    EXPECT_EQ(Inside(elsewhere), kWhite);
    EXPECT_NE(Inside(nowhere), kWhite);
    EXPECT_NE(Inside(shownElsewhere), kWhite);
    // Only this wall's chips count their highlight down.
    EXPECT_EQ(shownElsewhere->m_highlight, 5);
    EXPECT_EQ(under->m_highlight, 2);
    const QColor top = LowerInside(over);
    EXPECT_GT(top.blue(), top.red()) << "the highlighted chip lies on top";
    EXPECT_EQ(ending->m_highlight, 0);
    EXPECT_EQ(ending->m_changeCounters[2], touches + 1);
    EXPECT_NE(Inside(ending), kWhite);
}

TEST_F(GameDraw, AChipMarkedUnchangedIsLeftOutForOneFrameAndItsLabelPlaceForgotten) {
    CChip* chip = AddChip(1, 0, 10, 10, &wall);
    chip->m_flagA = 1;
    chip->m_labelRect = QRect(30, 10, 60, 16);
    Draw();
    EXPECT_EQ(Inside(chip), kWhite);
    EXPECT_EQ(chip->m_flagA, 0);
    EXPECT_TRUE(chip->m_labelRect.isEmpty());
    Draw();
    EXPECT_NE(Inside(chip), kWhite);

    // A highlighted chip is drawn whatever its mark says, and loses the mark.
    image.fill(kWhite);
    chip->m_flagA = 1;
    chip->m_highlight = 10;
    Draw();
    EXPECT_NE(Inside(chip), kWhite);
    EXPECT_EQ(chip->m_flagA, 0);
}

TEST_F(GameDraw, InHandsetModeTheChipsOnTheGridAreFadedAndTheWaitingOnesNot) {
    CChip* onGrid = AddChip(1, 0, 0, 0, &wall);
    ASSERT_TRUE(onGrid->MoveTo(session, &wall, 1, 1, false)); // a free cell
    onGrid->m_fade = 2;
    CChip* waiting = AddChip(2, 0, 0, 40, &wall);
    waiting->m_size = 30;
    waiting->m_fade = 3;

    session.SetMode(SessionMode::Paused);
    Draw();
    // Faded: the body colour at a quarter over white; full: the gradient towards the body colour.
    EXPECT_GT(LowerInside(onGrid).green(), 200);
    EXPECT_LT(LowerInside(waiting).green(), 160);
    EXPECT_EQ(onGrid->m_fade, 2);
    EXPECT_EQ(waiting->m_fade, 3);

    // While a game runs the chip's own fade level holds: none.
    onGrid->m_fade = 0;
    image.fill(kWhite);
    session.SetMode(SessionMode::Running);
    Draw();
    EXPECT_LT(LowerInside(onGrid).green(), 160);

    // Over the desktop the chips are drawn without the game's marks: not faded either.
    image.fill(kWhite);
    session.SetMode(SessionMode::Paused);
    Draw(area, kOverDesktop);
    EXPECT_LT(LowerInside(onGrid).green(), 160);
}

TEST_F(GameDraw, DisplayModeOneCountsTheChoicesOnTheTilesAndANoughtTakesTheBadgeAway) {
    const int choices[] = {0, 0, 2, 7, -1};
    for (int i = 0; i < 5; ++i)
        AddChip(i + 1, 0, 0, 20 * i, &wall)->SetChoice(choices[i]);
    // A chip of another wall counts all the same.
    session.GetChip(4)->m_wall = &other;
    session.GetChip(4)->SetChoice(2);

    game.SetMode(GameDisplay::Totals);
    Draw();
    EXPECT_EQ(wall.Tiles()[0]->m_badgeValue, 2);
    EXPECT_EQ(wall.Tiles()[1]->m_badgeValue, 0);
    EXPECT_EQ(wall.Tiles()[2]->m_badgeValue, 2);
    const CRect badge = wall.Tiles()[0]->GetBadgeRect();
    const QColor fill = image.pixelColor(badge.left + badge.Width() / 2, badge.top + 3);
    EXPECT_EQ(fill.red(), 255);
    EXPECT_LT(fill.blue(), 240) << "the badge's yellow over the white page";
    EXPECT_EQ(
        image.pixelColor(wall.Tiles()[1]->GetBadgeRect().left + 5, wall.Tiles()[1]->GetBadgeRect().top + 3),
        kWhite);

    // Nobody on the first tile any more: its badge goes, and asks for its place to be repainted.
    for (int i = 0; i < 2; ++i)
        session.GetChip(i)->SetChoice(1);
    Draw();
    EXPECT_EQ(wall.Tiles()[0]->m_badgeValue, 0);
    EXPECT_EQ(wall.Tiles()[0]->m_badgeRedraw, 1);
    EXPECT_EQ(wall.Tiles()[1]->m_badgeValue, 2);

    // The other display modes leave the badges alone.
    for (GameDisplay mode : {GameDisplay::Hidden, GameDisplay::Chips}) {
        game.SetMode(mode);
        session.GetChip(0)->SetChoice(2);
        Draw();
        EXPECT_EQ(wall.Tiles()[1]->m_badgeValue, 2) << "mode " << int(mode);
    }
}

TEST_F(GameDraw, ChipsOnTheTilesAreLaidOutSmallBelowFiveHundredPixels) {
    struct Case {
        int width;
        int size;
    };
    for (const Case c : {Case{499, 19}, Case{500, 47}, Case{800, 47}}) {
        CWall narrow;
        narrow.m_columns = 3;
        narrow.m_rows = 1;
        for (int i = 0; i < 3; ++i)
            narrow.AddTile(i, 0, 1, 1);
        const CRect rect(0, 0, c.width, 300);
        narrow.LayoutTiles(rect);
        CChip* chip = session.ConnectHandset(1, 0, false, 0);
        ASSERT_TRUE(chip->MoveTo(session, &narrow, 0, 0, false));
        QPainter p(&image);
        session.DrawGame(p, rect, &narrow, kInGame);
        p.end();
        EXPECT_EQ(chip->m_size, c.size) << "width " << c.width;
        session.RemoveAllChips();
    }
}

TEST_F(GameDraw, NothingIsDrawnWithoutTheMainWindowOrOutsideTheGameDisplay) {
    CChip* chip = AddChip(1, 0, 10, 10, &wall);
    chip->m_highlight = 4;
    CChip* stacked = AddChip(2, 0, 0, 0, &wall);

    host.mainWindow = false;
    Draw();
    EXPECT_EQ(Inside(chip), kWhite);
    EXPECT_EQ(chip->m_highlight, 4);
    host.mainWindow = true;

    // Idle or busy: the session neither draws nor takes the rectangle.
    const CRect elsewhere(100, 50, 400, 250);
    for (SessionMode mode : {SessionMode::Idle, SessionMode::Busy}) {
        session.SetMode(mode);
        Draw(elsewhere);
        EXPECT_EQ(Inside(chip), kWhite) << "mode " << int(mode);
        EXPECT_NE(session.GetWallArea(), elsewhere) << "mode " << int(mode);
    }

    // The game display takes the rectangle as the wall area, the side stack stands beside it.
    for (SessionMode mode : {SessionMode::Paused, SessionMode::Running}) {
        image.fill(kWhite);
        session.SetMode(mode);
        Draw(elsewhere);
        EXPECT_NE(Inside(chip), kWhite) << "mode " << int(mode);
        EXPECT_EQ(session.GetWallArea(), elsewhere);
        session.StackChipAside(stacked);
        EXPECT_EQ(stacked->m_stackX, elsewhere.right + 2);
    }

    // Without a current game nothing draws.
    session.SetCurrentGame(nullptr, kIdleGameType);
    image.fill(kWhite);
    Draw();
    EXPECT_EQ(Inside(chip), kWhite);
}

} // namespace

TEST_F(GameDraw, ThePollsShowTheirTotalsInTheTotalsViewAndNoBadgeInTheChipsView) {
    CGame* poll = session.GetGameOfType(GameType::PrivatePoll);
    ASSERT_NE(poll, nullptr);
    poll->Attach(&session);
    session.SetCurrentGame(poll, GameType::PrivatePoll);
    const CRect badge = wall.Tiles()[0]->GetBadgeRect();
    ASSERT_FALSE(badge.IsRectEmpty());
    // Two pupils chose the first tile; one chip stands right over its badge's corner.
    CChip* over = AddChip(1, 0, badge.left, badge.top, &wall);
    over->SetChoice(0);
    AddChip(2, 0, 0, 40, &wall)->SetChoice(0);
    const QPoint probe(badge.left + 4, badge.top + 4);
    const QPoint clear(badge.right - 3, badge.bottom - 3);

    // Hidden: the chip's own colour over the chip, the page's white beside it.
    poll->SetMode(GameDisplay::Hidden);
    Draw();
    const QColor chipOnly = image.pixelColor(probe);
    EXPECT_NE(chipOnly, kWhite);
    EXPECT_EQ(image.pixelColor(clear), kWhite);

    // Totals: the tile's count badge.
    image.fill(kWhite);
    poll->SetMode(GameDisplay::Totals);
    Draw();
    EXPECT_EQ(wall.Tiles()[0]->m_badgeValue, 2);
    EXPECT_NE(image.pixelColor(clear), kWhite);

    // Chips: the chips alone, as hidden, whatever the totals view left on the tile.
    image.fill(kWhite);
    poll->SetMode(GameDisplay::Chips);
    Draw();
    EXPECT_EQ(image.pixelColor(probe), chipOnly) << "a badge over the chip";
    EXPECT_EQ(image.pixelColor(clear), kWhite) << "a badge on the tile";
}

// Both rank games: the totals view shows each ranked tile's average on its badge; in the hidden
// view the game draws none, and every badge it showed is given back to the page in the next frame
// (its place marked to be drawn over), whatever brought the hidden view.
TEST_F(GameDraw, TheRankGamesHiddenViewTakesEveryAverageAway) {
    for (GameType type : {GameType::PublicRank, GameType::PrivateRank}) {
        SCOPED_TRACE(int(type));
        CGame* rank = session.GetGameOfType(type);
        ASSERT_NE(rank, nullptr);
        rank->Attach(&session);
        session.SetCurrentGame(rank, type);
        for (int id = 1; id <= 2; ++id)
            AddChip(id, 0, 0, 20 * id, &wall);
        rank->Start(&session, &wall);
        ASSERT_EQ(session.GetItemCount(), 3);
        // Both pupils take part and submit the list order.
        for (int id = 1; id <= 2; ++id) {
            session.FindChip(id)->m_active = 1;
            session.FindChip(id)->m_rankState = RankScreen::Submitted;
        }
        session.Tally();

        image.fill(kWhite);
        rank->SetMode(GameDisplay::Totals);
        Draw();
        for (const tile* t : wall.Tiles())
            EXPECT_GT(t->m_badgeValue, 0);
        const CRect badge = wall.Tiles()[0]->GetBadgeRect();
        const QPoint inside(badge.left + badge.Width() / 2, badge.top + 3);
        EXPECT_NE(image.pixelColor(inside), kWhite) << "no average on the first tile";

        image.fill(kWhite);
        rank->SetMode(GameDisplay::Hidden);
        Draw();
        EXPECT_EQ(image.pixelColor(inside), kWhite) << "the hidden view drew an average";
        for (const tile* t : wall.Tiles()) {
            EXPECT_EQ(t->m_badgeValue, 0);
            EXPECT_EQ(t->m_badgeRedraw, 1) << "a badge shown before stays on the page";
        }
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.RemoveAllChips();
        for (tile* t : wall.Tiles())
            t->ForgetBadge();
    }
}
