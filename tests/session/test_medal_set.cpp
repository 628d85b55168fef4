// The medal table of the answer games: item and answer names taken from the wall or the session's
// lists, medals timed by the clock, and what the table reports per item and per pupil.

#include "results/Class.h"
#include "results/MedalSet.h"
#include "results/Student.h"
#include "services/CommandIds.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/ListedSet.h"
#include "support/SessionServices.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// The defaults give a shown, unmarked tile with no cover, so a test spells out just what differs.
// The tile is returned because the crossword test still has to set its group or code afterwards.
tile* Add(CWall& wall, int column, int row, const QString& face, const QString& cover = {}, bool shown = true,
          bool marked = false, const QString& markedText = {}) {
    tile* t = wall.AddTile(column, row, 1, 1);
    t->m_faceText = face;
    t->m_coverText = cover;
    t->m_shown = shown ? 1 : 0;
    t->m_marked = marked ? 1 : 0;
    t->m_markedText = markedText;
    return t;
}

// Members are built in declaration order and destroyed in reverse. The session takes the class in
// its constructor and the medal table is fetched from the session, so pupils, session and medals
// have to stay in this sequence.
class MedalSet : public ::testing::Test {
protected:
    // Names the first count pupils of the class so that they are listed.
    void ListPupils(int count) {
        for (int i = 0; i < count; ++i)
            pupils.GetStudent(i)->SetForename(QStringLiteral("Pupil %1").arg(i));
        // The list is rebuilt after the names are set, since it is the rebuild that makes the
        // newly named pupils count as listed. Indices start at 0, so ListPupils(3) lists pupils 0,
        // 1 and 2.
        pupils.RebuildListed();
    }

    // These two texts are what GetOptionText later returns for options 1 and 2 of an item.
    SessionServices services{
        {{ID_NEW_WITH_WIZARD, QStringLiteral("Wrong")}, {159, QStringLiteral("No answer")}}};
    // Time moves when a test sets ticks and not otherwise, so each expected duration is an exact
    // difference of two assigned values.
    FakeClock clock;
    CClass pupils;
    CInteractive session{pupils};
    CMedalSet& medals = ListedSet<CMedalSet>(session, QStringLiteral("Answers"));
};

// A hidden tile gives its cover as answer and its face as item, or its marked text as item when it
// is marked. A shown tile has an empty item name, and its answer is the face, or the marked text
// when marked. Tile 1 is hidden and marked, so its face is passed over: item "Capital of Italy",
// answer "Rome".
TEST_F(MedalSet, PlainWallNamesHiddenTilesByTheSideTheyWillShowAndShownTilesByTheirAnswerOnly) {
    CWall wall;
    wall.SetType(WizardKind::BlankGrid);
    Add(wall, 0, 0, QStringLiteral("Capital of France"), QStringLiteral("Paris"), false);
    Add(wall, 1, 0, QStringLiteral("face"), QStringLiteral("Rome"), false, true,
        QStringLiteral("Capital of Italy"));
    Add(wall, 2, 0, QStringLiteral("Shown face"), QStringLiteral("cover"), true);
    Add(wall, 3, 0, QStringLiteral("face"), QStringLiteral("cover"), true, true,
        QStringLiteral("Shown marked"));
    medals.SetSource(&wall, GameType::Answer, &session);

    EXPECT_EQ(medals.GetItemCount(), 4);
    EXPECT_EQ(medals.m_itemNames, QStringList({"Capital of France", "Capital of Italy", "", ""}));
    EXPECT_EQ(medals.m_answerNames, QStringList({"Paris", "Rome", "Shown face", "Shown marked"}));
    EXPECT_EQ(medals.GetItemText(1), "Capital of Italy");
    EXPECT_EQ(medals.GetCorrectAnswerText(0), "Paris");
    // With four items the valid indices are 0 to 3. Both the index just past the end and a
    // negative one give an empty text.
    EXPECT_EQ(medals.GetItemText(4), "");
    EXPECT_EQ(medals.GetItemText(-1), "");
    EXPECT_EQ(medals.m_wallKind, WizardKind::BlankGrid);
    EXPECT_EQ(medals.m_gameType, GameType::Answer);

    // A second source replaces the names rather than adding to them.
    CWall small;
    small.SetType(WizardKind::WordGrid);
    Add(small, 0, 0, QStringLiteral("only"), QStringLiteral("one"), false);
    medals.SetSource(&small, GameType::Answer, &session);
    EXPECT_EQ(medals.m_itemNames, QStringList({"only"}));
    EXPECT_EQ(medals.m_answerNames, QStringList({"one"}));
}

TEST_F(MedalSet, KindThreeWallTakesTheSessionsItemsAsItemAndAnswer) {
    CWall wall;
    wall.SetType(WizardKind::WordSearch);
    // This tile is hidden and has both texts, so on a plain wall it would become an item. Here it
    // must leave no trace in the names.
    Add(wall, 0, 0, QStringLiteral("tile text"), QStringLiteral("cover"), false);
    // The lists are built without a wall first, so the two items added by hand below are all that
    // the table finds.
    session.BuildItemLists(nullptr, GameType::PublicPoll);
    session.AddItem(CLinkItem(QStringLiteral("apple")));
    session.AddItem(CLinkItem(QStringLiteral("pear")));
    session.AddOption(CLinkItem(QStringLiteral("ignored")));
    medals.SetSource(&wall, GameType::Answer, &session);
    EXPECT_EQ(medals.GetItemCount(), 2);
    EXPECT_EQ(medals.m_itemNames, QStringList({"apple", "pear"}));
    EXPECT_EQ(medals.m_answerNames, QStringList({"apple", "pear"}));
    EXPECT_EQ(medals.m_wallKind, WizardKind::WordSearch);
}

TEST_F(MedalSet, CrosswordNamesEachClueStartByItsClueAndCover) {
    // Two clue texts, three clue starts: the third start has no clue text.
    CWall wall;
    wall.SetType(WizardKind::Crossword);
    // A clue tile carries its text on the face and is told apart by its group.
    auto clue = [&](int column, int row, const QString& text) {
        tile* t = Add(wall, column, row, text);
        t->m_group = 1;
    };
    // A clue start has its number on the face and the answer on the cover. Codes 201 and 202 both
    // count as starts, which is why three options are expected below.
    auto start = [&](int column, int row, int code, const QString& number, const QString& answer) {
        tile* t = Add(wall, column, row, number, answer);
        t->m_code = code;
    };
    clue(10, 0, QStringLiteral("1 Small cat"));
    clue(10, 1, QStringLiteral("2 Large dog"));
    start(0, 0, 201, QStringLiteral("1"), QStringLiteral("kitten"));
    start(0, 2, 202, QStringLiteral("2"), QStringLiteral("hound"));
    start(3, 2, 201, QStringLiteral("3"), QStringLiteral("extra"));
    session.BuildItemLists(&wall, GameType::Answer);
    // The session holds the clues as items and the starts as options. The table takes its length
    // from the starts, so two clues and three starts give three rows, and the row left without a
    // clue is named "-".
    ASSERT_EQ(session.GetItemCount(), 2);
    ASSERT_EQ(session.GetOptionCount(), 3);

    medals.SetSource(&wall, GameType::Answer, &session);
    EXPECT_EQ(medals.GetItemCount(), 3);
    EXPECT_EQ(medals.m_itemNames, QStringList({"1 Small cat", "2 Large dog", "-"}));
    EXPECT_EQ(medals.m_answerNames, QStringList({"kitten", "hound", "extra"}));

    // Without a session there is nothing to name.
    medals.SetSource(&wall, GameType::Answer, nullptr);
    // A null session empties the table and does not keep the three names of the call before.
    EXPECT_EQ(medals.GetItemCount(), 0);
    EXPECT_TRUE(medals.m_itemNames.isEmpty());
}

// Every touch or medal moves the pupil's time stamp, and a medal stores the time since the
// previous stamp: 3500 - 1000 = 2500, then 4000 - 3500 = 500 for the second kind, 4700 - 4000 =
// 700 and 9000 - 4700 = 4300.
TEST_F(MedalSet, MedalsAreTimedFromThePupilsLastTouchOrMedal) {
    clock.ticks = 1000;
    medals.TouchEntry(7);
    clock.ticks = 3500;
    medals.AddMedal(7, 0);
    clock.ticks = 4000;
    medals.AddSecondMedal(7, 1);
    clock.ticks = 4700;
    medals.AddMedal(7, 1);
    clock.ticks = 9000;
    medals.AddMedal(7, 0); // a second right answer of item 0 is not its first time

    const CMedalEntry& entry = medals.GetEntries().at(7);
    // The list has one record per medal, not per item, so the repeated medal of item 0 takes the
    // third place.
    ASSERT_EQ(entry.m_first.size(), 3);
    EXPECT_EQ(entry.m_first[0].m_elapsed, 2500);
    EXPECT_EQ(entry.m_second[0].m_elapsed, 500);
    EXPECT_EQ(entry.m_first[1].m_elapsed, 700);
    EXPECT_EQ(entry.m_first[2].m_elapsed, 4300);
    EXPECT_EQ(entry.m_timeStamp, 9000u);
    EXPECT_EQ(medals.FirstMedalTime(7, 0), 2500);
    EXPECT_EQ(medals.FirstMedalTime(7, 1), 700);
    // Zero is the result for an item without a medal and also for a pupil without an entry. It
    // cannot be told from a medal earned in 0 ms, as pupil 9 gets below.
    EXPECT_EQ(medals.FirstMedalTime(7, 2), 0);
    EXPECT_EQ(medals.FirstMedalTime(8, 0), 0);
    // The list time adds up all the first-kind medals, the repeat included, giving 7500, while
    // FirstMedalTime of item 0 stays at the 2500 of its earliest medal.
    EXPECT_EQ(medals.FirstListTime(7), 2500 + 700 + 4300);
    EXPECT_EQ(medals.CountMedals(7, 0), 2);
    EXPECT_EQ(medals.CountSecondMedals(7, 1), 1);
    EXPECT_EQ(medals.m_firstTotal, 3);
    EXPECT_EQ(medals.m_secondTotal, 1);
    EXPECT_TRUE(medals.IsChanged());
    EXPECT_TRUE(pupils.IsChanged());

    // A pupil met for the first time at his medal is timed from the entry's creation: 0 ms.
    medals.AddMedal(9, 0);
    EXPECT_EQ(medals.FirstMedalTime(9, 0), 0);

    // Across the wrap of the tick count.
    clock.ticks = 0xFFFFFF00u;
    // Unsigned subtraction carries the time over the wrap: 0x100 ticks are left up to zero and
    // 0x100 follow, so the medal is timed at 0x200, or 512 ms.
    medals.TouchEntry(11);
    clock.ticks = 0x100u;
    medals.AddMedal(11, 2);
    EXPECT_EQ(medals.FirstMedalTime(11, 2), 0x200);
}

// The answer stands alone when it begins with the item and the item has at least four letters.
// "Rome" with "Rome city" meets both conditions, "Cat" with "Catkin" is too short and "Bird" with
// "Tweet" is no prefix, so those two are written as item and answer.
TEST_F(MedalSet, PupilAnswersJoinItemAndAnswerUnlessTheAnswerSpellsOutALongEnoughItem) {
    CWall wall;
    wall.SetType(WizardKind::BlankGrid);
    Add(wall, 0, 0, QStringLiteral("Cat"), QStringLiteral("Catkin"), false);          // three letters
    Add(wall, 1, 0, QStringLiteral("Bird"), QStringLiteral("Tweet"), false);          // four, not a prefix
    Add(wall, 2, 0, QStringLiteral("Paris"), QStringLiteral("Paris, France"), false); // five, a prefix
    Add(wall, 3, 0, QStringLiteral("Rome"), QStringLiteral("Rome city"), false);      // four, a prefix
    medals.SetSource(&wall, GameType::Answer, &session);

    // The table opens on the counters; the names are display 0.
    ASSERT_EQ(medals.GetDisplayMode(), ResultDisplay::Score);
    medals.SetDisplayMode(ResultDisplay::Text);
    // The pupil's number is the key of his entry, so CStudent(5) reads the medals added for 5.
    CStudent pupil(5);
    medals.AddMedal(5, 0);
    medals.AddMedal(5, 1);
    medals.AddSecondMedal(5, 3); // wrong answers are not listed
    medals.AddMedal(5, 2);
    medals.AddMedal(5, 3);
    medals.AddMedal(5, 9);  // not an item of the wall
    medals.AddMedal(5, -1); // nor this
    EXPECT_EQ(medals.FormatPupilAnswers(pupil),
              QStringLiteral("Cat \u203A Catkin, Bird \u203A Tweet, Paris, France, Rome city"));

    CStudent stranger(6);
    EXPECT_EQ(medals.FormatPupilAnswers(stranger), "");

    // Any display but the names shows the pupil's right-answer counter.
    pupil.m_correct = 4;
    // The counter comes from the pupil object and not from the table: he has six medals of the
    // first kind here, yet the text is "4".
    medals.SetDisplayMode(ResultDisplay::Score);
    EXPECT_EQ(medals.FormatPupilAnswers(pupil), "4");
}

TEST_F(MedalSet, PupilStatsCountTheListsAndTheUnansweredCounter) {
    CWall wall;
    wall.SetType(WizardKind::BlankGrid);
    for (int i = 0; i < 5; ++i)
        Add(wall, i, 0, QStringLiteral("item"), QStringLiteral("answer"), false);
    medals.SetSource(&wall, GameType::Answer, &session);

    // A pupil without medals: every item unanswered, and an entry is made for him.
    CStudent idle(3);
    // The fields start at 99 so that a zero afterwards shows they were written and not merely left
    // alone.
    idle.m_correct = idle.m_wrong = idle.m_totalTime = idle.m_valueSum = 99;
    medals.ComputePupilStats(idle);
    EXPECT_EQ(idle.m_unanswered, 5);
    EXPECT_EQ(idle.m_correct, 0);
    EXPECT_EQ(idle.m_wrong, 0);
    EXPECT_EQ(idle.m_totalTime, 0);
    EXPECT_EQ(idle.m_valueSum, 0);
    // Computing the statistics creates the entry. HasAnswerFrom looks for medals and stays false,
    // while HasAnyAnswers is already true with this one empty entry.
    EXPECT_TRUE(medals.GetEntries().count(3));
    EXPECT_FALSE(medals.HasAnswerFrom(3));
    EXPECT_TRUE(medals.HasAnyAnswers());

    // One who was touched and counted but earned nothing is still shown the item count.
    medals.SetCounter(3, 1);
    medals.ComputePupilStats(idle);
    EXPECT_EQ(idle.m_unanswered, 5);

    CStudent busy(4);
    clock.ticks = 1000;
    medals.TouchEntry(4);
    clock.ticks = 2200;
    medals.AddMedal(4, 0);
    clock.ticks = 2500;
    medals.AddSecondMedal(4, 1);
    clock.ticks = 4000;
    medals.AddMedal(4, 2);
    // The value 2 also equals the five items less the three medals, so both ways of counting agree
    // for this pupil.
    medals.SetCounter(4, 2);
    medals.ComputePupilStats(busy);
    EXPECT_EQ(busy.m_correct, 2);
    EXPECT_EQ(busy.m_wrong, 1);
    EXPECT_EQ(busy.m_unanswered, 2);
    // The total covers right answers: 2200 - 1000 = 1200 and 4000 - 2500 = 1500. The wrong answer
    // at 2500 adds no time of its own but restarts the measuring.
    EXPECT_EQ(busy.m_totalTime, 1200 + 1500);
    EXPECT_EQ(busy.m_timedCount, 2);
    EXPECT_EQ(busy.m_valueCount, 0);
    EXPECT_EQ(medals.CountFirstMedals(4), 2);
}

TEST_F(MedalSet, ItemStatsWithoutEntriesLeaveEveryListedPupilUnanswered) {
    ListPupils(4);
    medals.ComputeItemStats(2);
    // Scores are indexed by item, so asking for item 2 grows the list to three.
    ASSERT_EQ(medals.m_scores.size(), 3);
    EXPECT_EQ(medals.GetCorrectCount(2), 0);
    EXPECT_EQ(medals.GetWrongCount(2), 0);
    EXPECT_EQ(medals.GetUnansweredCount(2), 4);
    EXPECT_EQ(medals.GetTotalTime(2), 0);
    EXPECT_EQ(medals.GetTimedCount(2), 0);
    // Items below grew as zero scores; items beyond are 0.
    EXPECT_EQ(medals.GetUnansweredCount(0), 0);
    // Reading past the end or at a negative index gives 0 and needs no check by the caller. Item 0
    // also reads 0, not 4, because its statistics were not computed.
    EXPECT_EQ(medals.GetUnansweredCount(5), 0);
    EXPECT_EQ(medals.GetCorrectCount(-1), 0);
}

TEST_F(MedalSet, ItemStatsTimeEachPupilsFirstRightAnswerOnce) {
    ListPupils(5);
    clock.ticks = 0;
    medals.TouchEntry(0);
    medals.TouchEntry(1);
    medals.TouchEntry(2);
    clock.ticks = 1000;
    medals.AddMedal(0, 1);
    clock.ticks = 3000;
    medals.AddMedal(1, 1);
    clock.ticks = 3500;
    medals.AddMedal(1, 1); // a second medal of the same item: counted, not timed again
    medals.AddSecondMedal(2, 1);
    medals.AddMedal(2, 0);
    medals.ComputeItemStats(1);
    // Medals are counted here, not pupils: one from pupil 0 and two from pupil 1 make 3.
    EXPECT_EQ(medals.GetCorrectCount(1), 3);
    EXPECT_EQ(medals.GetWrongCount(1), 1);
    EXPECT_EQ(medals.GetUnansweredCount(1), 5 - 3 - 1);
    // Both pupils were touched at 0, so their first medals took 1000 and 3000. The repeat at 3500
    // adds neither time nor a timed answer.
    EXPECT_EQ(medals.GetTotalTime(1), 1000 + 3000);
    EXPECT_EQ(medals.GetTimedCount(1), 2);
}

// The arguments are item and option: option 0 counts medals of the first kind, 1 those of the
// second kind, and 2 the listed pupils who have an entry but no medal for the item.
TEST_F(MedalSet, ChartTallyCountsMedalsAndListedPupilsWithoutOne) {
    ListPupils(3);
    medals.AddMedal(0, 1);
    medals.AddMedal(0, 1);
    medals.AddSecondMedal(1, 1);
    medals.TouchEntry(2);   // listed, nothing for item 1
    medals.TouchEntry(200); // not listed: vacant slot
    medals.TouchEntry(900); // not in the class at all
    medals.AddMedal(2, 0);
    EXPECT_EQ(medals.CountPupilsWithOption(1, 0), 2);
    EXPECT_EQ(medals.CountPupilsWithOption(1, 1), 1);
    EXPECT_EQ(medals.CountPupilsWithOption(1, 2), 1);
    // Pupils 0 and 1 have medals for item 1 alone, so both lack one for item 0. Entries 200 and
    // 900 are left out as they are not listed.
    EXPECT_EQ(medals.CountPupilsWithOption(0, 2), 2);
    EXPECT_EQ(medals.CountPupilsWithOption(1, 3), 0);
    // A set of a session that works with no class counts no pupil without a medal.
    CInteractive lone;
    CMedalSet& loose = ListedSet<CMedalSet>(lone, QStringLiteral("Answers"));
    loose.TouchEntry(2);
    loose.AddMedal(2, 0);
    EXPECT_EQ(loose.CountPupilsWithOption(1, 2), 0);
    // Medals are still counted without a class, since just the option for missing medals needs the
    // list of pupils.
    EXPECT_EQ(loose.CountPupilsWithOption(0, 0), 1);
}

TEST_F(MedalSet, PerPupilQueriesAndOptionTexts) {
    CWall wall;
    wall.SetType(WizardKind::BlankGrid);
    Add(wall, 0, 0, QStringLiteral("Q1"), QStringLiteral("A1"), false);
    Add(wall, 1, 0, QStringLiteral("Q2"), QStringLiteral("A2"), false);
    medals.SetSource(&wall, GameType::Answer, &session);
    medals.AddMedal(1, 0);
    medals.AddSecondMedal(1, 1);

    // These queries take the item first and the pupil second, the reverse of AddMedal.
    // IsCorrect(0, 1) asks about item 0 and pupil 1.
    EXPECT_TRUE(medals.IsCorrect(0, 1));
    EXPECT_FALSE(medals.IsWrong(0, 1));
    EXPECT_TRUE(medals.IsWrong(1, 1));
    // A wrong answer is still an answer, so wrong and unanswered exclude each other.
    // GetAnswerText, however, stays empty for it.
    EXPECT_FALSE(medals.IsUnanswered(1, 1));
    EXPECT_TRUE(medals.IsUnanswered(0, 2));
    EXPECT_EQ(medals.GetAnswerText(0, 1), "A1");
    EXPECT_EQ(medals.GetAnswerText(1, 1), "");
    EXPECT_TRUE(medals.HasAnswerFrom(1));
    EXPECT_FALSE(medals.HasAnswerFrom(2));
    // Queries make no entries.
    EXPECT_EQ(medals.GetEntries().size(), 1u);

    // An item has three options: its right answer, then the two texts registered in the fixture's
    // services.
    EXPECT_EQ(medals.GetOptionCount(0), 3);
    EXPECT_EQ(medals.GetOptionText(1, 0), "A2");
    EXPECT_EQ(medals.GetOptionText(1, 1), "Wrong");
    EXPECT_EQ(medals.GetOptionText(1, 2), "No answer");
    EXPECT_EQ(medals.GetOptionText(7, 0), "");
}

TEST_F(MedalSet, DisplayKindAndAnalysis) {
    EXPECT_EQ(medals.GetSetType(), CRecordSet::MedalType);
    EXPECT_TRUE(medals.IsMedalTable());
    EXPECT_TRUE(medals.IsScoredSet());
    EXPECT_TRUE(medals.SupportsAnalysis());
    EXPECT_EQ(medals.ChooseDefaultDisplay(), ResultDisplay::Score);
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_EQ(medals.SupportsDisplay(ResultDisplay(mode)), mode == 1) << mode;
    // The score distribution is available for the whole class alone. The other displays work with
    // each grouping in the list.
    for (AnalysisGrouping grouping : kAnalysisGroupings)
        for (AnalysisDisplay display : kAnalysisDisplays)
            EXPECT_EQ(medals.CanShow(grouping, display), display != AnalysisDisplay::ScoreDistribution ||
                                                             grouping == AnalysisGrouping::WholeClass)
                << int(grouping) << int(display);
}

TEST_F(MedalSet, RemovingClearingAndResetting) {
    medals.AddMedal(1, 0);
    medals.AddSecondMedal(2, 0);
    medals.RemoveEntry(1);
    EXPECT_FALSE(medals.HasAnswerFrom(1));
    EXPECT_TRUE(medals.HasAnswerFrom(2));
    // This second way of removing has the same effect: with pupil 2 gone too, no entry is left.
    medals.RemoveEntryAgain(2);
    EXPECT_FALSE(medals.HasAnyAnswers());
    medals.RemoveEntry(42); // absent: nothing happens

    medals.AddMedal(3, 0);
    // The flag must be set beforehand, or the check after ClearAll would prove nothing.
    ASSERT_TRUE(medals.IsChanged());
    medals.ClearAll();
    EXPECT_FALSE(medals.HasAnyAnswers());
    EXPECT_EQ(medals.m_firstTotal, 0);
    EXPECT_EQ(medals.m_secondTotal, 0);
    EXPECT_FALSE(medals.IsChanged());

    CWall wall;
    wall.SetType(WizardKind::BlankGrid);
    Add(wall, 0, 0, QStringLiteral("Q"), QStringLiteral("A"), false);
    medals.SetSource(&wall, GameType::Answer, &session);
    medals.AddMedal(3, 0);
    // Reset goes further than ClearAll: besides medals and totals it drops the names and the wall
    // kind, and it takes a new name.
    medals.Reset(QStringLiteral("again"));
    EXPECT_EQ(medals.GetName(), "again");
    EXPECT_EQ(medals.GetItemCount(), 0);
    EXPECT_EQ(medals.m_firstTotal, 0);
    EXPECT_FALSE(medals.HasAnyAnswers());
    EXPECT_EQ(medals.m_wallKind, WizardKind::None);
}

} // namespace
