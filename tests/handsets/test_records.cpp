// Question records built from quiz and poll pages and the pupils' chips of a real session (a
// first-generation receiver behind the real driver, no window), and what the records count and
// answer afterwards.

#include "ProgramSession.h"
#include "handsets/FirstGenHidReceiver.h"
#include "results/Class.h"
#include "results/Record.h"
#include "results/Student.h"
#include "session/Chip.h"
#include "session/Interactive.h"
#include "session/SessionHost.h"
#include "support/FakeClock.h"
#include "support/FirstGenSession.h"
#include "support/SessionServices.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Builds question records from walls of tiles and checks what they hold. The fixture connects
// handsets 2, 5 and 9 to a session, each with a pupil of its own, and stamps the game's start. A
// test fills a wall, lets chips choose or stand on tiles, and then hands wall and session to a
// record, which takes over the choices as they are at that moment, so they must be made first. The
// last two tests need no session: they fill the entries of bare records by hand.
class RecordTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so Chip and Pupil can use the
    // handsets without checking for null.
    void SetUp() override {
        session.SetHost(&host);
        ASSERT_TRUE(StartFirstGenReceiver(session, driver));
        for (int id : {2, 5, 9}) {
            CChip* chip = session.ConnectHandset(id, -1, true, 0);
            ASSERT_NE(chip, nullptr);
            ASSERT_NE(chip->GetStudent(), nullptr);
        }
        // The clock must stand at this value before the start is stamped. Choose adds its elapsed
        // time to the same 50000, so the two numbers change together.
        clock.ticks = 50000;
        session.StampGameStart();
    }
    // Members are destroyed in reverse order, the driver before the session, so the session has to
    // let go of its receiver here while both still exist.
    void TearDown() override {
        session.SetCurrentReceiver(nullptr);
        session.RemoveAllChips();
    }
    CChip* Chip(int handset) { return session.FindChip(handset); }
    int Pupil(int handset) { return session.FindChip(handset)->GetStudentId(); }
    // The chip chooses the wall's tile elapsed ms after the game's start.
    void Choose(int handset, const CWall& wall, const tile* t, uint32_t elapsed) {
        // The clock moves first because the choice is timed by it. The time is set outright and
        // not added up, so a later call may go back to an earlier moment.
        clock.ticks = 50000 + elapsed;
        // The choice is the tile's position in the wall's list, found by comparing pointers; a
        // tile of another wall would give -1.
        Chip(handset)->SetChoice(int(wall.Tiles().indexOf(const_cast<tile*>(t))));
    }

    FakeClock clock;
    SessionServices services;
    SimulatedFirstGenReceiver sim;
    CClass pupils;
    QuietSessionHost host;
    // Takes the class in its constructor, so pupils has to be declared above it.
    ProgramSession session{pupils};
    CInterface_KV1_HID driver;
};

tile* AddTile(CWall& wall, int column, int row, int code, const QString& face) {
    tile* t = wall.AddTile(column, row, 1, 1);
    t->m_code = code;
    t->m_faceText = face;
    return t;
}

// A quiz page: question marker (30) and question (31), answers of the given roles; the role
// correct has a cover text.
void BuildQuizPage(CWall& wall, std::initializer_list<int> roles, int correct, bool marker = true,
                   bool question = true) {
    wall.SetType(WizardKind::Quiz);
    wall.m_columns = 6;
    wall.m_rows = 3;
    if (marker)
        AddTile(wall, 0, 0, 30, QStringLiteral("Q"));
    if (question)
        AddTile(wall, 1, 0, 31, QStringLiteral("Capital of Italy?"));
    // Counts the tiles placed and not the roles: roles 10, 12 and 13 stand in columns 0, 1 and 2.
    // Six columns leave room for six answers.
    int column = 0;
    for (int role : roles) {
        tile* t = AddTile(wall, column++, 1, role, QStringLiteral("Answer %1").arg(role));
        // A value of correct that is not among the roles gives a page without a right answer.
        if (role == correct)
            t->m_coverText = QStringLiteral("right");
    }
}

// Options are packed, but indexes are the role less 10. Role 13 is thus option text 2 and answer
// index 3, although there are only three options.
TEST_F(RecordTest, AQuizPageWithGapsGivesConsecutiveOptionsAndRoleIndexes) {
    CWall wall;
    BuildQuizPage(wall, {10, 12, 13}, 12);
    const tile* role13 = wall.FindTileByCode(13);
    Choose(2, wall, role13, 83456);
    Choose(5, wall, wall.FindTileByCode(10), 0);

    CRecord record(&wall, session);
    EXPECT_EQ(record.GetQuestion(), "Capital of Italy?");
    EXPECT_EQ(record.GetOptionCount(), 3);
    EXPECT_EQ(record.m_options, (QStringList{"Answer 10", "Answer 12", "Answer 13"}));
    // The correct index is the role's, even past the gap.
    EXPECT_EQ(record.GetCorrectIndex(), 2);
    // Looking up m_options with the correct index 2 would give "Answer 13", so the text has to
    // come from the role's own tile.
    EXPECT_EQ(record.GetCorrectAnswerText(), "Answer 12");
    EXPECT_EQ(record.GetHandsetCount(), 3);

    EXPECT_EQ(record.GetAnswerIndex(Pupil(2)), 3);
    EXPECT_EQ(record.GetEntry(Pupil(2)).m_answerText, "Answer 13");
    EXPECT_EQ(record.GetAnswerTime(Pupil(2)), 83456u);
    // 83456 ms is 1 minute and 23.456 seconds, shown with one decimal.
    EXPECT_EQ(record.GetAnswerTimeText(Pupil(2)), "1:23.4");
    EXPECT_EQ(record.GetAnswerSecondsText(Pupil(2)), "83.4");
    EXPECT_TRUE(record.IsWrong(Pupil(2)));
    EXPECT_EQ(record.GetAnswerIndex(Pupil(5)), 0);
    // The pupil who chose nothing is unanswered, never correct, and shows no time.
    EXPECT_TRUE(record.IsUnanswered(Pupil(9)));
    EXPECT_FALSE(record.IsCorrect(Pupil(9)));
    EXPECT_TRUE(record.GetAnswerTimeText(Pupil(9)).isEmpty());

    // The same choices again change nothing; another answer does.
    EXPECT_FALSE(record.BuildFromWall(&wall, session));
    Choose(9, wall, wall.FindTileByCode(12), 1000);
    EXPECT_TRUE(record.BuildFromWall(&wall, session));
    EXPECT_TRUE(record.IsCorrect(Pupil(9)));
}

TEST_F(RecordTest, AQuizPageKeepsItsQuestionWithoutBothQuestionTiles) {
    const struct {
        bool marker;
        bool question;
        const char* expected;
    } cases[] = {{true, true, "Capital of Italy?"}, {false, true, "kept"}, {true, false, "kept"}};
    for (const auto& c : cases) {
        CWall wall;
        // No role is 99, so no tile gets a cover text.
        BuildQuizPage(wall, {10, 11}, 99, c.marker, c.question);
        CRecord record;
        record.m_question = QStringLiteral("kept");
        record.m_correctText = QStringLiteral("old");
        record.BuildFromWall(&wall, session);
        EXPECT_EQ(record.GetQuestion(), c.expected) << c.marker << c.question;
        // No answer with a cover text: no correct index, and the old text is not cleared.
        EXPECT_EQ(record.GetCorrectIndex(), -1);
        EXPECT_EQ(record.GetCorrectAnswerText(), "old");
    }
}

TEST_F(RecordTest, ARebuildReusesTheOptionsArrayWithoutShrinkingIt) {
    CWall big;
    BuildQuizPage(big, {10, 11, 12, 13}, 10);
    CWall small;
    BuildQuizPage(small, {10, 11}, 11);
    CRecord record(&big, session);
    record.BuildFromWall(&small, session);
    EXPECT_EQ(record.GetOptionCount(), 2);
    // The second build overwrites the first two texts and leaves the other two behind. Only the
    // first GetOptionCount() elements belong to the current question, whatever the list's size.
    EXPECT_EQ(record.m_options, (QStringList{"Answer 10", "Answer 11", "Answer 12", "Answer 13"}));
    EXPECT_EQ(record.GetCorrectIndex(), 1);
}

// A tile's number less 1 is its option's place. Numbers 1 and 3 fill places 0 and 2, the missing 2
// leaves an empty text, and the highest number gives the count.
TEST_F(RecordTest, APollPageTakesItsNumberedTilesAsOptions) {
    CWall wall;
    wall.m_columns = 4;
    wall.m_rows = 2;
    tile* first = AddTile(wall, 0, 0, 0, QStringLiteral("Red"));
    tile* none = AddTile(wall, 1, 0, 0, QStringLiteral("Unnumbered"));
    tile* third = AddTile(wall, 2, 0, 0, QStringLiteral("Blue"));
    first->m_number = 1;
    third->m_number = 3;
    third->m_marked = 1;
    third->m_markedText = QStringLiteral("Blue (marked)");
    Choose(2, wall, third, 700);
    // A chip standing on a tile without choosing it: only the text and the time are taken.
    Chip(5)->m_column = 1;
    Chip(5)->m_row = 0;
    Chip(5)->m_place = ChipPlace::OnWall;

    CRecord record;
    // Longer than the result on purpose: a poll build cuts the list to its three options, where a
    // quiz rebuild keeps the surplus.
    record.m_options = QStringList{"stale", "stale", "stale", "stale", "stale"};
    // Planted so that the build can be seen to leave the index alone.
    record.GetEntry(Pupil(5)).m_answerIndex = 4;
    EXPECT_TRUE(record.BuildFromWall(&wall, session));
    EXPECT_EQ(record.m_options, (QStringList{"Red", "", "Blue (marked)"}));
    EXPECT_EQ(record.GetOptionCount(), 3);
    // A new record starts with 0, so the build itself has set -1.
    EXPECT_EQ(record.GetCorrectIndex(), -1);
    EXPECT_EQ(record.GetAnswerIndex(Pupil(2)), 2);
    // The entry keeps the tile's face text, while GetAnswerText goes by the index to the option,
    // which holds the marked text.
    EXPECT_EQ(record.GetEntry(Pupil(2)).m_answerText, "Blue");
    EXPECT_EQ(record.GetAnswerText(Pupil(2)), "Blue (marked)");
    EXPECT_EQ(record.GetEntry(Pupil(5)).m_answerText, none->m_faceText);
    EXPECT_EQ(record.GetAnswerIndex(Pupil(5)), 4);
    EXPECT_EQ(record.GetEntry(Pupil(9)).m_answerText, "");
}

// Only the stacked chip's m_y reaches its entry; the others keep -1.
TEST_F(RecordTest, AStackedChipLeavesItsHeightInTheEntry) {
    CWall wall;
    BuildQuizPage(wall, {10, 11}, 10);
    Chip(5)->m_place = ChipPlace::Stacked;
    Chip(5)->m_y = 48;
    CRecord record(&wall, session);
    EXPECT_EQ(record.GetEntry(Pupil(5)).m_chipPosition, 48);
    EXPECT_EQ(record.GetEntry(Pupil(2)).m_chipPosition, -1);
}

TEST_F(RecordTest, AChipWithoutAPupilLeavesNoAnswer) {
    CWall wall;
    BuildQuizPage(wall, {10, 11}, 10);
    CChip* chip = Chip(9);
    // Fetched before the link is cut, since both the pupil's and the chip's side have to be
    // cleared.
    CStudent* pupil = chip->GetStudent();
    pupil->SetHandset(nullptr);
    chip->m_student = nullptr;
    Choose(9, wall, wall.FindTileByCode(11), 10);
    CRecord record(&wall, session);
    // Handsets 2 and 5 still have pupils and get entries even without an answer.
    EXPECT_EQ(record.GetEntryCount(), 2);
    // Pupil 0 (another handset's pupil) is not given the unbound handset's answer.
    for (const auto& [pupil, entry] : record.GetEntries())
        EXPECT_EQ(entry.m_answerIndex, -1) << pupil;
}

TEST(Records, ComputeStatsCountsAgainstThePupilTotal) {
    CRecord record;
    record.m_correctIndex = 1;
    const struct {
        int pupil;
        int answer;
        uint32_t ms;
        int value;
    } entries[] = {{3, 1, 2000, 0}, {4, 1, 0, 5}, {5, 0, 4000, -2}, {6, -1, 9000, 7}};
    for (const auto& e : entries) {
        CRecordEntry& entry = record.GetEntry(e.pupil);
        entry.m_answerIndex = e.answer;
        entry.m_responseTime = e.ms;
        entry.m_answerValue = e.value;
    }
    // A pupil asked about but never answering: no time, nothing counted.
    EXPECT_TRUE(record.IsUnanswered(7));
    // Answered, but its time stays at kNoTime.
    record.GetEntry(8).m_answerIndex = 1;

    record.ComputeStats(0);
    EXPECT_EQ(record.GetCorrectCount(), 3);
    EXPECT_EQ(record.GetWrongCount(), 1);
    // Unanswered is the total less right and wrong, 0 - 3 - 1, and not a count of entries, so a
    // total that is too small goes negative.
    EXPECT_EQ(record.GetUnansweredCount(), -4);
    // 0 ms is untimed, and so is an answer whose time was never set.
    EXPECT_EQ(record.GetTimedCount(), 2);
    EXPECT_EQ(record.GetTotalTime(), 6000u);
    EXPECT_EQ(record.GetAverageTimeText(), "0:03.0");
    // Only pupil 4's 5 is counted; the 0, the -2 and the unanswered pupil's 7 are not.
    EXPECT_EQ(record.GetValueSum(), 5);
    EXPECT_EQ(record.GetValueCount(), 1);

    CRecord two;
    two.m_correctIndex = 0;
    two.GetEntry(1).m_answerIndex = 0;
    two.GetEntry(2).m_answerIndex = 0;
    two.ComputeStats(0);
    EXPECT_EQ(two.GetUnansweredCount(), -2);
    EXPECT_TRUE(two.GetAverageTimeText().isEmpty());
    two.ComputeStats(30);
    // 30 - 2. The counts start afresh on each call; added up, they would give 26.
    EXPECT_EQ(two.GetUnansweredCount(), 28);
}

TEST(Records, ResetAndLookupsFollowTheirInitialValues) {
    CRecord record;
    EXPECT_EQ(record.GetCorrectIndex(), 0);
    EXPECT_EQ(record.m_reserved, -1);
    record.m_options = QStringList{"a", "b"};
    record.m_correctIndex = -1;
    // Unanswered is never correct, even against a correct index of -1.
    EXPECT_TRUE(record.IsUnanswered(40));
    EXPECT_FALSE(record.IsCorrect(40));
    EXPECT_FALSE(record.IsWrong(40));
    // The lookups above created this entry, so asking about a pupil makes GetEntryCount grow.
    EXPECT_TRUE(record.HasEntry(40));
    EXPECT_EQ(record.GetAnswerTime(40), CRecordEntry::kNoTime);
    EXPECT_TRUE(record.GetAnswerText(40).isEmpty());
    EXPECT_TRUE(record.GetOptionText(-1).isEmpty());
    EXPECT_TRUE(record.GetOptionText(2).isEmpty());
    record.GetEntry(40).m_answerValue = 12;
    EXPECT_EQ(record.GetAnswerValueText(40), "12");
    EXPECT_TRUE(record.GetAnswerValueText(41).isEmpty());
    record.Reset();
    EXPECT_EQ(record.GetEntryCount(), 0);
    // Reset drops the entries but leaves the option texts in place.
    EXPECT_EQ(record.m_options.size(), 2);
}

} // namespace
