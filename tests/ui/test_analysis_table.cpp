// The analysis table of each set kind in each layout: its columns, its summary, detail and
// separator rows, the answer lists, and the rows it leaves when the class shrinks.

#include "handsets/ProgramSession.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/MedalSet.h"
#include "results/Student.h"
#include "results/TextSet.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/ListedSet.h"
#include "support/SessionServices.h"
#include "ui/results/AnalysisListCtrl.h"
#include "ui/results/AnalysisTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// One record of three options; answers by pupil id: option index (-1 none) and time in ms.
std::unique_ptr<CRecord> MakeRecord(const QString& question, int correct,
                                    std::initializer_list<std::tuple<int, int, uint32_t>> answers,
                                    int mode = 0) {
    auto record = std::make_unique<CRecord>();
    record->m_question = question;
    record->m_options = QStringList{"A", "B", "C"};
    record->m_optionCount = 3;
    record->m_correctIndex = correct;
    record->m_answerMode = mode;
    // A pupil not named in answers gets no entry in the record, which is how the tests express
    // "did not answer".
    for (const auto& [pupil, index, ms] : answers) {
        CRecordEntry& entry = record->GetEntry(pupil);
        entry.m_answerIndex = index;
        entry.m_responseTime = ms;
        // Only modes above 1 carry a value: B (index 1) gives 6 and A (index 0) gives 5.
        if (mode > 1)
            entry.m_answerValue = index + 5;
    }
    return record;
}

// Holds a class of three named pupils and one list that is laid out again and again. Tests build a
// set, call Show and compare rows as string lists; Shown and Fresh turn a whole table into data,
// so that a reused list can be compared with a new one.
class AnalysisTable : public ::testing::Test {
protected:
    void SetUp() override {
        Name(0, "Ann", "Ames", "A1");
        Name(1, "Ben", "Bell", "B2");
        Name(2, "Cat", "Cole", "C3");
    }

    // The listed pupils are rebuilt after each naming, so GetListedCount is right by the time
    // MakeQuiz hands it to a set. The Name column shows m_displayName, which is set here directly.
    void Name(int slot, const char* forename, const char* surname, const char* code) {
        CStudent* pupil = pupils.GetStudent(slot);
        pupil->SetForename(QString::fromLatin1(forename));
        pupil->SetSurname(QString::fromLatin1(surname));
        pupil->SetCode(QString::fromLatin1(code));
        pupil->m_displayName = QString::fromLatin1(forename);
        pupils.RebuildListed();
    }

    // Three questions: Ann answers B, A and nothing; Ben answers A, A, C; Cat answers nothing.
    void MakeQuiz(CChoiceSet& set, int mode = 0) {
        // The correct answers are A, A and C. Ann scores only on Q2 (1), Ben on all three (3), Cat
        // on none (0); the score and percentage cells expected below follow from this.
        set.AppendRecord(MakeRecord("Q1", 0, {{0, 1, 1500}, {1, 0, 2500}}, mode));
        set.AppendRecord(MakeRecord("Q2", 0, {{0, 0, 3000}, {1, 0, 1000}}, mode));
        set.AppendRecord(MakeRecord("Q3", 2, {{1, 2, 600}}, mode));
        set.SetPupilCount(pupils.GetListedCount());
    }

    // Lays the table out afresh and fills it, as the analysis view does on a grouping change.
    void Show(CRecordSet& set, AnalysisGrouping grouping) {
        // Statistics come first, so that the summaries filled in below match the answers the set
        // holds now.
        set.ComputeStatistics();
        list.ResetColumns();
        InsertAnalysisTableColumns(set, list, grouping);
        FillAnalysisTable(set, list, grouping);
    }
    // Joins a row's cells over the columns of the current layout, so the length of the result also
    // checks the column count.
    QStringList Row(int row) const {
        QStringList cells;
        for (int column = 0; column < list.GetColumnCount(); ++column)
            cells << list.GetItemText(row, column);
        return cells;
    }
    QStringList Headings() const {
        QStringList headings;
        for (int column = 0; column < list.GetColumnCount(); ++column)
            headings << list.GetAnalysisHeader().GetColumnTitle(column);
        return headings;
    }
    QList<int> Widths() const {
        QList<int> widths;
        for (int column = 0; column < list.GetColumnCount(); ++column)
            widths << list.GetColumnWidth(column);
        return widths;
    }
    // A null QString equals an empty one in Qt, so this matches cells of either kind. The count
    // must be that of the current layout.
    static QStringList Blank(int columns) { return QStringList(columns, QString()); }
    // Everything a list shows: its headings, its widths and every row.
    static QList<QStringList> Shown(const CAnalysisListCtrl& table) {
        // Headings and widths come first, so table row r lies at index r + 2. Widths are turned
        // into text to fit the same list type.
        QList<QStringList> shown;
        QStringList headings;
        QStringList widths;
        for (int column = 0; column < table.GetColumnCount(); ++column) {
            headings << table.GetAnalysisHeader().GetColumnTitle(column);
            widths << QString::number(table.GetColumnWidth(column));
        }
        shown << headings << widths;
        for (int row = 0; row < table.GetItemCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table.GetColumnCount(); ++column)
                cells << table.GetItemText(row, column);
            shown << cells;
        }
        return shown;
    }
    // The set laid out on a list of its own that never showed another layout.
    static QList<QStringList> Fresh(CRecordSet& set, AnalysisGrouping grouping) {
        // No ResetColumns is needed, as the list is new. Statistics are not computed here: the
        // caller must have done so since the last change of answers.
        CAnalysisListCtrl fresh;
        InsertAnalysisTableColumns(set, fresh, grouping);
        FillAnalysisTable(set, fresh, grouping);
        return Shown(fresh);
    }

    // Texts by id, from which the expected headings and the "Totals" cells come.
    SessionServices services{{171, "Name"},      {168, "Forename"},  {169, "Surname"}, {1137, "Code"},
                             {1617, "Question"}, {1702, "Text"},     {1703, "Number"}, {1704, "Answer"},
                             {161, "Score"},     {160, "Time"},      {170, "Value"},   {1006, "Totals"},
                             {1025, "Poll"},     {123, "Handset #"}, {1638, "mean"},   {1639, "sd"},
                             {1121, "median"}};
    FakeClock clock;
    CClass pupils;
    // Built on pupils, which must therefore be declared before it.
    ProgramSession session{pupils};
    CAnalysisListCtrl list;
};

TEST_F(AnalysisTable, QuizByPupilListsEachPupilsAnswersThenEveryAnswerInDetail) {
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("Quiz"));
    MakeQuiz(quiz);
    Show(quiz, AnalysisGrouping::ByPupil);

    EXPECT_EQ(Headings(),
              QStringList({"Name", "Forename", "Surname", "Code", "Question (Number)", "Question (Text)",
                           "Answer (Number)", "Answer (Text)", "Score / 3", "% Score", "Time"}));
    // One width per heading, in the same order: the name is 100, the other pupil columns 80,
    // question and answer columns 120, and score, percentage and time 80.
    EXPECT_EQ(Widths(), QList<int>({100, 80, 80, 80, 120, 120, 120, 120, 80, 80, 80}));
    EXPECT_EQ(list.GetAddedColumnCount(), 11);

    // Three summary rows, a separator, then three answers and a separator per pupil.
    ASSERT_EQ(list.GetItemCount(), 3 + 1 + 3 * 4);
    // Answer numbers are the option index plus 1, with 0 for no answer: B, A, nothing gives 2,1,0.
    // One of three right is 33.3 percent. The time is the mean over given answers only, (1500 +
    // 3000) / 2 = 2250 ms.
    EXPECT_EQ(Row(0), QStringList({"Ann", "Ann", "Ames", "A1", "Totals", "-", "2,1,0", "\"B\",\"A\",\"\"",
                                   "1", "33.3", FormatMinutesSecondsTenths(2250)}));
    // Ben answered all three: 2500 + 1000 + 600 = 4100 ms, divided as integers to 1366.
    EXPECT_EQ(Row(1), QStringList({"Ben", "Ben", "Bell", "B2", "Totals", "-", "1,1,3", "\"A\",\"A\",\"C\"",
                                   "3", "100.0", FormatMinutesSecondsTenths(4100 / 3)}));
    // A pupil without any answer: zeros, empty quoted texts, score 0, no time.
    EXPECT_EQ(Row(2), QStringList({"Cat", "Cat", "Cole", "C3", "Totals", "-", "0,0,0", "\"\",\"\",\"\"", "0",
                                   "0.0", ""}));
    EXPECT_EQ(Row(3), Blank(11));
    // A detail row shows one answer: its text is not quoted, its score is 0 or 1, the percentage
    // is a dash, and 1500 ms reads 0:01.5.
    EXPECT_EQ(Row(4), QStringList({"Ann", "Ann", "Ames", "A1", "1", "Q1", "2", "B", "0", "-", "0:01.5"}));
    EXPECT_EQ(Row(5), QStringList({"Ann", "Ann", "Ames", "A1", "2", "Q2", "1", "A", "1", "-", "0:03.0"}));
    // Ann has no entry for Q3, yet the row is there: number 0, empty text, score 0 and an empty
    // time.
    EXPECT_EQ(Row(6), QStringList({"Ann", "Ann", "Ames", "A1", "3", "Q3", "0", "", "0", "-", ""}));
    EXPECT_EQ(Row(7), Blank(11));
    // The details of pupil p start at row 4 + 4p, counted from 0. Ben's start at 8, so row 10 is
    // his third answer, and row 15 is the separator after Cat.
    EXPECT_EQ(Row(10), QStringList({"Ben", "Ben", "Bell", "B2", "3", "Q3", "3", "C", "1", "-", "0:00.6"}));
    EXPECT_EQ(Row(15), Blank(11));
}

TEST_F(AnalysisTable, QuizByItemSumsEachQuestionOverTheListedPupils) {
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("Quiz"));
    MakeQuiz(quiz);
    Show(quiz, AnalysisGrouping::ByItem);

    EXPECT_EQ(list.GetColumnCount(), 11);
    ASSERT_EQ(list.GetItemCount(), 3 + 1 + 3 * 4);
    // The lists now run over pupils instead of questions: Ann B, Ben A, Cat nothing. One right
    // among three pupils is 33.3 percent, and the mean time is (1500 + 2500) / 2 = 2000 ms, with
    // Cat left out.
    EXPECT_EQ(Row(0), QStringList({"Totals", "-", "-", "-", "1", "Q1", "2,1,0", "\"B\",\"A\",\"\"", "1",
                                   "33.3", "0:02.0"}));
    // Ann and Ben are both right: 2 of 3 is 66.7 percent. The times 3000 and 1000 ms also average
    // 2000.
    EXPECT_EQ(Row(1), QStringList({"Totals", "-", "-", "-", "2", "Q2", "1,1,0", "\"A\",\"A\",\"\"", "2",
                                   "66.7", "0:02.0"}));
    EXPECT_EQ(Row(3), Blank(11));
    // Item 1 answered by each listed pupil in list order.
    EXPECT_EQ(Row(4), QStringList({"Ann", "Ann", "Ames", "A1", "1", "Q1", "2", "B", "0", "-", "0:01.5"}));
    EXPECT_EQ(Row(5), QStringList({"Ben", "Ben", "Bell", "B2", "1", "Q1", "1", "A", "1", "-", "0:02.5"}));
    EXPECT_EQ(Row(6), QStringList({"Cat", "Cat", "Cole", "C3", "1", "Q1", "0", "", "0", "-", ""}));
    EXPECT_EQ(Row(7), Blank(11));
}

TEST_F(AnalysisTable, WholeClassGridQuotesTheTextBesideTheNumber) {
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("Quiz"));
    MakeQuiz(quiz);
    Show(quiz, AnalysisGrouping::WholeClass);

    // Four pupil columns, one per question headed by its number and text, then score and
    // percentage: nine in all, with no time column.
    EXPECT_EQ(Headings(), QStringList({"Name", "Forename", "Surname", "Code", "1) Q1", "2) Q2", "3) Q3",
                                       "Score / 3", "% Score"}));
    EXPECT_EQ(Widths(), QList<int>({100, 80, 80, 80, 120, 120, 120, 80, 80}));
    ASSERT_EQ(list.GetItemCount(), 3); // no separator rows
    // Each cell holds the answer number and the quoted text. A missing answer still fills its
    // cell, as 0 and an empty pair of quotes.
    EXPECT_EQ(Row(0), QStringList({"Ann", "Ann", "Ames", "A1", "2 \"B\"", "1 \"A\"", "0 \"\"", "1", "33.3"}));
    EXPECT_EQ(Row(2), QStringList({"Cat", "Cat", "Cole", "C3", "0 \"\"", "0 \"\"", "0 \"\"", "0", "0.0"}));
}

TEST_F(AnalysisTable, PollSetShowsNoItemTextAndNoScore) {
    CPollSet& poll = ListedSet<CPollSet>(session, QStringLiteral("Poll"));
    // The same records as for the quiz, with question texts and correct answers, so the dashes
    // below come from the kind of set and not from missing data.
    MakeQuiz(poll);
    Show(poll, AnalysisGrouping::ByPupil);
    // A poll counts no pupil's times: its averages stay empty.
    EXPECT_EQ(Row(0), QStringList({"Ann", "Ann", "Ames", "A1", "Totals", "-", "2,1,0", "\"B\",\"A\",\"\"",
                                   "-", "-", ""}));
    // A detail row still shows the time of its own answer; only the averages in the summary rows
    // are empty.
    EXPECT_EQ(Row(4), QStringList({"Ann", "Ann", "Ames", "A1", "1", "-", "2", "B", "-", "-", "0:01.5"}));
    Show(poll, AnalysisGrouping::ByItem);
    EXPECT_EQ(Row(0),
              QStringList({"Totals", "-", "-", "-", "1", "-", "2,1,0", "\"B\",\"A\",\"\"", "-", "-", ""}));
    // A link set has item texts but no times.
    CLinkSet& link = ListedSet<CLinkSet>(session, QStringLiteral("Link"));
    MakeQuiz(link);
    Show(link, AnalysisGrouping::ByItem);
    // A dash stands in the time cell here, where the poll above has an empty one; the two must not
    // be confused.
    EXPECT_EQ(Row(0),
              QStringList({"Totals", "-", "-", "-", "1", "Q1", "2,1,0", "\"B\",\"A\",\"\"", "-", "-", "-"}));
}

TEST_F(AnalysisTable, ValueColumnOnlyWithAnAnswerModeAboveOne) {
    const struct {
        int mode;
        int columns;
    } cases[] = {{0, 11}, {1, 11}, {2, 12}, {3, 12}};
    for (const auto& c : cases) {
        // Each mode needs a set with just its own three records. Records piling up in one set
        // would push the class grid past the nine columns expected below.
        CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("Quiz"));
        MakeQuiz(quiz, c.mode);
        for (AnalysisGrouping grouping : {AnalysisGrouping::ByItem, AnalysisGrouping::ByPupil}) {
            Show(quiz, grouping);
            EXPECT_EQ(list.GetColumnCount(), c.columns) << "mode " << c.mode << " grouping " << int(grouping);
        }
        // The grid has no value column whatever the mode: 4 pupil columns + 3 questions + 2 score
        // columns.
        Show(quiz, AnalysisGrouping::WholeClass);
        EXPECT_EQ(list.GetColumnCount(), 9) << "mode " << c.mode;
        if (c.mode > 1) {
            Show(quiz, AnalysisGrouping::ByPupil);
            // The value column comes after the eleven others, so their indices stay the same in
            // each mode.
            EXPECT_EQ(list.GetAnalysisHeader().GetColumnTitle(11), "Value");
            EXPECT_EQ(list.GetColumnWidth(11), 70);
            // Ann's values: 6 (B) and 5 (A); the summary shows their mean, the detail each value.
            EXPECT_EQ(list.GetItemText(0, 11), "5.50");
            // Row 4 is Ann's first detail row, her answer B to Q1. The mean in row 0 is (6 + 5) /
            // 2 = 5.50: the unanswered Q3 does not count.
            EXPECT_EQ(list.GetItemText(4, 11), "6");
            Show(quiz, AnalysisGrouping::ByItem);
            // Values are averaged per pupil only; the summary of an item shows a dash.
            EXPECT_EQ(list.GetItemText(0, 11), "-");
        }
    }
}

TEST_F(AnalysisTable, TextSetHasNoItemTextNoNumbersAndNoScore) {
    CTextSet& texts = ListedSet<CTextSet>(session, QStringLiteral("Words"));
    // Ann sends two texts, Ben one and Cat none. The longest row of texts decides the item count,
    // here 2.
    texts.AddText(0, "apple");
    texts.AddText(0, "pear");
    texts.AddText(1, "plum");
    Show(texts, AnalysisGrouping::ByPupil);
    // Three summaries and a separator, then two details and a separator for each pupil: 13 rows.
    EXPECT_EQ(list.GetItemCount(), 3 + 1 + 3 * 3);
    // A text has no option number, so the number cell is a dash, while the texts are quoted and
    // joined as in a quiz.
    EXPECT_EQ(Row(0), QStringList({"Ann", "Ann", "Ames", "A1", "Totals", "-", "-", "\"apple\",\"pear\"", "-",
                                   "-", ""}));
    EXPECT_EQ(Row(1),
              QStringList({"Ben", "Ben", "Bell", "B2", "Totals", "-", "-", "\"plum\",\"\"", "-", "-", ""}));
    // The answer text of item i is the pupil's i-th text, empty when he sent fewer.
    EXPECT_EQ(Row(7), QStringList({"Ben", "Ben", "Bell", "B2", "1", "-", "-", "plum", "-", "-", ""}));
    EXPECT_EQ(Row(8), QStringList({"Ben", "Ben", "Bell", "B2", "2", "-", "-", "", "-", "-", ""}));
    Show(texts, AnalysisGrouping::WholeClass);
    // In the grid each text stands alone, without a number or quotes. With two items the row has 4
    // + 2 + 2 = 8 cells.
    EXPECT_EQ(Row(0), QStringList({"Ann", "Ann", "Ames", "A1", "apple", "pear", "-", "-"}));
}

TEST_F(AnalysisTable, MedalSetListsOnlyTheTextsUnquotedAndHasNoItemColumnsInTheGrid) {
    CMedalSet& medals = ListedSet<CMedalSet>(session, QStringLiteral("Medals"));
    medals.m_itemCount = 3;
    medals.m_itemNames = QStringList{"One", "Two", "Three"};
    medals.m_answerNames = QStringList{"uno", "dos", "tres"};
    // The first argument is the pupil, the second the item: Ann gets items 0 and 2, named "uno"
    // and "tres".
    medals.AddMedal(0, 0);
    medals.AddMedal(0, 2);
    // A second medal counts neither in the answer texts nor in the score: Ben's text stays empty
    // and his score 0.
    medals.AddSecondMedal(1, 1);
    Show(medals, AnalysisGrouping::ByPupil);
    EXPECT_EQ(list.GetItemText(0, 6), "-");
    // Items without a medal are left out of the list, unlike in a quiz, where an unanswered
    // question keeps an empty place. Two of three items give 66.7 percent.
    EXPECT_EQ(list.GetItemText(0, 7), "uno,tres");
    EXPECT_EQ(list.GetItemText(0, 8), "2");
    EXPECT_EQ(list.GetItemText(0, 9), "66.7");
    EXPECT_EQ(list.GetItemText(1, 7), "");
    Show(medals, AnalysisGrouping::ByItem);
    // Columns 4 to 8: item number, item name, no answer number, answer name and score. Only Ann
    // has a medal for this item, so the name appears once.
    EXPECT_EQ(Row(0).mid(4, 5), QStringList({"1", "One", "-", "uno", "1"}));
    Show(medals, AnalysisGrouping::WholeClass);
    // Four pupil columns plus score and percentage; the three items add none.
    EXPECT_EQ(Headings(), QStringList({"Name", "Forename", "Surname", "Code", "Score / 3", "% Score"}));
    EXPECT_EQ(Row(0), QStringList({"Ann", "Ann", "Ames", "A1", "2", "66.7"}));
    EXPECT_EQ(Row(1), QStringList({"Ben", "Ben", "Bell", "B2", "0", "0.0"}));
}

TEST_F(AnalysisTable, RefillingAfterTheClassShrankRemovesTheSurplusRows) {
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("Quiz"));
    MakeQuiz(quiz);
    Show(quiz, AnalysisGrouping::ByItem);
    ASSERT_EQ(list.GetItemCount(), 16);
    // Ben leaves the class and his answers go: the refill reuses the rows and drops the rest.
    CStudent* ben = pupils.GetStudent(1);
    // A pupil without names and code drops out of the listed pupils at the next RebuildListed. The
    // student object in slot 1 stays, so the other pupils keep their ids.
    ben->ClearNames();
    ben->SetCode(QString());
    for (int item = 0; item < quiz.GetItemCount(); ++item)
        quiz.GetRecord(item)->GetEntries().erase(1);
    pupils.RebuildListed();
    ASSERT_EQ(pupils.GetListedCount(), 2);
    // Only the statistics and the fill are repeated, not the columns, so the list still holds the
    // 16 rows of the earlier fill when FillAnalysisTable starts.
    quiz.ComputeStatistics();
    FillAnalysisTable(quiz, list, AnalysisGrouping::ByItem);
    // Three summaries, a separator, and for each item two pupils and a separator: 13 rows, so
    // three of the former 16 must go.
    ASSERT_EQ(list.GetItemCount(), 3 + 1 + 3 * 3);
    // Ann's B and Cat's missing answer remain for Q1. The only right answer was Ben's, so the
    // score falls to 0.
    EXPECT_EQ(Row(0).mid(6, 4), QStringList({"2,0", "\"B\",\"\"", "0", "0.0"}));
    // A separator now lies where a detail row was: nothing of the earlier fill shows in it.
    EXPECT_EQ(Row(6), Blank(11));
    EXPECT_EQ(Row(12), Blank(11));
    // Item i now starts at row 4 + 3i: item 3 starts at 10 with Ann, and row 11 is Cat.
    EXPECT_EQ(Row(11), QStringList({"Cat", "Cat", "Cole", "C3", "3", "Q3", "0", "", "0", "-", ""}));
}

// The table reuses its rows across layouts and refills: whatever it showed before, it shows what
// a table laid out afresh shows.
TEST_F(AnalysisTable, EveryChangeOfLayoutAndEveryRefillShowsWhatAFreshTableShows) {
    // These sets are plain locals, not listed in the session: the table needs only the set and the
    // list.
    CQuestionSet quiz(QStringLiteral("Quiz"));
    // Mode 2 adds the value column, so the quiz switches between 12 columns and the 9 of the grid,
    // which gives leftover cells a chance to show.
    MakeQuiz(quiz, 2);
    CTextSet texts(QStringLiteral("Words"));
    texts.AddText(0, "apple");
    texts.AddText(0, "pear");
    texts.AddText(1, "plum");
    CMedalSet medals(QStringLiteral("Medals"));
    medals.m_itemCount = 3;
    medals.m_itemNames = QStringList{"One", "Two", "Three"};
    medals.m_answerNames = QStringList{"uno", "dos", "tres"};
    medals.AddMedal(0, 0);
    medals.AddSecondMedal(1, 1);
    // The sequence passes through all six changes between two different layouts, and repeats the
    // class grid once to cover laying out the same one again. Keep that coverage when changing the
    // order.
    const AnalysisGrouping order[] = {AnalysisGrouping::ByItem,     AnalysisGrouping::WholeClass,
                                      AnalysisGrouping::ByPupil,    AnalysisGrouping::ByItem,
                                      AnalysisGrouping::ByPupil,    AnalysisGrouping::WholeClass,
                                      AnalysisGrouping::WholeClass, AnalysisGrouping::ByItem};
    // The list is not renewed between sets, so the first layout of each later set also follows the
    // last layout of the set before it.
    for (CRecordSet* set : std::initializer_list<CRecordSet*>{&quiz, &texts, &medals}) {
        for (AnalysisGrouping grouping : order) {
            Show(*set, grouping);
            // Show has just computed the set's statistics, which Fresh relies on. The comparison
            // covers headings, widths and rows.
            EXPECT_EQ(Shown(list), Fresh(*set, grouping))
                << set->GetName().toStdString() << " " << int(grouping);
        }
    }
    // A refresh after Cat answers and Ben changes his mind: only their rows change.
    for (AnalysisGrouping grouping : {AnalysisGrouping::ByPupil, AnalysisGrouping::ByItem}) {
        Show(quiz, grouping);
        // Cat had no entry for Q3 and gets one here. The indices differ between the two passes, so
        // the second pass changes answers again instead of setting what is already there.
        quiz.GetRecord(2)->GetEntry(2).m_answerIndex = grouping == AnalysisGrouping::ByPupil ? 1 : 0;
        quiz.GetRecord(0)->GetEntry(1).m_answerIndex = grouping == AnalysisGrouping::ByPupil ? 2 : 1;
        quiz.ComputeStatistics();
        // A refill without ResetColumns: changed cells have to be overwritten in rows that already
        // exist.
        FillAnalysisTable(quiz, list, grouping);
        EXPECT_EQ(Shown(list), Fresh(quiz, grouping)) << int(grouping);
    }
    // And after a pupil leaves the class, with and without a change of layout.
    pupils.GetStudent(0)->ClearNames();
    // Ann leaves the class, but her answers stay in the records, unlike Ben's in the test above;
    // the table must go by the listed pupils.
    pupils.GetStudent(0)->SetCode(QString());
    pupils.RebuildListed();
    quiz.ComputeStatistics();
    // The loop above ended with the by-item layout, so the fill has to use that grouping to match
    // the columns in the list.
    FillAnalysisTable(quiz, list, AnalysisGrouping::ByItem);
    EXPECT_EQ(Shown(list), Fresh(quiz, AnalysisGrouping::ByItem));
    Show(quiz, AnalysisGrouping::WholeClass);
    EXPECT_EQ(Shown(list), Fresh(quiz, AnalysisGrouping::WholeClass));
}

TEST_F(AnalysisTable, EmptyClassAndEmptySet) {
    CQuestionSet& empty = ListedSet<CQuestionSet>(session, QStringLiteral("Empty"));
    Show(empty, AnalysisGrouping::ByItem);
    EXPECT_EQ(list.GetItemCount(), 1); // the separator row alone
    // The three pupils still get their summary rows, so row 0 is Ann's with nothing to sum: score
    // 0, and a dash where a percentage would need a division by zero items.
    Show(empty, AnalysisGrouping::ByPupil);
    EXPECT_EQ(list.GetItemText(0, 9), "-"); // no items: no percentage
    EXPECT_EQ(list.GetItemText(0, 8), "0");

    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("Quiz"));
    MakeQuiz(quiz);
    for (int slot = 0; slot < 3; ++slot) {
        pupils.GetStudent(slot)->ClearNames();
        pupils.GetStudent(slot)->SetCode(QString());
    }
    // Clears the answers as well as the pupils, so the records keep their questions but hold no
    // entries.
    for (int item = 0; item < quiz.GetItemCount(); ++item)
        quiz.GetRecord(item)->GetEntries().clear();
    pupils.RebuildListed();
    for (AnalysisGrouping grouping : {AnalysisGrouping::ByPupil, AnalysisGrouping::WholeClass}) {
        list.ResetColumns();
        InsertAnalysisTableColumns(quiz, list, grouping);
        FillAnalysisTable(quiz, list, grouping);
        // By pupil, the separator after the summaries stays even with no pupil above it. The grid
        // has no separators, so it has no rows at all.
        EXPECT_EQ(list.GetItemCount(), grouping == AnalysisGrouping::ByPupil ? 1 : 0) << int(grouping);
    }
    list.ResetColumns();
    InsertAnalysisTableColumns(quiz, list, AnalysisGrouping::ByItem);
    FillAnalysisTable(quiz, list, AnalysisGrouping::ByItem);
    // Three question summaries and a separator, then for each question only its closing separator:
    // 7 rows.
    ASSERT_EQ(list.GetItemCount(), 3 + 1 + 3);
    // A list over no pupils is empty, not a dash; the percentage of no pupils is the dash.
    EXPECT_EQ(list.GetItemText(0, 6), "");
    EXPECT_EQ(list.GetItemText(0, 9), "-");
}

} // namespace
