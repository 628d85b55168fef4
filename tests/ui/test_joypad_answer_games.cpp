// A whole joypad answer game in the main window: thirty keypads behind the real first-generation
// driver steer their chips onto the tiles and type the answers through the session's poll tick; a
// pupil slips once; a handset that joins mid-game solves every tile, which ends in the celebration,
// and the medal table holds a medal for every answer given. On the creation wizard's page of every
// kind that proposes the game, a colour handset behind the real colour driver answers a tile with
// the answer the page gives it.

#include "SessionTestSupport.h"

#include "games/JoypadAnswer.h"
#include "handsets/FirstGenHidReceiver.h"
#include "handsets/KV2Receiver.h"
#include "results/Student.h"
#include "support/SimulatedColourReceiver.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/CreateDlg.h"
#include "wizard/WizardSettings.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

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
        wall.SetType(1);
        for (int row = 0; row < kRows; ++row) {
            tile* t = wall.AddTile(1, row, 1, 1);
            t->m_faceText = QString::number(row + 1);
            t->m_shown = 0;
        }
        for (int id = 1; id <= kPupils; ++id)
            app.session.ConnectHandset(id, -1, true, 0);
    }

    void Press(int handset, int key) { sim.InjectKey(handset, key); }
    void Tick() {
        clock.ticks += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    CChip* Chip(int handset) const { return app.session.FindChip(handset); }
    // The answer of the tile in the chip's row.
    int RowAnswer(int handset) const { return Chip(handset)->m_row + 1; }
    int Medals(int list) { return MedalTotal(list); }
};

} // namespace

TEST(JoypadAnswerGames, ThirtyKeypadsAnswerAndAJoiningHandsetSolvesTheWallToTheCelebration) {
    JoypadAnswerGames f;
    ASSERT_TRUE(f.StartFromRibbon(6));
    ASSERT_EQ(f.app.session.GetRunningGameType(), 6);
    ASSERT_TRUE(f.doc->m_pVotedSet && f.doc->m_pVotedSet->IsMedalTable() &&
                f.MedalTable() == f.doc->m_pVotedSet);
    // The receiver's set-up steps run on the session's ticks first.
    for (int i = 0; i < 1000 && f.driver.IsSetupPending(); ++i)
        f.Tick();
    ASSERT_FALSE(f.driver.IsSetupPending());
    // No tile is revealed while the class answers.
    f.app.session.SetRevealThreshold(kPupils + 1);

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
    for (const tile* t : f.doc->m_pWall->m_tiles)
        EXPECT_FALSE(t->m_shown);
    EXPECT_EQ(f.app.session.GetCelebration(), 0);

    // A handset that joins mid-game: with the threshold at 1 each of his answers reveals a tile.
    f.app.session.SetRevealThreshold(1);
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
        EXPECT_TRUE(f.doc->m_pWall->m_tiles[row]->m_shown) << row;
        if (row + 1 < kRows) {
            EXPECT_EQ(f.app.session.GetCelebration(), 0);
            f.Press(31, kDown);
            f.Tick();
        }
    }
    EXPECT_GT(f.app.session.GetCelebration(), 0);
    EXPECT_EQ(f.Medals(0), kPupils - 1 + kRows);
    EXPECT_EQ(f.Medals(1), 1);
    // Every medal is the pupil's own, for the tile he answered.
    const int pupil31 = f.Chip(31)->GetStudent()->m_id;
    for (int row = 0; row < kRows; ++row)
        EXPECT_TRUE(f.MedalCalls().contains(QStringLiteral("AwardMedal %1 %2").arg(pupil31).arg(row))) << row;
    EXPECT_TRUE(f.MedalCalls().contains(
        QStringLiteral("RecordSecondMedal %1 %2").arg(f.Chip(2)->GetStudent()->m_id).arg(f.Chip(2)->m_row)));
}

namespace {

// The colour receiver on the other side of the transport, there before the session looks for it.
struct ColourReceiverHolder {
    SimulatedColourReceiver sim;
};

// A clock that moves on by itself, so the driver's bounded waits for the receiver end.
class ColourStepClock : public FakeClock {
public:
    uint32_t TickCount() const override { return now.fetch_add(5) + 5; }
    mutable std::atomic<uint32_t> now{1000};
};

constexpr int kColourRight = 3;
constexpr int kColourDown = 11;
constexpr int kColourUp = 13;
constexpr int kColourLeft = 19;
constexpr int kColourAction = 32;
constexpr int kColourHandset = 9;

struct ColourJoypadAnswers : ColourReceiverHolder, SessionFixture<CRecordingDriver> {
    ColourStepClock steps;

    ColourJoypadAnswers() {
        app.session.SetCurrentReceiver(nullptr);
        app.session.ConnectReceiver();
        EXPECT_TRUE(app.session.IsColourReceiver());
        for (int i = 0; i < 400 && Colour().IsSetupPending(); ++i)
            Tick();
        EXPECT_TRUE(WaitUntil([&] { return Colour().GetIncomingCount() >= 1; }));
        Tick();
        // Back to the activity in case the register came forward.
        frame->MDIActivate(doc->GetFirstView()->GetParentFrame());
        app.session.ConnectHandset(kColourHandset, -1, true, 0);
    }
    ~ColourJoypadAnswers() {
        SetMessageBoxHandler({});
        if (app.session.GetGameDocument())
            doc->StopGame(0);
        app.session.ShutdownReceiver();
    }
    CInterface_KV2_HID& Colour() { return app.session.GetColourReceiver(); }
    template <typename Condition> static bool WaitUntil(Condition condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
    void Tick() {
        steps.now += 300;
        frame->OnTimer(CMainFrame::TIMER_SESSION_POLL);
    }
    void Deliver(const std::function<void()>& inject) {
        const size_t before = Colour().GetIncomingCount();
        inject();
        ASSERT_TRUE(WaitUntil([&] { return Colour().GetIncomingCount() >= before + 1; }));
        Tick();
    }
    void Press(int key) {
        Deliver([&] { sim.InjectKeys({{kColourHandset, key}}); });
    }
    CChip* Pupil() const { return app.session.FindChip(kColourHandset); }
    // Arrow keys until the pupil's chip stands on the tile.
    bool WalkTo(const tile* target) {
        CWall* wall = doc->m_pWall;
        for (int step = 0; step < 200; ++step) {
            CChip* chip = Pupil();
            if (!chip->IsOnWall()) {
                Press(kColourRight);
                continue;
            }
            if (chip->m_screenState == 5) // a result is shown: any key goes back to the map
                Press(kColourRight);
            if (wall->GetTileAt(chip->m_column, chip->m_row) == target)
                return true;
            const int key = chip->m_column < target->m_column                           ? kColourRight
                            : chip->m_column >= target->m_column + target->m_columnSpan ? kColourLeft
                            : chip->m_row < target->m_row                               ? kColourDown
                                                                                        : kColourUp;
            Press(key);
        }
        return false;
    }
};

} // namespace

TEST(ColourJoypadAnswers, EachKindThatProposesTheGameTakesTheAnswerItsTilesHold) {
    // The wizard's own sample page of every kind whose proposed game is the joypad answer game.
    for (int kind : {WizardKind::WordSearch, WizardKind::GroupSort, WizardKind::HiddenLetters,
                     WizardKind::Sums, WizardKind::StyledGrid}) {
        SCOPED_TRACE(kind);
        ColourJoypadAnswers f;
        CWizardSettings settings;
        CCreateDlg::FillSampleRecord(settings, kind);
        settings.kind = kind;
        ASSERT_TRUE(f.doc->m_pWall->GenerateFromWizard(settings));
        ASSERT_EQ(f.app.session.GetDefaultGame(kind)->GetType(), 6);
        ASSERT_TRUE(f.StartFromRibbon());
        ASSERT_EQ(f.app.session.GetRunningGameType(), 6);
        CWall& wall = *f.doc->m_pWall;

        // The tile to answer: on a word search an end letter of a word, which the action key
        // claims; elsewhere a tile with an answer, typed as the page gives it: its cover text
        // (a sum's result, a group's name) when it has one, else the text its reveal shows.
        const tile* target = nullptr;
        QString answer;
        for (const tile* t : wall.m_tiles) {
            if (kind == WizardKind::WordSearch) {
                if (t->m_code < 500)
                    continue;
                int inBlock = 0;
                for (const tile* near : wall.m_tiles)
                    inBlock += near->m_code == t->m_code && std::abs(near->m_column - t->m_column) <= 1 &&
                               std::abs(near->m_row - t->m_row) <= 1;
                if (inBlock == 2) {
                    target = t;
                    break;
                }
                continue;
            }
            answer = t->m_coverText.isEmpty() ? JoypadAnswer::HiddenText(*t) : t->m_coverText;
            if (!answer.trimmed().isEmpty()) {
                target = t;
                break;
            }
        }
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(f.WalkTo(target));
        if (kind == WizardKind::WordSearch)
            f.Press(kColourAction);
        else
            f.Deliver([&] { f.sim.InjectText(kColourHandset, 1, 1, 1, answer.toUtf8()); });
        EXPECT_EQ(f.Pupil()->m_gameCounters[0], 1)
            << target->m_faceText.toStdString() << " / " << answer.toStdString();
        EXPECT_EQ(f.Pupil()->m_gameCounters[1], 0);
    }
}
