// The rank games through the real colour driver: the session starts the game on a wall, key
// reports from a simulated receiver reach the receiver's rank keys, and the pupils' rankings, the
// session's rank sums, the tiles' cells and the badges on the wall are read back.

#include "RankFixture.h"

#include <map>
#include <vector>

TEST_F(RankKeys, TheThirdOfThreeMovedToTheTopRanksFirstAndThePublicWallFollowsOnSubmitting) {
    Row(3);
    Play(GameType::PublicRank, {7});
    ASSERT_EQ(session.GetGameMode(), GameDisplay::Totals);
    ASSERT_EQ(session.GetOptionCount(), 3);
    EXPECT_EQ(session.GetOptionText(2), "3rd");
    EXPECT_EQ(Ranking(7, 3), (std::vector<int>{0, 1, 2}));

    // The first key leaves the introduction and is not used otherwise.
    Press(7, kDown);
    EXPECT_EQ(Chip(7)->m_rankState, RankScreen::Editing);
    EXPECT_EQ(Chip(7)->m_rankPosition, 0);

    Keys(7, {kDown, kDown, kMode, kUp, kUp});
    EXPECT_EQ(Ranking(7, 3), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Chip(7)->m_rankPosition, 0);
    // Before the first submission a move leaves the wall alone.
    EXPECT_EQ(Cell(2), "2,0");
    EXPECT_TRUE(Chip(7)->IsWaiting());

    Press(7, kSubmit);
    EXPECT_EQ(Chip(7)->m_rankState, RankScreen::Submitted);
    EXPECT_TRUE(Chip(7)->IsStacked());
    EXPECT_EQ(RankSums(), (std::vector<int>{2, 3, 1}));
    // The third tile takes the first item's cell, the first the second's, the second the third's.
    EXPECT_EQ(Cell(2), "0,0");
    EXPECT_EQ(Cell(0), "1,0");
    EXPECT_EQ(Cell(1), "2,0");
    ExpectWholeGrid(wall);
    // Average ranks in tenths: 2.0, 3.0, 1.0.
    EXPECT_EQ(Badges(), (std::vector<int>{20, 30, 10}));
}

TEST_F(RankKeys, BadgesShowTheRankSumTimesTenOverTheResponses) {
    Row(3);
    Play(GameType::PublicRank, {1, 2, 3});
    // Pupil 1 keeps the list order; pupil 2 puts the second first; pupil 3 the third first.
    Keys(1, {kDown, kSubmit});
    Keys(2, {kDown, kDown, kMode, kUp, kSubmit});
    Keys(3, {kDown, kDown, kDown, kMode, kUp, kUp, kSubmit});
    EXPECT_EQ(Ranking(2, 3), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(Ranking(3, 3), (std::vector<int>{2, 0, 1}));
    session.Tally();
    // Item 0: ranks 1, 2, 2; item 1: 2, 1, 3; item 2: 3, 3, 1.
    EXPECT_EQ(RankSums(), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(Badges(), (std::vector<int>{16, 20, 23}));
}

TEST_F(RankKeys, ARankingCountsOnlyWhileItStandsSubmitted) {
    Row(3);
    Play(GameType::PublicRank, {1, 2, 3, 4});
    // Nobody has submitted: the lists in list order are nobody's answer.
    for (int id : {1, 2, 3, 4})
        Press(id, kDown);
    session.Tally();
    EXPECT_EQ(RankSums(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Badges(), (std::vector<int>{0, 0, 0}));
    game->ShowStatus(&session, &wall);
    EXPECT_EQ(rankHost.status, "0/4");

    // Pupil 1 carries the third to the top and submits; pupil 2 does the same and keeps editing;
    // pupil 3 submits the list order, then takes it back and moves the third up by one.
    Keys(1, {kDown, kDown, kMode, kUp, kUp, kSubmit});
    Keys(2, {kDown, kDown, kMode, kUp, kUp});
    Keys(3, {kSubmit, kSubmit, kDown, kDown, kMode, kUp});
    EXPECT_EQ(Ranking(2, 3), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(Ranking(3, 3), (std::vector<int>{0, 2, 1}));
    // Only pupil 1's ranking stands submitted: the sums, the answers, the badges and the status
    // line count him alone.
    EXPECT_EQ(RankSums(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(session.GetItemResponseCount(0), 1);
    EXPECT_EQ(Badges(), (std::vector<int>{20, 30, 10}));
    game->ShowStatus(&session, &wall);
    EXPECT_EQ(rankHost.status, "1/4");
    // What the set records of him: no answer.
    int third = -1;
    for (int i = 0; i < session.GetChipCount(); ++i)
        if (session.GetChip(i) == Chip(3))
            third = i;
    ASSERT_GE(third, 0);
    for (int item = 0; item < 3; ++item)
        EXPECT_EQ(session.GetChipItemChoice(third, item), -1) << item;

    // Submitted again, pupil 3's moved ranking counts: 2 + 1, 3 + 3, 1 + 2.
    Press(3, kSubmit);
    EXPECT_EQ(RankSums(), (std::vector<int>{3, 6, 3}));
    EXPECT_EQ(Badges(), (std::vector<int>{15, 30, 15}));
    game->ShowStatus(&session, &wall);
    EXPECT_EQ(rankHost.status, "2/4");
}

TEST_F(RankKeys, WithoutAnActiveChipNoTileMoves) {
    // Items are listed by row, then column: the list order differs from the tiles' order.
    wall.m_columns = 2;
    wall.m_rows = 2;
    wall.SetType(WizardKind::BlankGrid);
    wall.AddTile(1, 1, 1, 1)->m_faceText = "d";
    wall.AddTile(0, 0, 1, 1)->m_faceText = "a";
    wall.AddTile(1, 0, 1, 1)->m_faceText = "b";
    wall.AddTile(0, 1, 1, 1)->m_faceText = "c";
    Play(GameType::PublicRank, {});
    ASSERT_EQ(session.GetItemCount(), 4);
    EXPECT_EQ(session.GetItemText(0), "a");
    EXPECT_EQ(RankSums(), (std::vector<int>{0, 0, 0, 0}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Cell(i), (QStringList{"1,1", "0,0", "1,0", "0,1"}[i])) << i;
    EXPECT_EQ(Badges(), (std::vector<int>{0, 0, 0, 0}));

    // A submitted ranking counts only while its chip takes part in the game.
    CChip* late = session.ConnectHandset(9, -1, false, 0);
    for (int p = 0; p < 4; ++p)
        late->SetItemChoice(p, 3 - p);
    late->m_rankState = RankScreen::Submitted;
    late->m_active = 0;
    game->ArrangeWall(session, &wall);
    EXPECT_EQ(Cell(1), "0,0");
    late->m_active = 1;
    game->ArrangeWall(session, &wall);
    EXPECT_EQ(RankSums(), (std::vector<int>{4, 3, 2, 1}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Cell(i), (QStringList{"0,0", "1,1", "0,1", "1,0"}[i])) << i;
    ExpectWholeGrid(wall);
}

TEST_F(RankKeys, TilesOfDifferentSizesKeepTheirCellsButShowTheirRanks) {
    wall.m_columns = 4;
    wall.m_rows = 1;
    wall.SetType(WizardKind::BlankGrid);
    wall.AddTile(0, 0, 2, 1)->m_faceText = "wide";
    wall.AddTile(2, 0, 1, 1)->m_faceText = "small";
    Play(GameType::PublicRank, {4});
    Keys(4, {kDown, kDown, kMode, kUp, kSubmit});
    EXPECT_EQ(RankSums(), (std::vector<int>{2, 1}));
    EXPECT_EQ(Cell(0), "0,0");
    EXPECT_EQ(Cell(1), "2,0");
    EXPECT_EQ(Badges(), (std::vector<int>{20, 10}));
}

TEST_F(RankKeys, ATileBeyondTheGridIsTrimmedBackInsideIt) {
    Row(3);
    Play(GameType::PublicRank, {4});
    // The grid lost its first column since the lists were made: the tiles reach beyond it.
    wall.m_columns = 2;
    Keys(4, {kDown, kSubmit});
    ExpectWholeGrid(wall);
    EXPECT_EQ(wall.m_columns, 3);
}

TEST_F(RankKeys, SubmitAndEditMoveTheChipBetweenTheSideStackAndTheColumn) {
    Row(4);
    Play(GameType::PublicRank, {5});
    Press(5, kDown);
    const struct {
        int key;
        RankScreen state;
        bool stacked;
        bool waiting;
    } steps[] = {{kSubmit, RankScreen::Submitted, true, false},
                 {kDown, RankScreen::Submitted, true, false},
                 {kSubmit, RankScreen::Editing, false, true},
                 {kSubmit, RankScreen::Submitted, true, false}};
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        Press(5, s.key);
        EXPECT_EQ(Chip(5)->m_rankState, s.state);
        EXPECT_EQ(Chip(5)->IsStacked(), s.stacked);
        EXPECT_EQ(Chip(5)->IsWaiting(), s.waiting);
    }
    // Keys in the submitted state other than the submit key left the ranking alone.
    EXPECT_EQ(Chip(5)->m_rankPosition, 0);
}

TEST_F(RankKeys, MovesPastTheEndsAndOtherKeysChangeNothing) {
    Row(3);
    Play(GameType::PublicRank, {6});
    Press(6, kDown);
    const struct {
        std::initializer_list<int> keys;
        int position;
        std::vector<int> ranking;
    } cases[] = {
        {{kUp}, 0, {0, 1, 2}},
        {{kMode, kUp}, 0, {0, 1, 2}},
        {{kDown, kDown, kDown}, 2, {1, 2, 0}},
        {{10, 36, 39, 3, 19, 12}, 2, {1, 2, 0}},
        {{kMode, kUp}, 1, {1, 2, 0}},
    };
    for (const auto& c : cases) {
        Keys(6, c.keys);
        EXPECT_EQ(Chip(6)->m_rankPosition, c.position);
        EXPECT_EQ(Ranking(6, 3), c.ranking);
    }
}

TEST_F(RankKeys, ThePrivateGameTakesKeysOnlyWhileHiddenAndSignalsItsViewChanges) {
    Row(3);
    Play(GameType::PrivateRank, {8});
    ASSERT_EQ(session.GetGameMode(), GameDisplay::Hidden);
    Press(8, kDown);
    Keys(8, {kDown, kDown, kMode, kUp, kUp, kSubmit});
    EXPECT_EQ(Ranking(8, 3), (std::vector<int>{2, 0, 1}));
    // The private wall waits for the teacher's view.
    EXPECT_EQ(Cell(2), "2,0");

    // The view cycles 0, 1, 0, 1; each change arranges the wall and tells the handsets.
    const GameDisplay modes[] = {GameDisplay::Totals, GameDisplay::Hidden, GameDisplay::Totals};
    for (GameDisplay mode : modes) {
        session.CycleGameDisplay(&wall);
        EXPECT_EQ(session.GetGameMode(), mode);
    }
    EXPECT_EQ(Signals(8), (std::vector<int>{7, 8, 7}));
    EXPECT_EQ(Cell(2), "0,0");
    // On the way back to 0 the submitted ranking stood, and its chip stayed on the side stack.
    EXPECT_TRUE(Chip(8)->IsStacked());

    // Locked: no key changes the ranking.
    Keys(8, {kSubmit, kUp, kMode, kDown});
    EXPECT_EQ(Chip(8)->m_rankState, RankScreen::Submitted);
    EXPECT_EQ(Ranking(8, 3), (std::vector<int>{2, 0, 1}));

    // Display mode 2 does not exist for the rank games.
    session.ForceGameMode(GameDisplay::Chips);
    EXPECT_EQ(session.GetGameMode(), GameDisplay::Totals);
}

TEST_F(RankKeys, AHandsetJoiningTheGamesSessionStartsWithTheListOrderInTheColumn) {
    Row(3);
    Play(GameType::PublicRank, {2, 30});
    Keys(2, {kDown, kMode, kDown, kSubmit});
    ASSERT_EQ(Ranking(2, 3), (std::vector<int>{1, 0, 2}));
    // Keys of a handset that has not joined the game's session yet.
    Keys(30, {kDown, kMode, kDown});
    ASSERT_EQ(Ranking(30, 3), (std::vector<int>{1, 0, 2}));

    // Its join gives it a fresh ranking, in the column, behind the introduction.
    sim.InjectJoin({30});
    Tick(1);
    EXPECT_EQ(Ranking(30, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(Chip(30)->IsWaiting());
    EXPECT_EQ(Chip(30)->m_rankState, RankScreen::Introduction);
    EXPECT_EQ(Chip(30)->m_rankMoveMode, 0);
    // Only pupil 2's submitted ranking counts.
    session.Tally();
    EXPECT_EQ(RankSums(), (std::vector<int>{2, 1, 3}));

    // Joining again only shows the screen again.
    Keys(30, {kDown, kMode, kDown});
    sim.InjectJoin({30});
    Tick(1);
    EXPECT_EQ(Ranking(30, 3), (std::vector<int>{1, 0, 2}));

    // The status line counts the pupils out of the column.
    game->ShowStatus(&session, &wall);
    EXPECT_EQ(rankHost.status, "1/2");
}

TEST_F(RankKeys, AHandsetThatCameAfterTheStartRanksTheListOrder) {
    Row(3);
    Play(GameType::PublicRank, {2});
    // A chip made for a handset registering while the game runs: no ranking of this page.
    CChip* late = session.ConnectHandset(40, -1, false, 0);
    late->m_wall = &wall;
    ASSERT_EQ(late->GetItemChoice(0), -1);
    Keys(40, {kUp, kMode, kDown});
    EXPECT_EQ(Ranking(40, 3), (std::vector<int>{1, 0, 2}));
    Press(40, kSubmit);
    EXPECT_TRUE(late->IsStacked());
    // Pupil 2 never submitted: the late pupil's ranking is the only one.
    EXPECT_EQ(RankSums(), (std::vector<int>{2, 1, 3}));
}

TEST_F(RankKeys, TheSideStackKeepsOneRowPerSubmittedChipWithoutGaps) {
    Row(4);
    Play(GameType::PublicRank, {1, 2, 3});
    for (int id : {1, 2, 3})
        Press(id, kDown);
    const int top = session.GetWallArea().top;
    const int step = session.GetChipHeight() - 4;
    // The stack's rows from the top, as handset numbers; a chip between rows or on another's row
    // shows as a mismatch.
    auto stack = [&] {
        std::map<int, int> rows;
        for (int id : {1, 2, 3}) {
            const CChip* chip = Chip(id);
            if (!chip->IsStacked())
                continue;
            EXPECT_EQ(chip->m_stackY, chip->m_targetY) << id;
            EXPECT_EQ((chip->m_stackY - top) % step, 0) << id;
            EXPECT_TRUE(rows.emplace((chip->m_stackY - top) / step, id).second)
                << "two chips on a row: " << id;
        }
        std::vector<int> order;
        for (const auto& [row, id] : rows) {
            EXPECT_EQ(row, int(order.size())) << "a gap above handset " << id;
            order.push_back(id);
        }
        return order;
    };

    Press(3, kSubmit);
    EXPECT_EQ(stack(), std::vector<int>{3});
    // The page is laid out again (the view drew it), then two pupils submit in one packet.
    session.SetWallArea(session.GetWallArea());
    sim.InjectKeys({{1, kSubmit}, {2, kSubmit}});
    Tick(1);
    EXPECT_EQ(stack(), (std::vector<int>{3, 1, 2}));
    // Pupil 1 takes his ranking back: the stack closes up behind him; submitted again, he stands
    // at its foot.
    Press(1, kSubmit);
    ASSERT_TRUE(Chip(1)->IsWaiting());
    EXPECT_EQ(stack(), (std::vector<int>{3, 2}));
    Press(1, kSubmit);
    EXPECT_EQ(stack(), (std::vector<int>{3, 2, 1}));
}
