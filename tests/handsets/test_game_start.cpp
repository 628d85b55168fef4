// Starting a game on the session and what the session does while it runs: the start itself (mode,
// log line, chips, screens, numbers), the status lines, the display modes moving chips, team play
// with its relay, turns and hand-overs, the quiz's automatic advance, and handsets joining by key
// through a recording receiver behind the real driver base.

#include "ProgramSession.h"
#include "games/Games.h"
#include "handsets/KV2Receiver.h"
#include "handsets/SessionReceivers.h"
#include "results/Class.h"
#include "results/MedalSet.h"
#include "results/RecordSet.h"
#include "session/Chip.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/FakeClock.h"
#include "support/RecordingDriver.h"
#include "support/SessionServices.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Stands in for the window that shows progress. A SetProgress call becomes one string,
// "text|position|total", so a test that compares the list checks the order and number of the calls
// as well as their values. The two setup calls are dropped and leave no entry.
class ProgressHost : public CSessionHost {
public:
    void ShowSetupProgress(int, int, const QString&) override {}
    void HideSetupProgress(const QString&) override {}
    void SetProgress(const QString& text, int position, int total) override {
        progress << QStringLiteral("%1|%2|%3").arg(text).arg(position).arg(total);
    }
    QStringList progress;
};

// A private opinion, match or rank game whose arrangements of the wall are recorded, not made.
template <class Game> class ArrangingGame : public Game {
public:
    // The list is held by reference and shared by the three private games of the fixture, so their
    // names land in one list in the order of the calls. The list must outlive the game.
    ArrangingGame(QStringList& arranged, const QString& name) : m_arranged(arranged), m_name(name) {}
    // The base class's arrangement is not called, so the wall keeps its tiles and a test can tell
    // from the list alone when the session asked for an arrangement.
    void ArrangeWall(CInteractive&, CWall*) override { m_arranged << m_name; }

private:
    QStringList& m_arranged;
    QString m_name;
};

class StartTest : public ::testing::Test {
protected:
    StartTest() = default;
    // A session that works with the fixture's class list: joining handsets are bound to pupils.
    struct WithPupils {};
    // The class list is declared ahead of the session among the members, so it is already
    // constructed when the session receives it here. Moving it below the session would break that.
    explicit StartTest(WithPupils) : session(pupils) {}
    // Text 622 and text 1700 are what the start test finds joined as the title "Now: Poll A", and
    // 157 and 158 supply the words of "Right 5, Wrong 2". Changing one of these strings means
    // changing the expectations too.
    void SetUp() override {
        services.SetText(622, QStringLiteral("Now:"));
        services.SetText(1700, QStringLiteral("Poll A"));
        services.SetText(1701, QStringLiteral("Poll B"));
        services.SetText(157, QStringLiteral("Right"));
        services.SetText(158, QStringLiteral("Wrong"));
        session.SetHost(&host);
        driver.Initialise(&session);
        session.SetCurrentReceiver(&driver);
        // The right edge, 620, matters for the side column: the chips there stand 2 to the right
        // of it, as the last but one test shows with an edge at 820 and chips at 822.
        session.SetWallArea(CRect(20, 2, 620, 402));
        wall.SetBlankGrid(3, 3);
        wall.SetType(WizardKind::WordGrid);
    }
    // Members are destroyed in reverse order of declaration, so the wall and the driver go before
    // the session. The game, the receiver and the chips are therefore taken out of the session
    // here, while everything they refer to still exists.
    void TearDown() override {
        session.SetCurrentGame(nullptr);
        session.SetCurrentReceiver(nullptr);
        session.RemoveAllChips();
        session.SetPlayMode(PlayMode::Everyone);
        session.SetQuizOption(false);
    }
    // A failed ASSERT in a helper leaves the helper but not the test that called it, so the
    // handset's number is printed to show which join went wrong.
    void Join(std::initializer_list<int> ids) {
        for (int id : ids)
            ASSERT_NE(session.ConnectHandset(id, -1, false, 0), nullptr) << id;
    }
    // The private opinion, match and rank games are the test's own, which record their
    // arrangements; the others are the session's.
    CGame* GameOfType(GameType type) {
        // The casts give the three different classes one pointer type, which the braced list
        // needs. Because this search comes first, a private opinion, match or rank game started by
        // a test is the recording one.
        for (CGame* own : {static_cast<CGame*>(&privateOpinion), static_cast<CGame*>(&privateMatch),
                           static_cast<CGame*>(&privateRank)})
            if (own->GetType() == type)
                return own;
        return session.GetGameOfType(type);
    }
    // The document's part of a start: the chosen game, attached to the current receiver.
    CGame* Start(GameType type) {
        // The game is attached and made current before StartGame, which takes just the wall and
        // works on the session's current game. With no current game it starts nothing.
        CGame* game = GameOfType(type);
        game->Attach(&session);
        session.SetCurrentGame(game);
        // What joining and attaching left behind is cleared just before the start, so the log, the
        // sounds and the driver calls compared afterwards begin with StartGame. The list of
        // arrangements and the host's progress are not cleared here; a test that starts a second
        // game must do that itself.
        services.log.clear();
        services.sounds.clear();
        driver.calls.clear();
        session.StartGame(&wall);
        return game;
    }

    FakeClock clock;
    SessionServices services;
    ProgressHost host;
    // Has to stay above the three games, which bind a reference to it when they are constructed.
    QStringList arranged;
    ArrangingGame<CGame_PrivateOpinion> privateOpinion{arranged, QStringLiteral("opinions")};
    ArrangingGame<CGame_PrivateMatch> privateMatch{arranged, QStringLiteral("matches")};
    ArrangingGame<CGame_PrivateRank> privateRank{arranged, QStringLiteral("ranks")};
    CClass pupils;
    ProgramSession session;
    CRecordingDriver driver;
    CWall wall;
};

TEST_F(StartTest, APublicPollStartsOnTheWallWithNumberedTilesAndEveryHandsetsScreen) {
    // The handsets join out of order on purpose: the chips are expected as 2, 5, 7 further down,
    // so the session keeps them by handset number and not by time of joining.
    Join({7, 2, 5});
    wall.GetTile(3)->m_noNumber = 1;
    // A leftover number, to show that the start numbers the tiles afresh: tile 0 ends up as 1.
    wall.GetTile(0)->m_number = 42;
    clock.ticks = 123456;
    CGame* game = Start(GameType::PublicPoll);

    EXPECT_TRUE(session.IsMode(SessionMode::Running));
    EXPECT_EQ(services.log, QStringList{QStringLiteral("Start Game 0 with Wizard 1")});
    // Looks for the start sound among whatever else was played, unlike the log above, which must
    // match as a whole. The second number in a recorded sound is its volume.
    EXPECT_TRUE(services.sounds.contains(QStringLiteral("12 0 0 22050")));
    EXPECT_EQ(session.GetGameTitle(), QStringLiteral("Now: Poll A"));
    EXPECT_EQ(session.GetGameStartTick(), 123456u);
    EXPECT_EQ(game->GetMode(), GameDisplay::Totals);
    EXPECT_EQ(session.GetGameDisplayMode(), GameDisplay::Totals);
    EXPECT_FALSE(session.IsPrivateGame());
    EXPECT_FALSE(session.IsGrabAllowed());
    EXPECT_TRUE(session.TakeResultsChanged());
    EXPECT_EQ(driver.calls, QStringList{QStringLiteral("PollScreenAll 0")});
    EXPECT_EQ(driver.GetCurrentWall(), &wall);

    QList<int> ids;
    for (int i = 0; i < session.GetChipCount(); ++i) {
        const CChip* chip = session.GetChip(i);
        ids << chip->m_handset;
        EXPECT_EQ(chip->m_wall, &wall);
        EXPECT_TRUE(chip->IsWaiting());
        EXPECT_EQ(chip->m_needsReset, 1);
        EXPECT_EQ(chip->m_startTick, 123456u);
    }
    EXPECT_EQ(ids, (QList<int>{2, 5, 7}));

    // Row by row, the tile without a number skipped; the keypads' coded displays made again.
    QList<int> numbers;
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        numbers << wall.GetTile(i)->m_number;
        EXPECT_EQ(wall.GetTile(i)->m_handsetCodeLengths[0], 255);
    }
    // Tile 3 is marked as having no number, so it gets 0 and uses up no place in the count: tile 2
    // has 3, tile 4 goes on with 4, and the ninth tile ends at 8.
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 0, 4, 5, 6, 7, 8}));
}

TEST_F(StartTest, APrivatePollStartsWithTheAnswersHiddenAndAViewChoice) {
    Join({1});
    CGame* game = Start(GameType::PrivatePoll);
    EXPECT_EQ(game->GetMode(), GameDisplay::Hidden);
    EXPECT_TRUE(session.IsPrivateGame());
    // The private poll sends the same screen call as the public one but with 1 in place of 0, the
    // mark of a game that offers a choice of view.
    EXPECT_EQ(driver.calls, QStringList{QStringLiteral("PollScreenAll 1")});
    EXPECT_EQ(services.log, QStringList{QStringLiteral("Start Game 1 with Wizard 1")});
}

// Calls StartGame directly, since the Start helper would set a current game first. The session
// must stay idle, write no log line and answer with an empty title and the hidden view.
TEST_F(StartTest, AGameWithoutTheCurrentGameStartsNothing) {
    session.SetCurrentGame(nullptr);
    session.StartGame(&wall);
    EXPECT_TRUE(session.IsMode(SessionMode::Idle));
    EXPECT_TRUE(services.log.isEmpty());
    EXPECT_EQ(session.GetGameTitle(), QString());
    EXPECT_EQ(session.GetGameMode(), GameDisplay::Hidden);
}

TEST_F(StartTest, ThePollStatusCountsThePupilsWhoAnswered) {
    CGame* game = Start(GameType::PublicPoll);
    // Nobody has joined yet. The text says 0/0, but the total handed to the host is 1, so the
    // progress range is not empty.
    game->ShowStatus(&session, &wall);
    Join({1, 2, 3, 4});
    session.GetChip(0)->MoveOffWall(session, &wall, ChipPlace::Stacked);
    // One chip is stacked and one stands on the wall, and both count as having answered. The two
    // still waiting do not, which gives 2/4 with position 2 of 4.
    session.GetChip(2)->MoveTo(session, &wall, 0, 0, false);
    game->ShowStatus(&session, &wall);
    // A game without a status line of its own hides the progress.
    session.GetGameOfType(GameType::Joypad)->ShowStatus(&session, &wall);
    EXPECT_EQ(host.progress, (QStringList{"0/0|0|1", "2/4|2|4", "|-1|100"}));
}

TEST_F(StartTest, TheJoypadAnswerStatusCountsMedalsAndTheTilesStillOpen) {
    CGame* game = session.GetGameOfType(GameType::JoypadAnswer);
    game->ShowStatus(&session, &wall); // no set: nothing
    session.AddResultSet(std::make_unique<CRecordSet>());
    game->ShowStatus(&session, &wall); // not a medal table: nothing
    auto medals = std::make_unique<CMedalSet>();
    // Five medals and then two second medals: the status reports the first kind as right and the
    // second as wrong, and its position is their sum, 7. The host's list must hold this one entry,
    // so the two earlier calls, made without a medal table, may not send even an empty status.
    for (int i = 0; i < 5; ++i)
        medals->AddMedal(i % 2, i);
    medals->AddSecondMedal(0, 1);
    medals->AddSecondMedal(3, 2);
    session.AddResultSet(std::move(medals));
    wall.GetTile(0)->m_answerKeys = QStringLiteral("228");
    wall.GetTile(4)->m_answerKeys = QStringLiteral("3");
    game->ShowStatus(&session, &wall);
    EXPECT_EQ(host.progress, QStringList{QStringLiteral("Right 5, Wrong 2|7|9")});
    session.RemoveAllResultSets();
}

// Starting a game sets the flag anew and drops an earlier toggle: it is switched off in the first
// game and on in the second, where it began as off. Without a current game the answer is no,
// although the last toggle had switched it on.
TEST_F(StartTest, TheGrabAllowedFlagStartsAsTheGameSaysAndToggles) {
    Start(GameType::JoypadGrab);
    EXPECT_TRUE(session.IsGrabAllowed());
    session.ToggleGrabAllowed();
    EXPECT_FALSE(session.IsGrabAllowed());
    Start(GameType::Joypad);
    EXPECT_FALSE(session.IsGrabAllowed());
    session.ToggleGrabAllowed();
    EXPECT_TRUE(session.IsGrabAllowed());
    session.SetCurrentGame(nullptr);
    EXPECT_FALSE(session.IsGrabAllowed());
}

TEST_F(StartTest, TheChipViewPutsChosenChipsOnTheirTilesAndLeavingItStacksThem) {
    Join({2, 5, 7});
    Start(GameType::PublicPoll);
    // A choice counts tiles row by row from 0. On the 3 by 3 wall choice 4 is column 4 % 3 = 1,
    // row 4 / 3 = 1, and choice 0 is the top left cell. Choice 12 has no tile among the nine, so
    // that chip stays waiting.
    session.FindChip(2)->SetChoice(4);
    session.FindChip(5)->SetChoice(0);
    session.FindChip(7)->SetChoice(12); // beyond the wall's tiles

    session.SetGameMode(GameDisplay::Chips, &wall);
    EXPECT_EQ(session.GetGameMode(), GameDisplay::Chips);
    EXPECT_EQ(session.GetGameDisplayMode(), GameDisplay::Chips);
    const CChip* two = session.FindChip(2);
    const CChip* five = session.FindChip(5);
    EXPECT_TRUE(two->IsOnWall());
    EXPECT_EQ(std::make_pair(two->m_column, two->m_row), std::make_pair(1, 1));
    EXPECT_TRUE(five->IsOnWall());
    EXPECT_EQ(std::make_pair(five->m_column, five->m_row), std::make_pair(0, 0));
    EXPECT_TRUE(session.FindChip(7)->IsWaiting());

    // Leaving the chip view stacks the chips that have chosen, including chip 7, which found no
    // tile and was never on the wall.
    session.SetGameMode(GameDisplay::Hidden, &wall);
    EXPECT_TRUE(two->IsStacked());
    EXPECT_TRUE(five->IsStacked());
    EXPECT_TRUE(session.FindChip(7)->IsStacked());
    EXPECT_EQ(session.GetGameDisplayMode(), GameDisplay::Hidden);
}

TEST_F(StartTest, ARankGameIgnoresTheChipView) {
    Join({2});
    Start(GameType::PrivateRank);
    session.FindChip(2)->SetChoice(1);
    // The request is refused as a whole: the view stays hidden, the chip keeps waiting and no
    // arrangement is made. Cycling also leaves the chip view out, going from hidden to totals and
    // straight back, so the list holds one entry for the start and two for the cycles.
    session.SetGameMode(GameDisplay::Chips, &wall);
    EXPECT_EQ(session.GetGameMode(), GameDisplay::Hidden);
    EXPECT_TRUE(session.FindChip(2)->IsWaiting());
    session.CycleGameDisplay(&wall);
    EXPECT_EQ(session.GetGameMode(), GameDisplay::Totals);
    session.CycleGameDisplay(&wall);
    EXPECT_EQ(session.GetGameMode(), GameDisplay::Hidden);
    // The start arranges the wall once, then each change of view.
    EXPECT_EQ(arranged, (QStringList{"ranks", "ranks", "ranks"}));
}

TEST_F(StartTest, ChangingThePrivateMatchViewArrangesItsWallAndHidingSendsChipsBack) {
    Join({3, 4});
    Start(GameType::PrivateMatch);
    session.FindChip(3)->SetChoice(2);
    session.CycleGameDisplay(&wall); // 0 -> 1
    session.CycleGameDisplay(&wall); // 1 -> 2: the chosen chip on its tile
    EXPECT_TRUE(session.FindChip(3)->IsOnWall());
    session.CycleGameDisplay(&wall); // 2 -> 0: stacked, then every chip back to the column
    EXPECT_EQ(session.GetGameMode(), GameDisplay::Hidden);
    EXPECT_TRUE(session.FindChip(3)->IsWaiting());
    EXPECT_TRUE(session.FindChip(4)->IsWaiting());
    // The start arranges the wall once, then each change of view.
    EXPECT_EQ(arranged, (QStringList{"matches", "matches", "matches", "matches"}));
    // With a game that has no arrangement of its own nothing is arranged.
    arranged.clear();
    // The recorded arrangements are cleared first because Start leaves them alone; the four
    // entries of the match game would otherwise still be there.
    Start(GameType::PublicPoll);
    session.CycleGameDisplay(&wall);
    EXPECT_TRUE(arranged.isEmpty());
}

TEST_F(StartTest, ChangingAPrivateGamesViewLocksAndUnlocksTheColourHandsets) {
    CInterface_KV2_HID& colour = ColourReceiverOf(session);
    QStringList sent;
    // Keeps the commands whose first payload byte is 0xC0 and writes them as handset number and
    // value. The value travels with 0x20 added, so a byte of 0x27 is recorded as 7, which closes
    // the answers, and 0x28 as 8, which opens them.
    colour.SetCommitObserver([&sent](const COutCom& command) {
        const BYTE* payload = command.Payload();
        if (payload[0] == 0xC0)
            sent << QStringLiteral("%1 %2").arg(payload[2]).arg(payload[3] - 0x20);
    });
    // Takes the place of the recording driver from SetUp, so the changes of view reach the colour
    // handsets through this receiver.
    session.SetCurrentReceiver(&colour);
    Join({3, 4});
    Start(GameType::PrivateOpinion);
    sent.clear();
    session.CycleGameDisplay(&wall); // 0 -> 1: answers closed
    EXPECT_EQ(sent, (QStringList{"3 7", "4 7"}));
    sent.clear();
    session.CycleGameDisplay(&wall); // 1 -> 2: the chip view sends nothing
    EXPECT_TRUE(sent.isEmpty());
    session.CycleGameDisplay(&wall); // 2 -> 0: answers open again
    EXPECT_EQ(sent, (QStringList{"3 8", "4 8"}));
    // A public game has no view choice: its handsets are not told.
    Start(GameType::PublicOpinion);
    sent.clear();
    session.CycleGameDisplay(&wall);
    EXPECT_TRUE(sent.isEmpty());
    // The observer refers to the local list, which ends with this test, so it must be removed
    // before the test returns.
    colour.SetCommitObserver(nullptr);
}

// --- team play ---

class TeamTest : public StartTest {
protected:
    // Two teams of two make the turns easy to follow: chip 1 is relieved by chip 3 and chip 2 by
    // chip 4, and a second pass comes back to the first pair.
    void SetUp() override {
        StartTest::SetUp();
        session.SetTeamCount(2);
        Join({1, 2, 3, 4}); // teams 0, 1, 0, 1
    }
    // The joypad game with the active players laid out row by row.
    void StartTeams(PlayMode playMode) {
        // The play mode is set before the start, and the chips are placed after it. With turns or
        // a relay in force, PlaceChips puts the active player of each team on the wall, chip 1 at
        // column 0 and chip 2 at column 1, while 3 and 4 wait.
        session.SetPlayMode(playMode);
        Start(GameType::Joypad);
        session.PlaceChips(&wall, true);
    }
    static std::pair<int, int> Cell(const CChip* chip) { return {chip->m_column, chip->m_row}; }
};

TEST_F(TeamTest, TheFirstChipOfEachTeamPlaysFirst) {
    StartTeams(PlayMode::TeamTurns);
    QList<int> active;
    for (int i = 0; i < session.GetChipCount(); ++i)
        active << session.GetChip(i)->m_teamActive;
    EXPECT_EQ(active, (QList<int>{1, 1, 0, 0}));
    EXPECT_EQ(Cell(session.FindChip(1)), std::make_pair(0, 0));
    EXPECT_EQ(Cell(session.FindChip(2)), std::make_pair(1, 0));
    EXPECT_TRUE(session.FindChip(3)->IsWaiting());
}

TEST_F(TeamTest, InPlayMode3TheRelayPassesEvery20SecondsWithARisingTick) {
    StartTeams(PlayMode::Relay20);
    services.sounds.clear();
    clock.ticks = 500000;
    session.StepTeamRelay(session.GetWallArea(), &wall); // the relay starts
    // A second step at the same clock reading must not add a sound: the list compared below holds
    // each volume once.
    session.StepTeamRelay(session.GetWallArea(), &wall);
    // Steps of 100 ms bring the clock to 519900, which is 19.9 s after the relay began and one
    // step short of the pass.
    while (clock.ticks < 519900) {
        clock.ticks += 100;
        session.StepTeamRelay(session.GetWallArea(), &wall);
    }
    QStringList ticks;
    // Twenty ticks are expected, from volume -2000 up to -100. The comparison covers the whole
    // list, so a missing, repeated or extra sound before the pass fails the test.
    for (int volume = -2000; volume < 0; volume += 100)
        ticks << QStringLiteral("14 %1 0 22050").arg(volume);
    EXPECT_EQ(services.sounds, ticks);
    EXPECT_EQ(Cell(session.FindChip(1)), std::make_pair(0, 0));

    clock.ticks += 100; // 20 s after the start: the pass
    session.StepTeamRelay(session.GetWallArea(), &wall);
    EXPECT_EQ(services.sounds.last(), QStringLiteral("6 0 0 22050"));
    // Both teams change in the same step, and the new players take over the very cells of the old
    // ones: 3 stands where 1 was and 4 where 2 was.
    EXPECT_EQ(Cell(session.FindChip(3)), std::make_pair(0, 0));
    EXPECT_EQ(Cell(session.FindChip(4)), std::make_pair(1, 0));
    EXPECT_TRUE(session.FindChip(1)->IsWaiting());
    EXPECT_TRUE(session.FindChip(2)->IsWaiting());
    QList<int> active;
    for (int i = 0; i < session.GetChipCount(); ++i)
        active << session.GetChip(i)->m_teamActive;
    EXPECT_EQ(active, (QList<int>{0, 0, 1, 1}));

    // The next pass, 20 s later, wraps round to the first players.
    clock.ticks += 20000;
    session.StepTeamRelay(session.GetWallArea(), &wall);
    EXPECT_EQ(Cell(session.FindChip(1)), std::make_pair(0, 0));
    EXPECT_EQ(Cell(session.FindChip(2)), std::make_pair(1, 0));
}

TEST_F(TeamTest, TheRelayRunsOnlyInTimedPlayModesOfATeamGame) {
    for (PlayMode mode : {PlayMode::Everyone, PlayMode::TeamTurns}) {
        StartTeams(mode);
        services.sounds.clear();
        clock.ticks = 800000;
        // 400 steps of 100 ms cover 40 s, twice the 20 s after which the relay of the previous
        // test passes. Silence means that neither a tick nor a pass took place.
        for (int i = 0; i < 400; ++i) {
            clock.ticks += 100;
            session.StepTeamRelay(session.GetWallArea(), &wall);
        }
        EXPECT_TRUE(services.sounds.isEmpty()) << int(mode);
    }
    // Set while the joypad game is still current, so that the poll is started with a timed mode
    // already chosen. It must stay silent all the same.
    session.SetPlayMode(PlayMode::Relay10);
    Start(GameType::PublicPoll); // the poll takes no turns
    services.sounds.clear();
    for (int i = 0; i < 200; ++i) {
        clock.ticks += 100;
        session.StepTeamRelay(session.GetWallArea(), &wall);
    }
    EXPECT_TRUE(services.sounds.isEmpty());
}

TEST_F(TeamTest, PassingTheTurnHandsTheTileTextAndTheGrabToTheNextTeamMate) {
    StartTeams(PlayMode::TeamTurns);
    wall.GetTileAt(0, 0)->m_faceText = QStringLiteral("ab");
    CChip* first = session.FindChip(1);
    first->m_grab = TileHold::Holding;
    services.sounds.clear();
    CChip* next = session.PassTurn(first, session.GetWallArea(), &wall);
    // Fatal on purpose, as the lines below read through this pointer. Chip 3 is the next member of
    // chip 1's team; chip 2 belongs to the other one.
    ASSERT_EQ(next, session.FindChip(3));
    EXPECT_EQ(Cell(next), std::make_pair(0, 0));
    EXPECT_EQ(next->m_text, QStringLiteral("ab"));
    // Both positions stand behind the two letters taken over from the tile, so the new player goes
    // on where the text ends.
    EXPECT_EQ(next->m_textPositions[0], 2);
    EXPECT_EQ(next->m_textPositions[1], 2);
    // The grab is passed on in a changed form: the first player was holding the tile, the next one
    // carries it, and the first is left with none.
    EXPECT_EQ(next->m_grab, TileHold::Carrying);
    EXPECT_EQ(next->m_teamActive, 1);
    EXPECT_TRUE(first->IsWaiting());
    EXPECT_EQ(first->m_grab, TileHold::None);
    EXPECT_EQ(first->m_teamActive, 0);
    EXPECT_FALSE(wall.GetTileAt(0, 0)->m_chips.contains(first));
    EXPECT_EQ(services.sounds, QStringList{QStringLiteral("6 -1000 0 22050")});
    // A waiting player has no turn to pass.
    EXPECT_EQ(session.PassTurn(first, session.GetWallArea(), &wall), nullptr);
}

TEST_F(TeamTest, HandingOverFromAWaitingChipChangesOnlyTheActiveMarks) {
    StartTeams(PlayMode::TeamTurns);
    CChip* waiting = session.FindChip(3);
    CChip* other = session.FindChip(1);
    // Marked by hand, since at the start chip 1 is the active one of this team. A waiting chip has
    // no cell to give away, so HandOver returns the chip it was given, clears its mark and leaves
    // the other on its own cell with its mark set.
    waiting->m_teamActive = 1;
    EXPECT_EQ(session.HandOver(waiting, other, session.GetWallArea(), &wall), waiting);
    EXPECT_EQ(waiting->m_teamActive, 0);
    EXPECT_TRUE(waiting->IsWaiting());
    EXPECT_EQ(Cell(other), std::make_pair(0, 0));
    EXPECT_EQ(other->m_teamActive, 1);
}

// --- the quiz's advance ---

TEST_F(StartTest, TheQuizAdvancesFourSecondsAfterEveryPupilFinished) {
    Join({1, 2});
    session.SetQuizOption(true);
    for (int i = 0; i < 2; ++i)
        session.GetChip(i)->MoveOffWall(session, &wall, ChipPlace::Stacked);
    // A stacked chip counts as a finished pupil. The first question with everyone finished starts
    // the timer and answers no; 3999 ms later it is still no, and at 4000 ms it would be due.
    clock.ticks = 1000000;
    EXPECT_FALSE(session.IsAutoAdvanceDue()); // armed
    clock.ticks += 3999;
    EXPECT_FALSE(session.IsAutoAdvanceDue());
    session.GetChip(1)->MoveOffWall(session, &wall, ChipPlace::Waiting);
    clock.ticks += 1;
    EXPECT_FALSE(session.IsAutoAdvanceDue()); // a pupil still works; the timer stays armed
    // The clock has not moved since the refusal just before, yet the advance is due at once: the
    // time during which a pupil was working again still counts towards the four seconds.
    session.GetChip(1)->MoveOffWall(session, &wall, ChipPlace::Stacked);
    EXPECT_TRUE(session.IsAutoAdvanceDue());
    EXPECT_FALSE(session.IsAutoAdvanceDue()); // armed again
    session.SetQuizOption(false);
    clock.ticks += 10000;
    EXPECT_FALSE(session.IsAutoAdvanceDue());
}

// --- joining by key ---

class JoinByKeyTest : public StartTest {
protected:
    JoinByKeyTest() : StartTest(WithPupils{}) {}
    // Key 5 only clears what the pupil typed: the handset joins without answering.
    void Press(int handset) {
        // Emptying the queue first means that one call delivers exactly one key press, from the
        // handset given.
        driver.ClearKeyQueue();
        driver.QueueKey(Key(handset, 5));
        driver.DispatchKeys();
    }
};

TEST_F(JoinByKeyTest, NoHandsetJoinsDuringTeamPlay) {
    session.SetPlayMode(PlayMode::TeamTurns);
    Start(GameType::Joypad);
    // The handset is unknown to the session, so its key would normally make it join. While the
    // teams take turns, no chip is made for it, and it has to press again later.
    Press(9);
    EXPECT_EQ(session.FindChip(9), nullptr);
    // Without turns to take, the handset joins the running game on its wall.
    Start(GameType::PublicPoll);
    Press(9);
    const CChip* chip = session.FindChip(9);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->m_wall, &wall);
    EXPECT_TRUE(chip->IsWaiting());
    EXPECT_EQ(chip->m_startTick, clock.ticks); // its game state made new as it joined
    // The start cleared the recorded calls, so this one comes from the join: the newcomer is sent
    // its own poll screen instead of all handsets being sent theirs again.
    EXPECT_TRUE(driver.calls.contains(QStringLiteral("PollScreenOne 0")));
    EXPECT_TRUE(session.TakeResultsChanged());
}

// --- helpers of the games ---

TEST_F(StartTest, RoomOnTheWallEndsAtTheGamesPlayerLimit) {
    // 8 by 5 gives 40 cells for 41 handsets, so one chip remains off the wall. At 40 chips there
    // is no room; sending one back to the column leaves 39 and makes room again.
    wall.SetBlankGrid(8, 5);
    for (int id = 1; id <= 41; ++id)
        ASSERT_NE(session.ConnectHandset(id, -1, false, 0), nullptr);
    EXPECT_FALSE(session.HasRoomOnWall()); // no game
    Start(GameType::Joypad);
    session.PlaceChips(&wall, true);
    EXPECT_EQ(session.CountChipsOnWall(), 40);
    EXPECT_FALSE(session.HasRoomOnWall());
    session.ReturnChipToColumn(session.GetChip(0));
    EXPECT_TRUE(session.HasRoomOnWall());
}

TEST_F(StartTest, TheFirstChipOnEachTileHoldsIt) {
    CWall wide;
    wide.m_columns = 4;
    wide.m_rows = 2;
    // The tile covers the cells (0,0) and (1,0) and leaves the rest of the wall without a tile.
    // Chip 1 arrives first, on the right half, and becomes the holder although chip 2 stands
    // further left. Chip 3 is on no tile, so the carrying mark it is given below is taken away.
    wide.AddTile(0, 0, 2, 1);
    Join({1, 2, 3});
    session.FindChip(1)->MoveTo(session, &wide, 1, 0, false);
    session.FindChip(2)->MoveTo(session, &wide, 0, 0, false);
    session.FindChip(3)->MoveTo(session, &wide, 3, 1, false);
    session.FindChip(3)->m_grab = TileHold::Carrying;
    session.MarkTileHolders(&wide);
    EXPECT_EQ(session.FindChip(1)->m_grab, TileHold::Holding);
    EXPECT_EQ(session.FindChip(2)->m_grab, TileHold::None);
    EXPECT_EQ(session.FindChip(3)->m_grab, TileHold::None);
}

TEST_F(StartTest, GrabbingTakesAFreeUnlockedTileAndLettingGoSoundsDifferent) {
    CWall wide;
    wide.m_columns = 4;
    wide.m_rows = 2;
    tile* t = wide.AddTile(0, 0, 2, 1);
    Join({1, 2});
    CChip* first = session.FindChip(1);
    CChip* second = session.FindChip(2);
    first->MoveTo(session, &wide, 0, 0, false);
    second->MoveTo(session, &wide, 1, 0, false);
    services.sounds.clear();

    // The second chip came to the tile later, but taking hold moves it to the front of the tile's
    // chips.
    second->ToggleGrab(&wide, TileHold::Holding);
    EXPECT_EQ(second->m_grab, TileHold::Holding);
    EXPECT_EQ(t->m_chips.first(), second);
    first->ToggleGrab(&wide, TileHold::Holding); // held by the other chip
    EXPECT_EQ(first->m_grab, TileHold::None);
    second->ToggleGrab(&wide, TileHold::Holding);
    EXPECT_EQ(second->m_grab, TileHold::None);
    // The tile was let go just before, so the lock is the one thing left that stops the first
    // chip.
    t->m_locked = 1;
    first->ToggleGrab(&wide, TileHold::Carrying);
    EXPECT_EQ(first->m_grab, TileHold::None);
    session.FindChip(2)->MoveOffWall(session, &wide, ChipPlace::Waiting);
    second->ToggleGrab(&wide, TileHold::Carrying); // waiting: no cell
    EXPECT_EQ(second->m_grab, TileHold::None);
    // Just two sounds for six attempts: 7 when the tile is taken and 6 when it is let go. The
    // refused attempts, on a held tile, on a locked one and from a waiting chip, are silent.
    EXPECT_EQ(services.sounds, (QStringList{"7 -2000 0 22050", "6 -2000 0 22050"}));
}

TEST_F(StartTest, ANewGameResetsThePupilsGameState) {
    Join({1});
    CChip* chip = session.GetChip(0);
    // The fields are given values that differ from their starting ones, so anything the reset
    // leaves out shows up below. Not everything returns to zero: the symbol's top goes back to -1
    // and the text mode to sentence case.
    chip->m_selectedAnswer = 3;
    chip->m_gameCounters[2] = 7;
    chip->SetTileAnswerState(12, TileAnswer::Right);
    chip->SetTileAnswered(12, true);
    chip->SetLettersTyped(12, 4);
    chip->m_textMode = TextEntryMode::UpperCase;
    chip->m_statusSymbol = 1003;
    chip->m_symbolTop = 8;
    chip->m_blocked = 1;
    clock.ticks = 4242;
    chip->ResetForGame(&session);
    EXPECT_EQ(chip->m_startTick, 4242u);
    EXPECT_EQ(chip->m_selectedAnswer, 0);
    EXPECT_EQ(chip->m_gameCounters[2], 0);
    EXPECT_EQ(chip->GetTileAnswerState(12), TileAnswer::Open);
    EXPECT_FALSE(chip->IsTileAnswered(12));
    EXPECT_EQ(chip->GetLettersTyped(12), 0);
    EXPECT_EQ(chip->m_textMode, TextEntryMode::SentenceCase);
    EXPECT_EQ(chip->m_statusSymbol, 0);
    EXPECT_EQ(chip->m_symbolTop, -1);
    EXPECT_EQ(chip->m_blocked, 0);
}

TEST_F(StartTest, StackedChipsFollowTheSideColumn) {
    Join({1, 2});
    session.GetChip(0)->MoveOffWall(session, &wall, ChipPlace::Stacked);
    session.SetWallArea(CRect(20, 2, 820, 402));
    session.AlignChipColumn();
    EXPECT_EQ(session.GetChip(0)->m_x, 822);
    // The waiting chip keeps its own place for now, but the place it will take when stacked
    // already follows the new edge, 820 + 2.
    EXPECT_EQ(session.GetChip(1)->m_stackX, 822);
    EXPECT_NE(session.GetChip(1)->m_x, 822);
}

TEST_F(StartTest, PauseAndPlayModesFollowTheReceiverAndTheGame) {
    Start(GameType::PublicPoll);
    EXPECT_TRUE(session.CanPause());
    session.SetPlayMode(PlayMode::Relay20);
    EXPECT_FALSE(session.CanChangePlayMode());
    EXPECT_EQ(session.GetPlayMode(), PlayMode::Everyone);
    Start(GameType::Joypad);
    // Asked for again because the poll did not take the mode; the test thus does not depend on
    // whether the earlier request was remembered.
    session.SetPlayMode(PlayMode::Relay20);
    EXPECT_TRUE(session.CanChangePlayMode());
    EXPECT_EQ(session.GetPlayMode(), PlayMode::Relay20);
    session.SetCurrentReceiver(nullptr);
    EXPECT_FALSE(session.CanPause());
}

} // namespace
