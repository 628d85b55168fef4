// The choice family of result sets (poll, link and question sets) on a real session with chips and
// pages (a first-generation receiver behind the real driver, no window): recording pages as items,
// what each kind answers, the pupils' answers as the class register shows them, and the chips'
// choices given back when a page is shown again.

#include "ProgramSession.h"
#include "handsets/ColourReceiverFixture.h"
#include "handsets/FirstGenHidReceiver.h"
#include "handsets/PollTestGame.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/ResultSets.h"
#include "results/Student.h"
#include "results/TextSet.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/ColourScreenDecoder.h"
#include "support/FakeClock.h"
#include "support/FirstGenSession.h"
#include "support/ListedSet.h"
#include "support/RecordingGame.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "support/WatchedReceivers.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// A quiz page with answers of roles 10.. (the first count of them), numbered as the quiz numbers
// them; the answer of role correct has a cover text.
void BuildQuizPage(CWall& wall, const QString& question, int count, int correct) {
    // Roles run from 10 in column order along row 1, so count may be at most 6, the number of
    // columns. With count 3 and correct 11, the tiles get roles 10, 11, 12 and numbers 1, 2, 3,
    // and the cover text goes on the second.
    wall.SetType(WizardKind::Quiz);
    wall.m_columns = 6;
    wall.m_rows = 3;
    // The two tiles of the top row get no number, and their codes lie outside the answers' roles,
    // so a search by role 10.. or by tile number passes over them.
    wall.AddTile(0, 0, 1, 1)->m_code = 30;
    tile* q = wall.AddTile(1, 0, 1, 1);
    q->m_code = 31;
    q->m_faceText = question;
    for (int i = 0; i < count; ++i) {
        tile* t = wall.AddTile(i, 1, 1, 1);
        t->m_code = 10 + i;
        t->m_number = i + 1;
        t->m_faceText = question + QStringLiteral(" answer %1").arg(i + 1);
        if (10 + i == correct)
            t->m_coverText = QStringLiteral("yes");
    }
}

// A poll page of numbered tiles.
void BuildPollPage(CWall& wall, const QStringList& options) {
    wall.m_columns = 6;
    wall.m_rows = 2;
    // An unnumbered title first, so tile indexes and option numbers differ.
    wall.AddTile(0, 0, 1, 1)->m_faceText = QStringLiteral("Title");
    for (int i = 0; i < options.size(); ++i) {
        tile* t = wall.AddTile(i, 1, 1, 1);
        t->m_number = i + 1;
        t->m_faceText = options[i];
    }
}

// Gives the tile's index rather than the tile, because a chip's choice is a tile index. The first
// match wins. A number that is absent gives -1, which SetChoice takes as no choice, so a wrong
// number in a test clears a choice instead of failing.
int TileNumbered(const CWall& wall, int number) {
    for (int i = 0; i < wall.GetTileCount(); ++i)
        if (wall.GetTile(i)->m_number == number)
            return i;
    return -1;
}

// Common ground of the session tests: three handsets, 2, 5 and 9, each with a pupil, on a real
// session whose driver talks to a simulated receiver. The tests set choices on the chips, let a
// set record them from a page and then question the set by pupil id.
class ChoiceSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.SetHost(&host);
        ASSERT_TRUE(StartFirstGenReceiver(session, driver));
        for (int id : {2, 5, 9}) {
            CChip* chip = session.ConnectHandset(id, -1, true, 0);
            // Both checks matter because the helpers below dereference the chip and its pupil
            // without looking.
            ASSERT_NE(chip, nullptr);
            ASSERT_NE(chip->GetStudent(), nullptr);
        }
        // The sets' tallies go over the listed pupils, so the list has to hold all three before
        // anything is recorded.
        pupils.RebuildListed();
        ASSERT_EQ(pupils.GetListedCount(), 3);
        session.SetWallArea(CRect(100, 0, 900, 600));
        // The start is stamped at 10000 ticks, the same base that ChooseRole adds its elapsed time
        // to. Changing one without the other shifts all response times.
        clock.ticks = 10000;
        session.StampGameStart();
    }
    void TearDown() override {
        // The game and the receiver are taken off the session before the chips go. A derived
        // fixture's game is destroyed before this class's session, so the session must have let go
        // of it by here.
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.SetCurrentReceiver(nullptr);
        session.RemoveAllChips();
    }
    // Valid for connected handsets; for any other number Pupil and Id would dereference a null
    // chip.
    CChip* Chip(int handset) { return session.FindChip(handset); }
    CStudent& Pupil(int handset) { return *session.FindChip(handset)->GetStudent(); }
    int Id(int handset) { return Pupil(handset).m_id; }
    // The chip chooses the quiz answer of the role (none with 0), elapsed ms after the start.
    void ChooseRole(int handset, const CWall& wall, int role, uint32_t elapsed = 1000) {
        // The clock is set, not advanced, so a later call with a smaller elapsed time turns it
        // back. Each choice is thus timed on its own: elapsed 2000 puts the clock at 12000, 2000
        // ms after the stamped start.
        clock.ticks = 10000 + elapsed;
        const tile* t = role ? wall.FindTileByCode(role) : nullptr;
        // A role the page lacks ends up as -1 too, the same as role 0. The const_cast just matches
        // the pointer type the tile list holds; the tile isn't changed.
        Chip(handset)->SetChoice(t ? int(wall.Tiles().indexOf(const_cast<tile*>(t))) : -1);
    }

    // The order of these members matters: the session is built on pupils, so pupils must come
    // first, and destruction runs backwards, with the driver and the session gone before the
    // class, the receiver and the clock.
    FakeClock clock;
    SessionServices services{{1025, QStringLiteral("Question")}};
    SimulatedFirstGenReceiver sim;
    CClass pupils;
    QuietSessionHost host;
    WatchedProgramSession session{pupils};
    CInterface_KV1_HID driver;
};

TEST(ChoiceSets, EachKindChoosesItsDefaultDisplay) {
    const struct {
        std::unique_ptr<CRecordSet> set;
        ResultDisplay display;
    } cases[] = {{std::make_unique<CPollSet>(), ResultDisplay::Text},
                 {std::make_unique<CLinkSet>(QStringLiteral("pairs")), ResultDisplay::Text},
                 {std::make_unique<CQuestionSet>(), ResultDisplay::Percentage},
                 {std::make_unique<CQuestionSet>(QStringLiteral("quiz")), ResultDisplay::Percentage},
                 {std::make_unique<CTextSet>(), ResultDisplay::Text}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.set->GetDisplayMode(), c.display) << c.set->GetSetType();
        // Score is the default of none of these kinds, so the check below can pass only if
        // ChooseDefaultDisplay really replaces the mode.
        c.set->SetDisplayMode(ResultDisplay::Score);
        EXPECT_EQ(c.set->ChooseDefaultDisplay(), c.display) << c.set->GetSetType();
        EXPECT_EQ(c.set->GetDisplayMode(), c.display);
    }
}

TEST(ChoiceSets, AGamesResultCategoryMakesItsKindOfSet) {
    // Category and set type are not the same number throughout: category 6 gives type 1, as a poll
    // has, and IsLinkSet tells the two apart.
    const struct {
        int category;
        int type;
        bool link;
        ResultDisplay display;
    } cases[] = {{1, 1, false, ResultDisplay::Text},
                 {2, 2, false, ResultDisplay::Score},
                 {3, 3, false, ResultDisplay::Percentage},
                 {4, 4, false, ResultDisplay::Text},
                 {6, 1, true, ResultDisplay::Text}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        const std::unique_ptr<CRecordSet> set = CreateGameResultSet(c.category);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetSetType(), c.type);
        EXPECT_EQ(set->IsLinkSet(), c.link);
        EXPECT_EQ(set->IsPollSet(), c.category == 1);
        EXPECT_EQ(set->GetDisplayMode(), c.display);
        EXPECT_EQ(set->GetItemCount(), 0);
    }
    // Category 5 is a gap between valid ones, so a range check from 1 to 6 would not be enough;
    // callers have to expect a null set.
    for (int category : {0, 5, 7, -1})
        EXPECT_EQ(CreateGameResultSet(category), nullptr) << category;
}

TEST(ChoiceSets, EachKindAnswersForItself) {
    CPollSet poll;
    CLinkSet link;
    CQuestionSet question;
    const struct {
        const CRecordSet* set;
        int type;
        bool pollSet, linkSet, scored, itemText, score, time;
    } cases[] = {{&poll, 1, true, false, false, false, false, true},
                 {&link, 1, false, true, false, true, false, false},
                 {&question, 3, false, false, true, true, true, true}};
    for (const auto& c : cases) {
        // Poll and link sets share type 1, so the link flag is added to the trace: 10 is the poll,
        // 11 the link set, 30 the question set.
        SCOPED_TRACE(c.type * 10 + c.linkSet);
        EXPECT_EQ(c.set->GetSetType(), c.type);
        EXPECT_TRUE(c.set->IsChoiceSet());
        EXPECT_EQ(c.set->IsPollSet(), c.pollSet);
        EXPECT_EQ(c.set->IsLinkSet(), c.linkSet);
        EXPECT_EQ(c.set->IsScoredSet(), c.scored);
        EXPECT_EQ(c.set->ShowsItemText(), c.itemText);
        EXPECT_EQ(c.set->ShowsScore(), c.score);
        EXPECT_EQ(c.set->ShowsAnswerTime(), c.time);
        EXPECT_TRUE(c.set->SupportsAnalysis());
        EXPECT_TRUE(c.set->SupportsSpreadsheetExport());
        EXPECT_TRUE(c.set->SupportsPresentationExport());
        EXPECT_FALSE(c.set->IsMedalTable());
        EXPECT_FALSE(c.set->IsDataCollection());
        // Modes 0 and 2 suit all three kinds, while 1 and 3 need a set with right answers.
        for (int mode = 0; mode < 4; ++mode)
            EXPECT_EQ(c.set->SupportsDisplay(ResultDisplay(mode)), c.scored || mode == 0 || mode == 2)
                << mode;
    }
    // NextItem moves a poll's position even when nothing is recorded, so the current item may lie
    // beyond the last record.
    EXPECT_EQ(poll.GetCurrentItem(), 0);
    poll.NextItem();
    poll.NextItem();
    EXPECT_EQ(poll.GetCurrentItem(), 2);
    EXPECT_EQ(question.GetCurrentItem(), 0);
}

TEST(ChoiceSets, CanShowFollowsTheKindGroupingAndDisplay) {
    CPollSet poll;
    CLinkSet link;
    CQuestionSet question;
    // Rows: by item, by pupil, the class; columns: bars, pie, distribution, table.
    const bool pollTable[3][4] = {
        {true, true, false, true}, {false, false, false, true}, {false, false, false, true}};
    const bool questionTable[3][4] = {
        {true, true, false, true}, {true, true, false, true}, {true, true, true, true}};
    // The rows and columns of the tables follow the order of kAnalysisGroupings and
    // kAnalysisDisplays; reordering those arrays means reordering the tables. A trace of 12 is
    // grouping 1 with display 2: by pupil, distribution.
    for (size_t g = 0; g < kAnalysisGroupings.size(); ++g)
        for (size_t d = 0; d < kAnalysisDisplays.size(); ++d) {
            SCOPED_TRACE(g * 10 + d);
            const AnalysisGrouping grouping = kAnalysisGroupings[g];
            const AnalysisDisplay display = kAnalysisDisplays[d];
            EXPECT_EQ(poll.CanShow(grouping, display), pollTable[g][d]);
            EXPECT_EQ(link.CanShow(grouping, display), pollTable[g][d]);
            EXPECT_EQ(question.CanShow(grouping, display), questionTable[g][d]);
        }
    // Nothing is shown by none.
    for (const auto& [grouping, display] : {std::pair{AnalysisGrouping::Nothing, AnalysisDisplay::Table},
                                            {AnalysisGrouping::WholeClass, AnalysisDisplay::Nothing},
                                            {AnalysisGrouping::ByItem, AnalysisDisplay::Nothing}}) {
        EXPECT_FALSE(poll.CanShow(grouping, display));
        EXPECT_FALSE(question.CanShow(grouping, display));
    }
}

TEST(ChoiceSets, TheChartGridStepFollowsTheLargestCount) {
    // The cases sit on both sides of the thresholds 5, 10, 25 and 50: a largest count of 24 still
    // gets step 5, while 25 gets 2. Zero and negative counts share the coarsest step, 100.
    const struct {
        int largest;
        int step;
    } cases[] = {{-5, 100}, {0, 100}, {1, 50}, {2, 20}, {4, 20}, {5, 10}, {9, 10},
                 {10, 5},   {24, 5},  {25, 2}, {49, 2}, {50, 1}, {500, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(GetChartGridStep(c.largest), c.step) << c.largest;
}

TEST_F(ChoiceSetTest, PagesBecomeItemsInOrderAndOnlyTheNextItemIsAppended) {
    // The set has to be held by the session here, since the class list is marked changed only for
    // a set that a session's list holds.
    CQuestionSet& set = ListedSet<CQuestionSet>(session, QStringLiteral("Capitals"));
    CWall pages[5];
    const QStringList questions{"Italy", "France", "Spain", "Peru", "Chile"};
    for (int i = 0; i < 5; ++i)
        BuildQuizPage(pages[i], questions[i], 3, 10 + i % 3);
    for (int i = 0; i < 3; ++i) {
        ChooseRole(2, pages[i], 10 + i);
        // On each pass the index equals the number of records so far, which is the one index
        // beyond the existing records that the set accepts.
        set.AddRecordFromWall(&pages[i], i, session);
        EXPECT_EQ(pages[i].m_record, set.GetRecord(i));
    }
    ASSERT_EQ(set.GetItemCount(), 3);
    // Both marks are cleared so that the refused recordings below can be seen to leave the set as
    // it was, and the accepted one after them to mark set and class.
    set.SetChanged(false);
    pupils.ClearChanged();

    // Item 5 of three records: nothing recorded, every per-item query gives the base answer.
    set.AddRecordFromWall(&pages[4], 5, session);
    set.AddRecordFromWall(&pages[4], -1, session);
    EXPECT_EQ(set.GetItemCount(), 3);
    EXPECT_EQ(pages[4].m_record, nullptr);
    EXPECT_FALSE(set.IsChanged());
    // Index 3 is just past the last record: recording would accept it, yet queries treat it as
    // absent, like -1 and 5. An absent item counts as neither right, wrong nor unanswered.
    for (int item : {-1, 3, 5}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(set.GetRecord(item), nullptr);
        EXPECT_TRUE(set.GetItemText(item).isEmpty());
        EXPECT_EQ(set.GetAnswerIndex(item, Id(2)), -1);
        EXPECT_TRUE(set.GetAnswerText(item, Id(2)).isEmpty());
        EXPECT_FALSE(set.IsCorrect(item, Id(2)));
        EXPECT_FALSE(set.IsWrong(item, Id(2)));
        EXPECT_FALSE(set.IsUnanswered(item, Id(2)));
        EXPECT_EQ(set.GetOptionCount(item), 0);
        EXPECT_TRUE(set.GetOptionText(item, 0).isEmpty());
        EXPECT_EQ(set.GetCorrectIndex(item), -1);
        EXPECT_EQ(set.CountPupilsWithOption(item, 0), 0);
        EXPECT_EQ(set.GetCorrectCount(item), 0);
        EXPECT_EQ(set.GetAnswerMode(item), 0);
        EXPECT_TRUE(set.GetAverageTimeText(item).isEmpty());
        EXPECT_TRUE(set.GetFastestAnswerText(item).isEmpty());
    }

    // Item 3 is the next one: appended, the page pointed at it, the set and the class changed.
    ChooseRole(5, pages[3], 11, 83456);
    set.AddRecordFromWall(&pages[3], 3, session);
    ASSERT_EQ(set.GetItemCount(), 4);
    EXPECT_EQ(pages[3].m_record, set.GetRecord(3));
    EXPECT_TRUE(set.IsChanged());
    EXPECT_TRUE(pupils.IsChanged());
    EXPECT_EQ(set.GetItemText(3), "Peru");
    // The answer index counts the answer tiles from 0 and not all tiles: role 11 is the second
    // answer, hence 1.
    EXPECT_EQ(set.GetAnswerIndex(3, Id(5)), 1);
    EXPECT_EQ(set.GetAnswerTimeText(3, Id(5)), "1:23.4");
    EXPECT_EQ(set.GetCorrectIndex(3), 0);
    EXPECT_EQ(set.GetCorrectAnswerText(3), "Peru answer 1");

    // Recording an item again changes the set only when an answer changed.
    set.SetChanged(false);
    set.AddRecordFromWall(&pages[3], 3, session);
    EXPECT_FALSE(set.IsChanged());
    // Handset 5 changes from answer index 1 to 0, the right one, which is a real difference and so
    // marks the set.
    ChooseRole(5, pages[3], 10);
    set.AddRecordFromWall(&pages[3], 3, session);
    EXPECT_TRUE(set.IsChanged());
    EXPECT_TRUE(set.IsCorrect(3, Id(5)));

    // The pages point at records the set owns; a set without them owns none of theirs.
    CQuestionSet other;
    for (const CWall& page : pages) {
        // Page 4 was refused above and still has a null record, which must count as not owned.
        EXPECT_EQ(set.OwnsRecord(page.m_record), page.m_record != nullptr);
        EXPECT_FALSE(other.OwnsRecord(page.m_record));
    }
}

TEST_F(ChoiceSetTest, AQuestionSetCountsAndFormatsEachPupilsAnswers) {
    CQuestionSet& set = ListedSet<CQuestionSet>(session);
    CWall pages[3];
    for (int i = 0; i < 3; ++i)
        BuildQuizPage(pages[i], QStringLiteral("Q%1").arg(i + 1), 3, 10);
    // Handset 2: right, wrong, right; handset 5: nothing, right, nothing; handset 9: nothing.
    const int answers[3][2] = {{10, 0}, {11, 10}, {10, 0}};
    for (int i = 0; i < 3; ++i) {
        ChooseRole(2, pages[i], answers[i][0], 2000);
        // This turns the clock back to 10000 after handset 2 chose at 12000. Handset 2 is still
        // recorded with 2000 ms, so the time comes from the moment of choosing and not from the
        // moment of recording.
        ChooseRole(5, pages[i], answers[i][1], 0);
        set.AddRecordFromWall(&pages[i], i, session);
    }
    for (int handset : {2, 5, 9})
        set.ComputePupilStats(Pupil(handset));
    EXPECT_EQ(Pupil(2).m_correct, 2);
    EXPECT_EQ(Pupil(2).m_wrong, 1);
    EXPECT_EQ(Pupil(2).m_unanswered, 0);
    // Three answers of 2000 ms each; the wrong one counts as well.
    EXPECT_EQ(Pupil(2).m_totalTime, 6000);
    EXPECT_EQ(Pupil(2).m_timedCount, 3);
    EXPECT_EQ(Pupil(5).m_correct, 1);
    EXPECT_EQ(Pupil(5).m_unanswered, 2);
    // A 0 ms answer and the never-answered entries carry no time.
    EXPECT_EQ(Pupil(5).m_timedCount, 0);
    EXPECT_EQ(Pupil(5).m_totalTime, 0);
    EXPECT_EQ(Pupil(9).m_unanswered, 3);
    EXPECT_EQ(Pupil(9).m_timedCount, 0);

    // Percentage is right answers over items, 2 of 3 giving 66.7%. Number lists option numbers
    // from 1, with 0 for no answer, so handset 2's indexes 0, 1, 0 read 1,2,1. Text quotes each
    // answer and keeps an empty pair for a missing one, so positions still match the items.
    const struct {
        ResultDisplay mode;
        int handset;
        const char* text;
    } cases[] = {{ResultDisplay::Percentage, 2, "66.7%"},
                 {ResultDisplay::Percentage, 9, "0.0%"},
                 {ResultDisplay::Score, 2, "2"},
                 {ResultDisplay::Score, 5, "1"},
                 {ResultDisplay::Number, 2, "1,2,1"},
                 {ResultDisplay::Number, 5, "0,1,0"},
                 {ResultDisplay::Text, 2, "\"Q1 answer 1\",\"Q2 answer 2\",\"Q3 answer 1\""},
                 {ResultDisplay::Text, 9, "\"\",\"\",\"\""}};
    for (const auto& c : cases) {
        set.SetDisplayMode(c.mode);
        EXPECT_EQ(set.FormatPupilAnswers(Pupil(c.handset)), c.text) << int(c.mode) << " " << c.handset;
    }
    // The tally of listed pupils per option, and the items' counts against the pupil count.
    EXPECT_EQ(set.CountPupilsWithOption(0, 0), 1);
    EXPECT_EQ(set.CountPupilsWithOption(1, 0), 1);
    EXPECT_EQ(set.CountPupilsWithOption(1, 1), 1);
    EXPECT_EQ(set.CountPupilsWithOption(0, 2), 0);
    // The pupil count must be set before the item's statistics are computed, because the
    // unanswered number is measured against it: 3 pupils, 1 right and 1 wrong leave 1.
    set.SetPupilCount(3);
    set.ComputeItemStats(1);
    EXPECT_EQ(set.GetCorrectCount(1), 1);
    EXPECT_EQ(set.GetWrongCount(1), 1);
    EXPECT_EQ(set.GetUnansweredCount(1), 1);
    // Handset 5's answer took 0 ms and is not timed, so the average is 2000 / 1, not 2000 / 2.
    EXPECT_EQ(set.GetTimedCount(1), 1);
    EXPECT_EQ(set.GetTotalTime(1), 2000);
    EXPECT_EQ(set.GetAverageTimeText(1), "0:02.0");

    EXPECT_TRUE(set.HasAnswerFrom(Id(2)));
    EXPECT_TRUE(set.HasAnswerFrom(Id(5)));
    // Handset 9 was connected throughout but chose nothing; having taken part is not enough to
    // count as an answer.
    EXPECT_FALSE(set.HasAnswerFrom(Id(9)));
    EXPECT_TRUE(set.HasAnyAnswers());

    // Without records: no percentage, empty lists.
    CQuestionSet empty;
    // The same pupil has two right answers in the other set, so the dash depends on this set
    // having no items, where a percentage would divide by zero.
    EXPECT_EQ(empty.FormatPupilAnswers(Pupil(2)), "-");
    empty.SetDisplayMode(ResultDisplay::Text);
    EXPECT_EQ(empty.FormatPupilAnswers(Pupil(2)), "");
    EXPECT_FALSE(empty.HasAnyAnswers());
    // Clearing also drops the changed mark that the recordings left, so an emptied set doesn't
    // count as changed.
    set.Clear();
    EXPECT_EQ(set.GetItemCount(), 0);
    EXPECT_FALSE(set.IsChanged());
}

TEST_F(ChoiceSetTest, APollSetRecordsItsCurrentQuestionWhateverThePage) {
    CPollSet& set = ListedSet<CPollSet>(session);
    CWall first;
    BuildPollPage(first, {"Red", "Green", "Blue"});
    CWall second;
    BuildPollPage(second, {"Cats", "Dogs"});
    Chip(2)->SetChoice(TileNumbered(first, 3));
    Chip(9)->SetChoice(TileNumbered(first, 1));
    // The index 7 is ignored: a poll records at its own current question, 0 here, where a question
    // set would refuse 7.
    set.AddRecordFromWall(&first, 7, session);
    ASSERT_EQ(set.GetItemCount(), 1);
    EXPECT_EQ(first.m_record, set.GetRecord(0));
    set.NextItem();
    // Choices are tile indexes of the page being shown, so they are looked up afresh on the second
    // page.
    Chip(2)->SetChoice(TileNumbered(second, 2));
    Chip(9)->SetChoice(-1);
    // Index 0 does not overwrite the first record, because NextItem has moved the poll on to
    // question 1.
    set.AddRecordFromWall(&second, 0, session);
    ASSERT_EQ(set.GetItemCount(), 2);
    // A poll's item text is the text of string 1025, supplied by the fixture, with the question's
    // number counted from 1; the page's title is not used.
    EXPECT_EQ(set.GetItemText(0), "Question 1");
    EXPECT_EQ(set.GetItemText(1), "Question 2");
    EXPECT_TRUE(set.GetItemText(2).isEmpty());
    EXPECT_EQ(set.GetOptionCount(0), 3);
    EXPECT_EQ(set.GetOptionText(0, 2), "Blue");
    EXPECT_EQ(set.GetAnswerText(0, Id(2)), "Blue");
    EXPECT_EQ(set.GetAnswerText(1, Id(2)), "Dogs");
    // A poll has no right answer.
    EXPECT_EQ(set.GetCorrectIndex(0), -1);
    EXPECT_EQ(set.CountPupilsWithOption(0, 2), 1);
    EXPECT_EQ(set.CountPupilsWithOption(0, 0), 1);
    EXPECT_EQ(set.CountPupilsWithOption(0, 1), 0);

    const struct {
        ResultDisplay mode;
        int handset;
        const char* text;
    } cases[] = {{ResultDisplay::Text, 2, "\"Blue\",\"Dogs\""},
                 {ResultDisplay::Text, 5, "\"\",\"\""},
                 {ResultDisplay::Number, 2, "3,2"},
                 {ResultDisplay::Number, 9, "1,0"}};
    for (const auto& c : cases) {
        set.SetDisplayMode(c.mode);
        EXPECT_EQ(set.FormatPupilAnswers(Pupil(c.handset)), c.text) << int(c.mode) << " " << c.handset;
    }
}

TEST_F(ChoiceSetTest, ALinkSetRecordsTheSessionsItemsWithEachPupilsChoices) {
    // A link set takes its items and options from the session's lists, not from a page's tiles, so
    // both lists must be filled before recording.
    for (const char* item : {"Apples", "Pears", "Plums"})
        ASSERT_TRUE(session.AddItem(CLinkItem(QString::fromLatin1(item))));
    for (const char* option : {"Like", "Dislike"})
        ASSERT_TRUE(session.AddOption(CLinkItem(QString::fromLatin1(option))));
    // The first argument is the item and the second the option, both from 0: handset 2 gives
    // Apples a Dislike and Plums a Like.
    Chip(2)->SetItemChoice(0, 1);
    Chip(2)->SetItemChoice(2, 0);
    Chip(5)->SetItemChoice(1, 0);
    // A choice beyond the options has no text.
    Chip(9)->SetItemChoice(0, 4);
    // Place and height are set by hand so that the recorded entry can be checked to carry the
    // chip's position.
    Chip(9)->m_place = ChipPlace::Stacked;
    Chip(9)->m_y = 52;

    CLinkSet& set = ListedSet<CLinkSet>(session);
    CWall page;
    // Here 12 identifies the page and is not an item index. One call appends a record for each of
    // the three items, so there is no single record for the page to point at and its m_record
    // stays null.
    set.AddRecordFromWall(&page, 12, session);
    ASSERT_EQ(set.GetItemCount(), 3);
    EXPECT_TRUE(set.IsChanged());
    EXPECT_EQ(page.m_record, nullptr);
    EXPECT_EQ(set.GetItemText(1), "Pears");
    EXPECT_EQ(set.GetOptionCount(1), 2);
    EXPECT_EQ(set.GetOptionText(1, 1), "Dislike");
    // Handset 5 chose nothing for Apples and still has an entry: the record holds all three
    // connected handsets.
    EXPECT_EQ(set.GetRecord(0)->GetHandsetCount(), 3);
    EXPECT_EQ(set.GetAnswerIndex(0, Id(2)), 1);
    EXPECT_EQ(set.GetRecord(0)->GetEntry(Id(2)).m_answerText, "Dislike");
    EXPECT_EQ(set.GetRecord(0)->GetEntry(Id(2)).m_responseTime, 0u);
    // The index is kept as given even though there are just two options, so code that looks up an
    // option by a recorded index must check the range.
    EXPECT_EQ(set.GetAnswerIndex(0, Id(9)), 4);
    EXPECT_TRUE(set.GetRecord(0)->GetEntry(Id(9)).m_answerText.isEmpty());
    EXPECT_EQ(set.GetRecord(0)->GetEntry(Id(9)).m_chipPosition, 52);
    EXPECT_EQ(set.GetAnswerIndex(1, Id(2)), -1);

    set.SetDisplayMode(ResultDisplay::Number);
    // By item: Apples has option index 1, shown as 2; Pears has none, shown as 0; Plums has index
    // 0, shown as 1.
    EXPECT_EQ(set.FormatPupilAnswers(Pupil(2)), "2,0,1");
    set.SetDisplayMode(ResultDisplay::Text);
    EXPECT_EQ(set.FormatPupilAnswers(Pupil(5)), "\"\",\"Like\",\"\"");

    // The same choices again: unchanged; one changed choice: changed.
    set.SetChanged(false);
    // A null page is accepted, since what is recorded comes from the session. The same page number
    // 12 leads back to the three existing records, so nothing is appended.
    set.AddRecordFromWall(nullptr, 12, session);
    EXPECT_FALSE(set.IsChanged());
    Chip(5)->SetItemChoice(1, 1);
    set.AddRecordFromWall(nullptr, 12, session);
    EXPECT_TRUE(set.IsChanged());
    EXPECT_EQ(set.GetAnswerText(1, Id(5)), "Dislike");

    // The next page's items get records of their own: the first page's answers stay.
    session.BuildItemLists(nullptr, GameType::PublicPoll); // empties both lists
    for (const char* item : {"Homework", "Trips"})
        ASSERT_TRUE(session.AddItem(CLinkItem(QString::fromLatin1(item))));
    for (const char* option : {"Like", "Dislike"})
        ASSERT_TRUE(session.AddOption(CLinkItem(QString::fromLatin1(option))));
    // A chip's choices go by item position, not by item text. Position 1 last held an answer about
    // Pears and now stands for Trips, so it is cleared first.
    Chip(5)->SetItemChoice(1, -1);
    Chip(5)->SetItemChoice(0, 0);
    // Page number 13 is new, so its two items are appended behind the first three, as records 3
    // and 4, although they are items 0 and 1 of the session.
    set.AddRecordFromWall(nullptr, 13, session);
    ASSERT_EQ(set.GetItemCount(), 5);
    EXPECT_EQ(set.GetItemText(1), "Pears");
    EXPECT_EQ(set.GetAnswerText(1, Id(5)), "Dislike");
    EXPECT_EQ(set.GetItemText(3), "Homework");
    EXPECT_EQ(set.GetAnswerText(3, Id(5)), "Like");
    // Recording that page again rewrites its own records only.
    Chip(5)->SetItemChoice(1, 1);
    set.AddRecordFromWall(nullptr, 13, session);
    ASSERT_EQ(set.GetItemCount(), 5);
    EXPECT_EQ(set.GetAnswerText(4, Id(5)), "Dislike");
    EXPECT_EQ(set.GetAnswerText(1, Id(5)), "Dislike");
}

// Plays one page through before each test: the chips choose, the poll records, and the chips go
// back to the column. The tests then restore and compare with ExpectRestored. The set is a plain
// member that the session doesn't hold.
class RestoreTest : public ChoiceSetTest {
protected:
    void SetUp() override {
        ChoiceSetTest::SetUp();
        BuildPollPage(page, {"Red", "Green", "Blue"});
        // Handset 2 chose Green, 5 chose Red and stands aside at 36, 9 chose nothing.
        Chip(2)->SetChoice(TileNumbered(page, 2));
        Chip(5)->SetChoice(TileNumbered(page, 1));
        Chip(5)->MoveOffWall(session, &page, ChipPlace::Stacked);
        // The height is written after the move, so 36 is what stands on the chip when the page is
        // recorded.
        Chip(5)->m_y = 36;
        set.AddRecordFromWall(&page, 0, session);
        // The page is left: every chip back in its column, without a choice.
        session.ReturnAllChipsToColumn();
        // Handset 9 chooses after the recording, so restoring has something to clear for a pupil
        // without an answer.
        Chip(9)->SetChoice(TileNumbered(page, 3));
        // Makes sure that a choice found after restoring was given back and is not left over.
        for (int handset : {2, 5})
            ASSERT_FALSE(Chip(handset)->HasChoice());
    }
    void ExpectRestored() {
        EXPECT_EQ(Chip(2)->GetChoice(), TileNumbered(page, 2));
        EXPECT_TRUE(Chip(2)->IsWaiting());
        EXPECT_EQ(Chip(5)->GetChoice(), TileNumbered(page, 1));
        EXPECT_TRUE(Chip(5)->IsStacked());
        // The target height is compared and not m_y: restoring gives the chip a place to go to,
        // and it need not be there yet.
        EXPECT_EQ(Chip(5)->m_targetY, 36);
        // No answer recorded: the choice made since is cleared and the chip waits.
        EXPECT_FALSE(Chip(9)->HasChoice());
        EXPECT_TRUE(Chip(9)->IsWaiting());
    }

    CWall page;
    CPollSet set;
    CRecordingGame game;
};

TEST_F(RestoreTest, TheChipsGetTheirChoicesAndPlacesBack) {
    // Index 4 has no effect, as a poll restores its current question, still 0.
    set.RestoreChoices(&page, 4, session);
    ExpectRestored();
    // No game runs: no handset screens.
    EXPECT_TRUE(game.calls.isEmpty());
}

TEST_F(RestoreTest, ThePollAndQuizGamesShowTheGivenBackChoiceOnTheHandsets) {
    // The handsets are shown their choice when two things hold: the game is a poll or quiz, public
    // or private, and the session is running. The chips themselves are restored in all cases, also
    // when paused.
    const struct {
        GameType type;
        SessionMode mode;
        bool shown;
    } cases[] = {{GameType::PublicPoll, SessionMode::Running, true},
                 {GameType::PrivatePoll, SessionMode::Running, true},
                 {GameType::PublicQuiz, SessionMode::Running, true},
                 {GameType::PrivateQuiz, SessionMode::Running, true},
                 {GameType::PublicPoll, SessionMode::Paused, false},
                 {GameType::Joypad, SessionMode::Running, false},
                 {GameType::PublicOpinion, SessionMode::Running, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(StoredValue(c.type) * 10 + int(c.mode));
        game.calls.clear();
        session.SetCurrentGame(&game, c.type);
        session.SetMode(c.mode);
        // From the second case on the chips already hold the restored choices, and the handsets
        // are still sent to, so showing doesn't depend on a choice having changed.
        set.RestoreChoices(&page, 0, session);
        ExpectRestored();
        // The whole list is compared, so handset 9, with no answer, must not be shown anything.
        EXPECT_EQ(game.calls, c.shown ? QStringList({"ShowChip 2", "ShowChip 5"}) : QStringList());
    }
    session.SetMode(SessionMode::Idle);
}

TEST_F(RestoreTest, NothingIsGivenBackForAnAbsentQuestionOrByALinkSet) {
    // The poll now stands at question 1, which has no record. Then no chip is touched, and handset
    // 9 keeps its choice; a recorded question without an answer would have cleared it.
    set.NextItem();
    set.RestoreChoices(&page, 0, session);
    EXPECT_FALSE(Chip(2)->HasChoice());
    EXPECT_TRUE(Chip(9)->HasChoice());

    CLinkSet link;
    link.AppendRecord(std::make_unique<CRecord>());
    // The entry holds a valid answer, so that the chip staying without a choice is due to the kind
    // of set and not to missing data.
    link.GetRecord(0)->GetEntry(Id(2)).m_answerIndex = 0;
    link.RestoreChoices(&page, 0, session);
    EXPECT_FALSE(Chip(2)->HasChoice());
}

TEST_F(ChoiceSetTest, AQuestionSetGivesBackTheQuizAnswersOfEachPage) {
    CQuestionSet& set = ListedSet<CQuestionSet>(session);
    CWall pages[2];
    BuildQuizPage(pages[0], QStringLiteral("One"), 4, 10);
    BuildQuizPage(pages[1], QStringLiteral("Two"), 4, 11);
    // The two pages get different roles, 13 and 11, so mixing up their records would show.
    ChooseRole(2, pages[0], 13);
    set.AddRecordFromWall(&pages[0], 0, session);
    ChooseRole(2, pages[1], 11);
    set.AddRecordFromWall(&pages[1], 1, session);
    session.ReturnAllChipsToColumn();

    // Unlike a poll, a question set goes by the index it is given, so pages can be restored in any
    // order. The chip gets back the tile index on the given page, not the answer index.
    set.RestoreChoices(&pages[0], 0, session);
    EXPECT_EQ(Chip(2)->GetChoice(), pages[0].Tiles().indexOf(pages[0].FindTileByCode(13)));
    set.RestoreChoices(&pages[1], 1, session);
    EXPECT_EQ(Chip(2)->GetChoice(), pages[1].Tiles().indexOf(pages[1].FindTileByCode(11)));
    EXPECT_FALSE(Chip(5)->HasChoice());
}

// The colour receiver behind the real driver: a quiz page's given-back answer is highlighted on
// the pupil's handset.
class ColourRestoreTest : public ColourReceiverTest {
protected:
    ColourRestoreTest() : ColourReceiverTest(WithPupils{}) {}
    void SetUp() override {
        ColourReceiverTest::SetUp();
        ConnectAndPlay();
        for (int id : {3, 4})
            ASSERT_NE(session.ConnectHandset(id, -1, true, 0), nullptr);
        BuildQuizPage(page, QStringLiteral("Q"), 4, 10);
        // The driver is given the address of this list, so it is a member that outlives the test
        // body, not a local.
        pages = {&page};
        driver.BindGame(&page, &game, CRect(0, 0, 800, 600), &pages);
        driver.SetCommitObserver([this](const COutCom& c) { screens.Add(c); });
    }
    void TearDown() override {
        // The observer captures this fixture and writes to its decoder, so it is removed before
        // the fixture's members are destroyed.
        driver.SetCommitObserver(nullptr);
        session.SetCurrentGame(nullptr);
        session.RemoveAllChips();
    }
    void Choose(int handset, int role) {
        // The role must be on the page; otherwise the index is -1 and the chip is left without a
        // choice.
        session.FindChip(handset)->SetChoice(int(page.Tiles().indexOf(page.FindTileByCode(role))));
    }

    CWall page;
    QList<CWall*> pages;
    ColourScreenDecoder screens;
};

TEST_F(ColourRestoreTest, TheQuizHighlightsTheGivenBackAnswerOnEachHandset) {
    constexpr int kSetColours = 0x22;
    CQuestionSet set;
    Choose(3, 12);
    Choose(4, 10);
    set.AddRecordFromWall(&page, 0, session);
    session.ReturnAllChipsToColumn();

    // Another game: the handsets are left alone.
    session.SetCurrentGame(&game, GameType::Joypad);
    session.SetMode(SessionMode::Running);
    set.RestoreChoices(&page, 0, session);
    // Null means that no screen at all was committed for handset 3 since the observer was set, so
    // the next screen seen comes from the restore under the quiz game.
    EXPECT_EQ(screens.LastScreen(3), nullptr);

    session.SetCurrentGame(&game, GameType::PrivateQuiz);
    set.RestoreChoices(&page, 0, session);
    // The handsets chose roles 12 and 10, and the highlighted objects are 20 and 18, in both cases
    // the role plus 8.
    const struct {
        int handset;
        int object;
    } cases[] = {{3, 20}, {4, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handset);
        const auto* last = screens.LastScreen(c.handset);
        ASSERT_NE(last, nullptr);
        // One colour command and no more: a second would mean that another answer is highlighted
        // as well.
        ASSERT_EQ(last->All(kSetColours).size(), 1u);
        EXPECT_EQ(last->All(kSetColours)[0].operands.at(0), c.object);
    }
    session.SetMode(SessionMode::Idle);
}

// A poll answered with the digit keys of first-generation handsets through the real driver: the
// set records what each pupil pressed, and gives it back when the page is shown again.
class KeypadPollTest : public ::testing::Test {
protected:
    // Indexed by the digit, giving the key code to inject: digit 3 sends 4, digit 7 sends 12.
    static constexpr int kDigitKey[10] = {6, 14, 9, 4, 13, 8, 3, 12, 7, 2};
    void SetUp() override {
        ASSERT_EQ(driver.Initialise(&session), 1);
        session.SetCurrentReceiver(&driver);
        game.session = &session;
        session.SetCurrentGame(&game, GameType::PublicPoll);
        // Nine tiles, of which index 0 is left without a number, make eight options.
        BuildPollWall(wall, 3, 3, 9, {0});
        driver.SetCurrentWall(&wall);
        session.SetMode(SessionMode::Running);
        session.SetWallArea(CRect(100, 0, 900, 600));
        session.StampGameStart();
        for (int id : {4, 6, 8})
            ASSERT_NE(session.ConnectHandset(id, -1, true, 0), nullptr);
    }
    void TearDown() override {
        session.SetMode(SessionMode::Idle);
        session.SetCurrentGame(nullptr, kIdleGameType);
        session.SetCurrentReceiver(nullptr);
        session.RemoveAllChips();
    }
    void Press(int handset, int digit) {
        // Each press comes one second after the one before, whichever handset it is from, so the
        // n-th press of a test is answered at n seconds.
        clock.ticks += 1000;
        sim.InjectKey(handset, kDigitKey[digit]);
        // Polling reads the injected report, and dispatching then acts on the queued key. The
        // queue is emptied afterwards so the next press doesn't handle this key again.
        ASSERT_EQ(driver.PollInput(), 1);
        driver.DispatchKeys();
        driver.ClearKeyQueue();
    }
    int Sent() {
        // Output goes out step by step, so the driver is serviced 20 times before counting.
        // Clearing afterwards makes each call count just the reports written since the previous
        // one.
        for (int i = 0; i < 20; ++i)
            driver.ServiceOutput();
        const int count = int(sim.WrittenHex().size());
        sim.ClearWritten();
        return count;
    }
    int Id(int handset) { return session.FindChip(handset)->GetStudentId(); }

    FakeClock clock;
    SessionServices services{{1911, QStringLiteral("N%")}, {1912, QStringLiteral("P%")}};
    SimulatedFirstGenReceiver sim;
    CClass pupils;
    WatchedProgramSession session{pupils};
    CInterface_KV1_HID driver;
    CPollTestGame game;
    CWall wall;
};

TEST_F(KeypadPollTest, ThePagesAnswersAreRecordedAndGivenBackAfterTheClassLeftIt) {
    // Tile 0 is the poll's unnumbered title, so option n is tile n.
    Press(4, 3);
    Press(8, 7);
    Press(8, 2);
    CPollSet set;
    set.AddRecordFromWall(&wall, 0, session);
    ASSERT_EQ(set.GetItemCount(), 1);
    EXPECT_EQ(set.GetOptionCount(0), 8);
    // Digit 3 is answer index 2, with text T3. Handset 8 pressed 7 and then 2: the last press wins
    // and its time is taken, 3 seconds. Handset 6 pressed nothing and has an empty time, not zero.
    const struct {
        int handset;
        int answer;
        const char* text;
        const char* time;
    } expected[] = {{4, 2, "T3", "0:01.0"}, {8, 1, "T2", "0:03.0"}, {6, -1, "", ""}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.handset);
        EXPECT_EQ(set.GetAnswerIndex(0, Id(e.handset)), e.answer);
        EXPECT_EQ(set.GetAnswerText(0, Id(e.handset)), e.text);
        EXPECT_EQ(set.GetAnswerTimeText(0, Id(e.handset)), e.time);
    }
    // Read before the chips go back to the column, since that moves them.
    const int stackedAt = session.FindChip(8)->m_y;

    // The class moves on to another page and comes back.
    session.ReturnAllChipsToColumn();
    // Discards what was written up to here, so that the count at the end covers the restore alone.
    Sent();
    set.RestoreChoices(&wall, 0, session);
    // The tile index is the answer index plus 1 for the title: 2 becomes 3, and for handset 8, 1
    // becomes 2.
    EXPECT_EQ(session.FindChip(4)->GetChoice(), 3);
    EXPECT_EQ(session.FindChip(8)->GetChoice(), 2);
    EXPECT_FALSE(session.FindChip(6)->HasChoice());
    EXPECT_TRUE(session.FindChip(8)->IsStacked());
    EXPECT_EQ(session.FindChip(8)->m_targetY, stackedAt);
    EXPECT_TRUE(session.FindChip(6)->IsWaiting());
    // The two pupils with an answer see it on their handsets again.
    EXPECT_EQ(Sent(), 2);
}

TEST(ResultSetBase, ResetGivesTheDefaultsAndTheClocksTime) {
    FakeClock clock;
    CQuestionSet set(QStringLiteral("Quiz"));
    EXPECT_EQ(set.GetName(), "Quiz");
    // The creation time comes from the fake clock, which therefore has to exist before the set is
    // made.
    EXPECT_EQ(set.m_created, clock.localTime);
    EXPECT_EQ(set.m_wallKind, WizardKind::None);
    EXPECT_EQ(set.m_gameType, GameType::None);
    EXPECT_EQ(set.GetPupilCount(), 0);
    EXPECT_FALSE(set.IsChanged());
    EXPECT_FALSE(set.IsConfidential());
    CWall wall;
    wall.SetType(WizardKind::Quiz);
    set.SetSource(&wall, GameType::PrivateQuiz, nullptr);
    EXPECT_EQ(set.m_wallKind, WizardKind::Quiz);
    EXPECT_EQ(set.m_gameType, GameType::PrivateQuiz);
    // A set changing marks the class list of the session that holds it changed, and no other.
    CClass pupils;
    CClass other;
    CInteractive session(pupils);
    CQuestionSet& held = ListedSet<CQuestionSet>(session, QStringLiteral("Held"));
    held.SetChanged(true);
    EXPECT_TRUE(pupils.IsChanged());
    EXPECT_FALSE(other.IsChanged());
    pupils.ClearChanged();
    // Taking the mark off a set must not mark the class, so the class is cleared first to make
    // that visible.
    held.SetChanged(false);
    EXPECT_FALSE(pupils.IsChanged());
    set.SetChanged(true);
    EXPECT_FALSE(pupils.IsChanged()) << "a set no list holds has no class";
}

// Sum of the differences in red, green and blue, from 0 to 765: (10, 20, 30) against (13, 18, 30)
// gives 5. It allows small shifts of colour where an exact comparison would be too strict.
int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

TEST(ResultSetBase, TheThumbnailIsThePageAloneAndLeavesTheOverviewAlone) {
    CWall wall;
    wall.m_columns = 2;
    wall.m_rows = 2;
    // The page overview drew its numbered thumbnail before.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter overview(&scratch);
    wall.RenderThumbnail(overview, 160, 120, 7, CWallDrawContext::Plain());
    // A copy of its own, so that later drawing into the wall's bitmap can't change what it is
    // compared with.
    const QImage numbered = wall.GetThumbnailBitmap().copy();
    // What the overview's number and frame would leave in the corner.
    EXPECT_GT(Distance(numbered.pixel(3, 5), numbered.pixel(80, 60)) +
                  Distance(numbered.pixel(0, 0), numbered.pixel(80, 60)),
              60);

    CPollSet set;
    set.SetPictureFromView(&wall, CWallDrawContext::Plain());
    ASSERT_TRUE(set.HasPicture());
    EXPECT_TRUE(set.HasThumbnail());
    EXPECT_FALSE(set.m_pictureJpeg.isEmpty());
    ASSERT_EQ(set.m_picture.size(), QSize(120, 90));
    // An empty page is one colour edge to edge: no frame, no number.
    const QRgb middle = set.m_picture.pixel(60, 45);
    // The points cover the corner where the number and frame would be, and the last pixel at the
    // opposite end, 119,89.
    for (const QPoint& p : {QPoint(0, 0), QPoint(2, 3), QPoint(4, 6), QPoint(6, 4), QPoint(119, 89)})
        EXPECT_LE(Distance(set.m_picture.pixel(p), middle), 12) << p.x() << "," << p.y();
    // Taking the set's picture must not replace the thumbnail the overview made: number and pixels
    // are still the earlier ones.
    EXPECT_EQ(wall.GetThumbnailNumber(), 7);
    EXPECT_EQ(wall.GetThumbnailBitmap(), numbered);

    // Drawn at (0, 0) in 120 x 90, nothing beyond.
    QImage target(200, 150, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The inner block ends the painter before the target's pixels are read.
        QPainter dc(&target);
        set.DrawThumbnail(dc);
    }
    EXPECT_EQ(target.pixel(60, 45), set.m_picture.pixel(60, 45));
    EXPECT_EQ(target.pixel(121, 45), QColor(Qt::white).rgb());
    EXPECT_EQ(target.pixel(60, 91), QColor(Qt::white).rgb());

    // Without a page there is no picture; a reset forgets it too.
    set.SetPictureFromView(nullptr, CWallDrawContext::Plain());
    EXPECT_FALSE(set.HasPicture());
    set.SetPictureFromView(&wall, CWallDrawContext::Plain());
    set.Reset(QStringLiteral("again"));
    EXPECT_FALSE(set.HasPicture());
    // Painted white again, because the first thumbnail is still in the target; the white pixel at
    // the end then shows that a set without a picture draws nothing there.
    target.fill(Qt::white);
    {
        QPainter dc(&target);
        set.DrawThumbnail(dc);
    }
    EXPECT_EQ(target.pixel(60, 45), QColor(Qt::white).rgb());
}

} // namespace
