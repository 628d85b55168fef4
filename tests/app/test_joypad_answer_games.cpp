// A whole joypad answer game in the main window: thirty keypads behind the real first-generation
// driver steer their chips onto the tiles and type the answers through the session's poll tick; a
// pupil slips once; a handset that joins mid-game solves every tile, which ends in the celebration,
// and the medal table holds a medal for every answer given.

#include "SessionTestSupport.h"

#include "handsets/FirstGenHidReceiver.h"
#include "results/Student.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

namespace {

constexpr int kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
constexpr int kUp = 19;
constexpr int kDown = 10;
constexpr int kRight = 16;
constexpr int kPupils = 30;
constexpr int kRows = 6;

// The receiver on the other side of the transport, there before the driver looks for it.
struct ReceiverHolder {
    SimulatedFirstGenReceiver sim;
};

struct JoypadAnswerGames : ReceiverHolder, SessionFixture<CInterface_KV1_HID> {
    JoypadAnswerGames() {
        // One hidden tile per row in column 1; its answer is the row's number.
        CWall& wall = *doc->m_pWall;
        wall.DeleteAllTiles();
        wall.m_columns = 4;
        wall.m_rows = kRows;
        wall.SetType(WizardKind::WordGrid);
        for (int row = 0; row < kRows; ++row) {
            tile* t = wall.AddTile(1, row, 1, 1);
            t->m_faceText = QString::number(row + 1);
            t->m_shown = 0;
        }
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
    }

    void Press(int handset, int key) { sim.InjectKey(handset, key); }
    CChip* Chip(int handset) const { return app.m_session.FindChip(handset); }
    // The answer of the tile in the chip's row.
    int RowAnswer(int handset) const { return Chip(handset)->m_row + 1; }
    int Medals(int list) { return MedalTotal(list); }
};

} // namespace

TEST(JoypadAnswerGames, ThirtyKeypadsAnswerAndAJoiningHandsetSolvesTheWallToTheCelebration) {
    JoypadAnswerGames f;
    ASSERT_TRUE(f.StartFromRibbon(GameType::JoypadAnswer));
    ASSERT_EQ(f.app.m_session.GetRunningGameType(), GameType::JoypadAnswer);
    ASSERT_TRUE(f.doc->m_pVotedSet && f.doc->m_pVotedSet->IsMedalTable() &&
                f.MedalTable() == f.doc->m_pVotedSet);
    // The receiver's set-up steps run on the session's ticks first.
    for (int i = 0; i < 1000 && f.driver.IsSetupPending(); ++i)
        f.Tick();
    ASSERT_FALSE(f.driver.IsSetupPending());
    // No tile is revealed while the class answers.
    f.app.m_session.SetRevealThreshold(kPupils + 1);

    // Onto the wall, then right onto the row's tile.
    for (int key = 0; key < 2; ++key) {
        for (int id = 1; id <= kPupils; ++id)
            f.Press(id, kRight);
        f.Tick();
    }
    for (int id = 1; id <= kPupils; ++id) {
        ASSERT_TRUE(f.Chip(id)->IsOnWall()) << id;
        ASSERT_EQ(f.Chip(id)->m_column, 1) << id;
    }
    // Pupil 2 slips: a wrong digit locks the tile for him.
    f.Press(2, kDigitKey[(f.RowAnswer(2) % 9) + 1]);
    f.Tick();
    for (int id = 1; id <= kPupils; ++id)
        f.Press(id, kDigitKey[f.RowAnswer(id)]);
    f.Tick();
    EXPECT_EQ(f.Medals(0), kPupils - 1);
    EXPECT_EQ(f.Medals(1), 1);
    for (int id = 1; id <= kPupils; ++id)
        EXPECT_EQ(f.Chip(id)->GetLettersTyped(f.Chip(id)->m_row), id == 2 ? -1 : 1) << id;
    for (const tile* t : f.doc->m_pWall->Tiles())
        EXPECT_FALSE(t->m_shown);
    EXPECT_EQ(f.app.m_session.GetCelebration(), 0);

    // A handset that joins mid-game: with the threshold at 1 each of his answers reveals a tile.
    f.app.m_session.SetRevealThreshold(1);
    f.Press(31, kRight);
    f.Tick();
    ASSERT_NE(f.Chip(31), nullptr);
    if (f.Chip(31)->IsInColumn()) {
        f.Press(31, kRight);
        f.Tick();
    }
    ASSERT_TRUE(f.Chip(31)->IsOnWall());
    f.Press(31, kRight);
    f.Tick();
    ASSERT_EQ(f.Chip(31)->m_column, 1);
    // Up to the top row, then every row down.
    while (f.Chip(31)->m_row > 0) {
        f.Press(31, kUp);
        f.Tick();
    }
    for (int row = 0; row < kRows; ++row) {
        ASSERT_EQ(f.Chip(31)->m_row, row);
        f.Press(31, kDigitKey[row + 1]);
        f.Tick();
        EXPECT_TRUE(f.doc->m_pWall->Tiles()[row]->m_shown) << row;
        if (row + 1 < kRows) {
            EXPECT_EQ(f.app.m_session.GetCelebration(), 0);
            f.Press(31, kDown);
            f.Tick();
        }
    }
    EXPECT_GT(f.app.m_session.GetCelebration(), 0);
    EXPECT_EQ(f.Medals(0), kPupils - 1 + kRows);
    EXPECT_EQ(f.Medals(1), 1);
    // Every medal is the pupil's own, for the tile he answered.
    const int pupil31 = f.Chip(31)->GetStudent()->m_id;
    for (int row = 0; row < kRows; ++row)
        EXPECT_TRUE(f.MedalCalls().contains(QStringLiteral("AwardMedal %1 %2").arg(pupil31).arg(row))) << row;
    EXPECT_TRUE(f.MedalCalls().contains(
        QStringLiteral("RecordSecondMedal %1 %2").arg(f.Chip(2)->GetStudent()->m_id).arg(f.Chip(2)->m_row)));
}
