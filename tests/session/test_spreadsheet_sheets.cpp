// The spreadsheet export's sheets, read cell by cell from a recording workbook: the summary and
// question sheets of polls and quizzes, the text-answer sheet and the data sheet, through the two
// entry points the analysis window and the class register call.

#include "ClassRecordTestSupport.h"
#include "results/RecordingWorkbook.h"

#include "results/SpreadsheetExport.h"

#include <QFile>
#include <QString>

#include <array>
#include <memory>

namespace {

// The export owns its workbook; this one writes into the test's recording.
class ForwardingWorkbook : public CWorkbook {
public:
    // The pointer is only borrowed. The export may destroy this wrapper when it is done, and the
    // recording stays alive in the fixture for the test to read.
    explicit ForwardingWorkbook(CRecordingWorkbook* to) : m_to(to) {}
    // Every override passes straight through, so the sheet pointers the export works with are the
    // recording's own and nothing is kept in the wrapper itself.
    CWorksheet* AddWorksheet() override { return m_to->AddWorksheet(); }
    void Activate(CWorksheet* sheet) override { m_to->Activate(sheet); }
    CWorksheet* GetActiveSheet() const override { return m_to->GetActiveSheet(); }
    int GetSheetCount() const override { return m_to->GetSheetCount(); }
    CWorksheet* GetSheet(int index) const override { return m_to->GetSheet(index); }
    bool Save(const QString& path, QString* reason) override { return m_to->Save(path, reason); }

private:
    // Not owned. It must stay valid for as long as the export holds the wrapper, so the fixture
    // replaces its recording only when the next export asks for a workbook.
    CRecordingWorkbook* m_to;
};

// The fill expected behind row labels, separator rows and unused cells of the upper block, the
// same on summary, question, text and data sheets. The heading and title colours differ by sheet
// kind and are given in each test.
constexpr std::uint32_t kGrey = 0xD8D8D8;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// One expected cell: its reference, value ("" for none), whether it is a text, and its fill
// (kNoFill for none).
struct CellCase {
    const char* cell;
    const char* value;
    // Compared only when a value is expected. Rows for empty cells carry false here merely to fill
    // the field. Formulas and numbers are false, while headings, names and answers are true.
    bool text;
    std::uint32_t fill;
};

// Looks up each listed cell by reference and compares value, presence, kind and fill. The checks
// are EXPECT, so one wrong cell does not hide the others, and each message carries the sheet name
// and the reference. Cells that are not listed are not looked at.
void ExpectCells(const CRecordingWorksheet& sheet, std::initializer_list<CellCase> cases) {
    for (const CellCase& c : cases) {
        const QString ref = QString::fromUtf8(c.cell);
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(sheet.Value(ref), value) << sheet.GetName().toStdString() << " " << c.cell;
        // An empty expected value demands that the cell holds no value at all. That matters to
        // formulas such as COUNTA, which can count a cell that merely looks blank.
        EXPECT_EQ(sheet.HasValue(ref), !value.isEmpty()) << sheet.GetName().toStdString() << " " << c.cell;
        // A cell without a value has no kind to compare.
        if (!value.isEmpty()) {
            EXPECT_EQ(sheet.IsText(ref), c.text) << sheet.GetName().toStdString() << " " << c.cell;
        }
        EXPECT_EQ(sheet.Fill(ref), c.fill) << sheet.GetName().toStdString() << " " << c.cell << " fill";
    }
}

// A row's fill from one column to another, by references ("A2", "J2").
void ExpectFill(const CRecordingWorksheet& sheet, int row, int column1, int column2, std::uint32_t fill) {
    // Row and columns are zero-based numbers, as CellName takes them, and both ends are included:
    // row 1 with columns 0 to 6 checks A2 to G2.
    for (int c = column1; c <= column2; ++c) {
        EXPECT_EQ(sheet.Fill(CellName(c, row)), fill)
            << sheet.GetName().toStdString() << " " << CellName(c, row).toStdString();
    }
}

class SpreadsheetSheetsTest : public ClassRecordTest {
protected:
    // The base fixture is set up first. After that the texts and the workbook factory are in place
    // before a test body can start an export.
    void SetUp() override {
        ClassRecordTest::SetUp();

        for (const auto& [id, text] : kSpreadsheetTestTexts)
            services.SetText(id, QString::fromUtf8(text));
        // Each export gets a fresh recording, which the test reads afterwards.
        SetSpreadsheetWorkbookFactory([this] {
            // Counts requests for a workbook, which lets a test tell an export that stopped at
            // once (0) from one that made a workbook and put no sheet in it (1).
            ++workbooksMade;
            // Assigning here destroys the previous recording. References a test took from Book()
            // before a second export are dead after it and have to be fetched again.
            recording = std::make_unique<CRecordingWorkbook>();
            // Copied at the moment the export asks for its workbook, so a test has to set the
            // fixture's flag before it calls the export.
            recording->renameDuplicates = renameDuplicates;
            // The export receives and owns only the wrapper, while the recording remains with the
            // fixture.
            return std::make_unique<ForwardingWorkbook>(recording.get());
        });
    }
    void TearDown() override {
        // The factory's lambda captures this fixture, so it is taken out before the fixture goes
        // away and cannot be called with a dangling pointer by a later export.
        SetSpreadsheetWorkbookFactory({});
        ClassRecordTest::TearDown();
    }

    // Pupils 0.. named "Anna", "Ben", ... with codes; listed at once.
    void NameClass(std::initializer_list<std::array<const char*, 3>> names) {
        // The position in the list is the pupil's number, the same number the answer pairs of the
        // questions and the text and data sets use. The first name given is pupil 0.
        int i = 0;
        for (const auto& name : names) {
            CStudent* pupil = pupils.GetStudent(i++);
            pupil->m_forename = QString::fromUtf8(name[0]);
            pupil->m_surname = QString::fromUtf8(name[1]);
            pupil->m_code = QString::fromUtf8(name[2]);
        }
        // The names are written straight into the pupils' fields, so the list of pupils is rebuilt
        // by hand before anything reads it.
        pupils.RebuildListed();
    }
    void NameManyPupils(int count) {
        // Gives the first count pupils a forename only, P0 upwards, so a row found in a sheet can
        // be traced to its pupil number: P499 is the last of 500.
        for (int i = 0; i < count; ++i)
            pupils.GetStudent(i)->m_forename = QStringLiteral("P%1").arg(i);
        pupils.RebuildListed();
    }

    // A quiz of two questions with three options each; pupils 0..2 answer, pupil 3 (a handset
    // without a name) only the second.
    CQuestionSet* AddQuiz() {
        // The raw pointer is taken before the set is moved into the session. The session owns the
        // set from then on, and the pointer only tells the export which set to write.
        auto quiz = std::make_unique<CQuestionSet>();
        FillBase(*quiz, QStringLiteral("Times"), 1700000200);
        // The arguments are the text, the number of options, the correct option counted from 0 and
        // the pairs of pupil and choice. Pupil 0 is right, pupil 1 is wrong, pupil 2 has the
        // choice -1 for no answer and pupil 3 has no entry, which must count as no answer too.
        // That gives 2 answers, 1 of them right.
        quiz->AppendRecord(Question(QStringLiteral("2 x 7"), 3, 0, {{0, 0}, {1, 1}, {2, -1}}));
        // Pupils 0 and 1 choose the correct third option, pupil 3 chooses the first and pupil 2
        // has no entry: 3 answers, 2 of them right.
        quiz->AppendRecord(Question(QStringLiteral("3 x 7"), 3, 2, {{0, 2}, {1, 2}, {3, 0}}));
        CQuestionSet* added = quiz.get();
        session.AddResultSet(std::move(quiz));
        return added;
    }
    // The class of the quiz: three named pupils and a handset that joined without a name.
    void QuizClass() {
        NameClass({{"Anna", "Berg", "007"}, {"Ben", "Cole", "B2"}, {"Cara", "", ""}});
        // The unnamed handset takes the place after the three named pupils, so it is pupil 3 in
        // the quiz's answers and shows as #7 in the sheets.
        JoinHandsets({7});
        pupils.RebuildListed();
        // The expected ratios rest on these four pupils: one right answer is 0.25 and two missing
        // answers are 0.5.
        ASSERT_EQ(pupils.GetListedCount(), 4);
    }

    // The last export's workbook; an empty one before any export.
    CRecordingWorkbook& Book() { return *recording; }

    // Starts as an empty workbook so that Book() can be called even where an export never asked
    // for one.
    std::unique_ptr<CRecordingWorkbook> recording = std::make_unique<CRecordingWorkbook>();
    // Makes the recording rename a sheet whose name is already taken. Off unless a test needs it.
    bool renameDuplicates = false;
    int workbooksMade = 0;
};

// ===== cell operations

TEST(SpreadsheetCells, CellNamesCountColumnsLikeTheSpreadsheet) {
    // Columns and rows count from 0. Column letters have no zero digit, so the places roll over at
    // 26 (Z to AA) and at 702 (ZZ to AAA), since 26 one-letter and 676 two-letter names come
    // first. 16383 is XFD, the last column of an xlsx sheet. Rows simply gain 1, so row 261 is
    // 262.
    const struct {
        int column, row;
        const char* name;
    } cases[] = {{0, 0, "A1"},     {25, 0, "Z1"},      {26, 4, "AA5"},   {52, 0, "BA1"},
                 {27, 9, "AB10"},  {51, 0, "AZ1"},     {701, 0, "ZZ1"},  {702, 0, "AAA1"},
                 {703, 2, "AAB3"}, {16383, 0, "XFD1"}, {5, 261, "F262"}, {3, 510, "D511"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CellName(c.column, c.row), QString::fromUtf8(c.name)) << c.column << "," << c.row;
    }
}

// Works on the cell helpers alone, without fixture or export. Three cells of one row get a colour
// and are then written and filled again, to show which calls may change a fill and which may not.
TEST(SpreadsheetCells, NoFillKeepsTheFillAndValuesKeepTheirKind) {
    CRecordingWorkbook book;
    CWorksheet* added = AddWorksheet(book);
    ASSERT_NE(added, nullptr);
    // The cast holds because the sheet was made by a recording workbook. It opens up the recorded
    // values, fills and calls that the plain worksheet interface does not offer.
    auto& sheet = static_cast<CRecordingWorksheet&>(*added);
    // The numbers are first column, first row, last column, last row, so this colours A1 to C1.
    FillRange(sheet, 0, 0, 2, 0, 0x123456);
    // Written with SetCell, the formula must stay a formula, and kNoFill must leave the colour B1
    // already has.
    SetCell(sheet, 1, 0, QStringLiteral("=SUM(A2:A3)"), kNoFill);
    // The same kind of string through SetTextCell must be kept as text, and here the given colour
    // replaces the earlier one.
    SetTextCell(sheet, 2, 0, QStringLiteral("=1+1"), 0x00FF00);
    // Filling the whole range with kNoFill must change nothing, not even reset the cells to
    // unfilled or white.
    FillRange(sheet, 0, 0, 2, 0, kNoFill);
    SetCell(sheet, 3, 0, QString(), 0x0000FF);
    EXPECT_EQ(sheet.Fill(QStringLiteral("A1")), 0x123456u);
    EXPECT_EQ(sheet.Fill(QStringLiteral("B1")), 0x123456u);
    EXPECT_EQ(sheet.Fill(QStringLiteral("C1")), 0x00FF00u);
    // The no-fill colour never reaches the workbook.
    EXPECT_FALSE(sheet.calls.join('|').contains(QLatin1String("ffffff")));
    EXPECT_FALSE(sheet.IsText(QStringLiteral("B1")));
    EXPECT_TRUE(sheet.IsText(QStringLiteral("C1")));
    // An empty text fills but writes no value.
    EXPECT_FALSE(sheet.HasValue(QStringLiteral("D1")));
    EXPECT_EQ(sheet.Fill(QStringLiteral("D1")), 0x0000FFu);
}

// ===== choice sets

TEST_F(SpreadsheetSheetsTest, QuizWithQuestionSheetsGivesTheSummaryAndOneSheetPerQuestion) {
    QuizClass();
    CQuestionSet* quiz = AddQuiz();
    ExportSetToSpreadsheet(QStringLiteral("Class 4b"), quiz);

    ASSERT_EQ(Book().SheetNames(), (QStringList{"Times", "Q1", "Q2"}));
    // The question sheets are added to the workbook as well, yet the summary has to be the sheet
    // that opens first.
    EXPECT_EQ(Book().ActiveIndex(), 0);
    const CRecordingWorksheet& summary = Book().Sheet(0);
    const std::uint32_t head = 0xD7B395;
    // Pupils start at row 11 here but at row 12 on the question sheets, so D11 adds up D12 of
    // each. The averages in B7 and B8 are guarded by COUNTIF because a question's ratio may be an
    // empty text, and AVERAGE over a range without numbers is a division by zero.
    ExpectCells(summary, {
                             {"A1", "Class 4b", true, 0x614025},
                             {"G1", "", false, 0x614025},
                             {"A3", "", false, kGrey},
                             {"B3", "Totals", true, head},
                             {"C3", "", false, kGrey},
                             {"D3", "", false, kGrey},
                             {"E3", "Q1", true, head},
                             {"F3", "Q2", true, head},
                             {"G3", "", false, kGrey},
                             {"A4", "Title", true, kGrey},
                             {"B4", "Times", true, kNoFill},
                             {"D4", "Question", true, kGrey},
                             {"E4", "2 x 7", true, kNoFill},
                             {"F4", "3 x 7", true, kNoFill},
                             {"A5", "Pupil", true, kGrey},
                             {"B5", "4", false, kNoFill},
                             {"D5", "Total", true, kGrey},
                             {"E5", "='Q1'!B6", false, kNoFill},
                             {"F5", "='Q2'!B6", false, kNoFill},
                             {"A6", "Score", true, kGrey},
                             {"B6", "=SUM(E6:F6)", false, kNoFill},
                             {"E6", "='Q1'!B7", false, kNoFill},
                             {"A7", "% Right", true, kGrey},
                             {"B7", "=IF(COUNTIF(E7:F7,\">=0\")>0,AVERAGE(E7:F7),\"\")", false, kNoFill},
                             {"D7", "% Right", true, kGrey},
                             {"E7", "='Q1'!B8", false, kNoFill},
                             {"A8", "% No answer", true, kGrey},
                             {"B8", "=IF(COUNTIF(E8:F8,\">=0\")>0,AVERAGE(E8:F8),\"\")", false, kNoFill},
                             {"F8", "='Q2'!B9", false, kNoFill},
                             {"A10", "Forename", true, head},
                             {"B10", "Surname", true, head},
                             {"C10", "Code", true, head},
                             {"D10", "Score", true, head},
                             {"E10", "Q1", true, head},
                             {"G10", "", false, head},
                             {"A11", "Anna", true, kNoFill},
                             {"C11", "007", true, kNoFill},
                             {"D11", "='Q1'!D12+'Q2'!D12", false, kNoFill},
                             {"E11", "2 x 7 option 1", true, kNoFill},
                             {"F11", "3 x 7 option 3", true, kNoFill},
                             {"D12", "='Q1'!D13+'Q2'!D13", false, kNoFill},
                             // Cara did not answer either question.
                             {"A13", "Cara", true, kNoFill},
                             {"B13", "", false, kNoFill},
                             {"E13", "", false, kNoFill},
                             {"F13", "", false, kNoFill},
                             // A handset without a name: its number.
                             {"A14", "#7", true, kNoFill},
                             {"E14", "", false, kNoFill},
                             {"F14", "3 x 7 option 1", true, kNoFill},
                             {"A15", "", false, kNoFill},
                         });
    // Rows 2 and 9 separate the title, totals and pupil blocks, and the grey has to run through
    // the margin column G.
    ExpectFill(summary, 1, 0, 6, kGrey);
    ExpectFill(summary, 8, 0, 6, kGrey);
    EXPECT_EQ(summary.Font(QStringLiteral("G1")), kWhite);
    // The ratios are stored as fractions, so without this format 0.25 would be displayed as 0.25
    // and not as 25.0%.
    for (const char* ref : {"B7", "B8", "E7", "F7", "E8", "F8"}) {
        EXPECT_EQ(summary.Format(QString::fromUtf8(ref)), QStringLiteral("0.0%")) << ref;
    }
    // Row 9 has no label but belongs to the right-aligned label block, which runs from row 4 to
    // row 9 in columns A and D.
    for (const char* ref : {"A4", "A9", "D4", "D9"}) {
        EXPECT_TRUE(summary.IsRight(QString::fromUtf8(ref))) << ref;
    }
    // Three name columns, the score column, one column of 10 for each of the two questions, then
    // the narrow margin.
    const double widths[] = {24, 18, 18, 6, 10, 10, 4};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(summary.Width(c), widths[c]) << c;
    }

    const CRecordingWorksheet& q1 = Book().Sheet(1);
    const std::uint32_t qhead = 0x9AD6C2;
    // Column F (A0) stands for not answering and G onwards for the options. A pupil's row has 1 in
    // the chosen column and 0 in the others, and D multiplies it by the marks in row 6: Anna's D12
    // is 0*0+1*1+0*0+0*0 = 1. B8 divides the sum by best mark times pupils, 1/(1*4) = 0.25, and B9
    // divides the two missing answers by 4. Sums reach row 262 even for a small class.
    ExpectCells(q1, {
                        {"A1", "Times", true, 0x28624F},
                        {"B1", "Q1", true, 0x28624F},
                        {"J1", "", false, 0x28624F},
                        {"A3", "", false, kGrey},
                        {"B3", "Totals", true, qhead},
                        {"E3", "", false, kGrey},
                        {"F3", "A0", true, qhead},
                        {"I3", "A3", true, qhead},
                        {"J3", "", false, kGrey},
                        {"A4", "Question", true, kGrey},
                        {"B4", "2 x 7", true, kNoFill},
                        {"C4", " ", true, kGrey},
                        {"E4", "Answer", true, kGrey},
                        {"F4", "", false, kNoFill},
                        {"G4", "2 x 7 option 1", true, kNoFill},
                        {"I4", "2 x 7 option 3", true, kNoFill},
                        {"B5", "4", false, kNoFill},
                        {"E5", "Total", true, kGrey},
                        {"F5", "=SUM(F12:F262)", false, kNoFill},
                        {"I5", "=SUM(I12:I262)", false, kNoFill},
                        {"A6", "Total", true, kGrey},
                        {"B6", "=SUM(G5:I5)", false, kNoFill},
                        {"E6", "Score", true, kGrey},
                        {"F6", "0", false, 0xDDF1EA},
                        {"G6", "1", false, 0xDDF1EA},
                        {"H6", "0", false, 0xDDF1EA},
                        {"I6", "0", false, 0xDDF1EA},
                        {"J6", "", false, kGrey},
                        {"A7", "Score", true, kGrey},
                        {"B7", "=SUM(D12:D262)", false, kNoFill},
                        {"B8", "=IF((MAX(F6:I6)*B5)>0,B7/(MAX(F6:I6)*B5),\"\")", false, kNoFill},
                        {"B9", "=IF(B5>0,F5/B5,\"\")", false, kNoFill},
                        {"D11", "Score", true, qhead},
                        {"E11", "Time", true, qhead},
                        {"F11", "A0", true, qhead},
                        {"J11", "", false, qhead},
                        {"D12", "=F12*F$6+G12*G$6+H12*H$6+I12*I$6", false, kNoFill},
                        {"E12", "1.2", false, kNoFill},
                        {"F12", "0", false, kNoFill},
                        {"G12", "1", false, kNoFill},
                        {"H12", "0", false, kNoFill},
                        {"E13", "1.3", false, kNoFill},
                        {"H13", "1", false, kNoFill},
                        // No answer: F, and no time.
                        {"E14", "", false, kNoFill},
                        {"F14", "1", false, kNoFill},
                        {"G14", "0", false, kNoFill},
                        {"F15", "1", false, kNoFill},
                        {"D15", "=F15*F$6+G15*G$6+H15*H$6+I15*I$6", false, kNoFill},
                    });
    EXPECT_EQ(q1.Format(QStringLiteral("B8")), QStringLiteral("0.0%"));
    EXPECT_EQ(q1.Format(QStringLiteral("B9")), QStringLiteral("0.0%"));
    for (const char* ref : {"A4", "A10", "E4", "E6"}) {
        EXPECT_TRUE(q1.IsRight(QString::fromUtf8(ref))) << ref;
    }
    const double qwidths[] = {24, 18, 18, 6, 6, 6, 6, 6, 6, 4};
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(q1.Width(c), qwidths[c]) << c;
    }
    ASSERT_EQ(q1.charts.size(), 1u);
    const SheetPieChart& pie = q1.charts.front();
    // The chart takes the option texts in row 4 and their totals in row 5. It starts at G, so
    // pupils who did not answer get no slice.
    EXPECT_EQ(CellName(pie.firstColumn, pie.firstRow), QStringLiteral("G4"));
    EXPECT_EQ(CellName(pie.lastColumn, pie.lastRow), QStringLiteral("I5"));
    EXPECT_EQ(pie.title, QStringLiteral("2 x 7"));
    EXPECT_EQ(pie.left, 660);
    EXPECT_EQ(pie.top, 0);
    EXPECT_EQ(pie.width, 300);
    EXPECT_EQ(pie.height, 300);
    EXPECT_EQ(pie.borderColour, 0xFFFFFFu);

    // The second question's mark is its third option.
    const CRecordingWorksheet& q2 = Book().Sheet(2);
    // Row 15 is the unnamed handset, whose only answer is the first option. It has a time here and
    // none on the first question's sheet.
    ExpectCells(q2, {{"B1", "Q2", true, 0x28624F},
                     {"F6", "0", false, 0xDDF1EA},
                     {"I6", "1", false, 0xDDF1EA},
                     {"I12", "1", false, kNoFill},
                     {"G15", "1", false, kNoFill},
                     {"E15", "1.5", false, kNoFill}});
    // The placeholder save does nothing yet; what was built was still complete and ordered.
    EXPECT_EQ(workbooksMade, 1);
}

TEST_F(SpreadsheetSheetsTest, AllSetsExportWritesTheNumbersInPlaceOfQuestionSheets) {
    QuizClass();
    AddQuiz();
    // This export adds no question sheets, so the summary has nothing to refer to and must carry
    // the computed numbers itself.
    ExportAllSetsToSpreadsheet(QStringLiteral("Register"), pupils);

    ASSERT_EQ(Book().SheetNames(), QStringList{"Times"});
    EXPECT_EQ(Book().ActiveIndex(), 0);
    const CRecordingWorksheet& summary = Book().Sheet(0);
    // The same quiz worked out by hand. The first question has 2 answers, 1 right of 4 pupils
    // (0.25) and 2 of 4 missing (0.5); the second has 3 answers, 2 right (0.5) and 1 missing
    // (0.25). Anna has both right, Ben one, Cara answered nothing and the handset's one answer was
    // wrong, which gives 2, 1, 0 and 0.
    ExpectCells(summary, {
                             {"A1", "Register", true, 0x614025},
                             {"E5", "2", false, kNoFill},
                             {"F5", "3", false, kNoFill},
                             {"E6", "1", false, kNoFill},
                             {"F6", "2", false, kNoFill},
                             {"E7", "0.25", false, kNoFill},
                             {"F7", "0.5", false, kNoFill},
                             {"E8", "0.5", false, kNoFill},
                             {"F8", "0.25", false, kNoFill},
                             // Each pupil's correct answers as the statistics counted them.
                             {"D11", "2", false, kNoFill},
                             {"D12", "1", false, kNoFill},
                             {"D13", "0", false, kNoFill},
                             {"D14", "0", false, kNoFill},
                         });
}

TEST_F(SpreadsheetSheetsTest, PollMarksNoChoiceAndAnOptionThatLooksLikeAFormulaStaysText) {
    // A poll goes through the same summary and question sheets as a quiz, but all its marks are 0.
    // The best mark times the pupils is then 0, so the guarded formula in B8 yields an empty text
    // instead of dividing by zero.
    NameClass({{"Anna", "", ""}, {"Ben", "", ""}});
    auto poll = std::make_unique<CPollSet>();
    FillBase(*poll, QStringLiteral("Fruit"), 1700000000);
    // The correct option -1 means that there is none.
    auto record = Question(QStringLiteral("Pick"), 2, -1, {{0, 0}, {1, 1}});
    // The option texts are replaced before the record is moved into the poll. One looks like a
    // formula and one like a number, and both must reach the sheet as text.
    record->m_options = QStringList{QStringLiteral("=1+1"), QStringLiteral("12")};
    poll->AppendRecord(std::move(record));
    CPollSet* added = poll.get();
    session.AddResultSet(std::move(poll));

    ExportSetToSpreadsheet(QStringLiteral("4b"), added);
    ASSERT_EQ(Book().SheetNames(), (QStringList{"Fruit", "Q1"}));
    const CRecordingWorksheet& summary = Book().Sheet(0);
    EXPECT_EQ(Book().ActiveIndex(), 0);
    // With a single question the margin moves up to F and the sum shrinks to the one-cell range
    // E6:E6, which is still a valid formula.
    ExpectCells(summary, {{"A1", "4b", true, 0x614025},
                          {"F1", "", false, 0x614025},
                          {"E3", "Q1", true, 0xD7B395},
                          {"F3", "", false, kGrey},
                          {"B4", "Fruit", true, kNoFill},
                          {"E4", "Pick", true, kNoFill},
                          {"B5", "2", false, kNoFill},
                          {"E5", "='Q1'!B6", false, kNoFill},
                          {"B6", "=SUM(E6:E6)", false, kNoFill},
                          {"E8", "='Q1'!B9", false, kNoFill},
                          {"D11", "='Q1'!D12", false, kNoFill},
                          // The chosen options' texts, taken as they stand.
                          {"E11", "=1+1", true, kNoFill},
                          {"E12", "12", true, kNoFill}});
    // A poll has no right answer: no choice earns a mark, not answering neither.
    ExpectCells(Book().Sheet(1), {{"A1", "Fruit", true, 0x28624F},
                                  {"I1", "", false, 0x28624F},
                                  {"F3", "A0", true, 0x9AD6C2},
                                  {"H3", "A2", true, 0x9AD6C2},
                                  {"G4", "=1+1", true, kNoFill},
                                  {"H4", "12", true, kNoFill},
                                  {"B5", "2", false, kNoFill},
                                  {"H5", "=SUM(H12:H262)", false, kNoFill},
                                  {"B6", "=SUM(G5:H5)", false, kNoFill},
                                  {"F6", "0", false, 0xDDF1EA},
                                  {"G6", "0", false, 0xDDF1EA},
                                  {"H6", "0", false, 0xDDF1EA},
                                  {"I6", "", false, kGrey},
                                  {"B8", "=IF((MAX(F6:H6)*B5)>0,B7/(MAX(F6:H6)*B5),\"\")", false, kNoFill},
                                  {"D12", "=F12*F$6+G12*G$6+H12*H$6", false, kNoFill},
                                  {"G12", "1", false, kNoFill},
                                  {"H13", "1", false, kNoFill},
                                  {"F13", "0", false, kNoFill}});
    ASSERT_EQ(Book().Sheet(1).charts.size(), 1u);
    const SheetPieChart& pie = Book().Sheet(1).charts.front();
    // Two options end at H, so the chart is one column narrower than for the quiz.
    EXPECT_EQ(CellName(pie.firstColumn, pie.firstRow) + ':' + CellName(pie.lastColumn, pie.lastRow),
              QStringLiteral("G4:H5"));
    EXPECT_EQ(pie.title, QStringLiteral("Pick"));
}

TEST_F(SpreadsheetSheetsTest, AQuestionWithoutACorrectOptionGivesNoMarkForNotAnswering) {
    // Ben is listed but answers neither question, so both sheets have a row whose only 1 stands
    // under A0.
    NameClass({{"Anna", "", ""}, {"Ben", "", ""}});
    auto quiz = std::make_unique<CQuestionSet>();
    FillBase(*quiz, QStringLiteral("Quiz"), 1700000000);
    // No correct option, and one pointing past the options (a gap in the page's answers).
    quiz->AppendRecord(Question(QStringLiteral("Open"), 3, -1, {{0, 1}}));
    // Index 4 does not exist among two options. It must be handled like no correct option and must
    // not add a column or give the mark to another choice.
    quiz->AppendRecord(Question(QStringLiteral("Gap"), 2, 4, {{0, 1}}));
    CQuestionSet* added = quiz.get();
    session.AddResultSet(std::move(quiz));
    ExportSetToSpreadsheet(QStringLiteral("4b"), added);
    ASSERT_EQ(Book().GetSheetCount(), 3);
    for (int q = 1; q <= 2; ++q) {
        const CRecordingWorksheet& sheet = Book().Sheet(q);
        const int options = q == 1 ? 3 : 2;
        for (int c = 5; c <= 5 + options; ++c) {
            EXPECT_EQ(sheet.Value(CellName(c, 5)), QStringLiteral("0")) << q << " " << c;
        }
        // Ben did not answer: his choice is F, which earns nothing.
        EXPECT_EQ(sheet.Value(QStringLiteral("F13")), QStringLiteral("1")) << q;
    }
}

TEST_F(SpreadsheetSheetsTest, QuestionSheetsKeepTheirNamesWhereTheSetHasOneOfThem) {
    // Has to come before the export, as the factory copies it into the new recording.
    renameDuplicates = true;
    NameClass({{"Anna", "", ""}});
    auto quiz = std::make_unique<CQuestionSet>();
    // The set's name differs from the second question sheet's name only in case. Spreadsheet
    // programs ignore case in sheet names, so the two count as the same.
    FillBase(*quiz, QStringLiteral("q2"), 1700000000);
    quiz->AppendRecord(Question(QStringLiteral("One"), 2, 0, {{0, 0}}));
    quiz->AppendRecord(Question(QStringLiteral("Two"), 2, 1, {{0, 0}}));
    CQuestionSet* added = quiz.get();
    session.AddResultSet(std::move(quiz));
    ExportSetToSpreadsheet(QStringLiteral("4b"), added);
    // The question sheets are named first, so the summary is the one made unique.
    ASSERT_EQ(Book().SheetNames(), (QStringList{"q2 (2)", "Q1", "Q2"}));
    // The formulas refer to the sheets by name. Had a question sheet been renamed, 'Q2'!B6 would
    // point at the wrong sheet or at none.
    ExpectCells(Book().Sheet(0),
                {{"F5", "='Q2'!B6", false, kNoFill}, {"D11", "='Q1'!D12+'Q2'!D12", false, kNoFill}});
}

TEST_F(SpreadsheetSheetsTest, WithoutListedPupilsTheRatiosAreEmpty) {
    // A quiz nobody answered: an answer would list its pupil.
    auto quiz = std::make_unique<CQuestionSet>();
    // Neither the handsets nor the pupils are set up here, and both questions get an empty answer
    // list, so the list of pupils stays empty.
    FillBase(*quiz, QStringLiteral("Times"), 1700000200);
    quiz->AppendRecord(Question(QStringLiteral("2 x 7"), 3, 0, {}));
    quiz->AppendRecord(Question(QStringLiteral("3 x 7"), 3, 2, {}));
    session.AddResultSet(std::move(quiz));
    ExportAllSetsToSpreadsheet(QStringLiteral("Empty"), pupils);
    ASSERT_EQ(Book().GetSheetCount(), 1);
    // Without question sheets the divisions by no pupils are left empty.
    ExpectCells(Book().Sheet(0), {{"B5", "0", false, kNoFill},
                                  {"E7", "", false, kNoFill},
                                  {"F7", "", false, kNoFill},
                                  {"E8", "", false, kNoFill},
                                  {"F8", "", false, kNoFill},
                                  {"A10", "Forename", true, 0xD7B395},
                                  {"A11", "", false, kNoFill}});

    // With question sheets the sheet's own share of pupils without an answer asks for pupils.
    ExportSetToSpreadsheet(QStringLiteral("Empty"), session.GetResultSetAt(0));
    // The second export has replaced the recording, so Book() now has the summary and two question
    // sheets.
    ASSERT_EQ(Book().GetSheetCount(), 3);
    // With no pupils B5 is 0, so both conditions fail and the formulas give an empty text instead
    // of dividing by 0. Row 12, where the first pupil would stand, has no value.
    ExpectCells(Book().Sheet(1), {{"B5", "0", false, kNoFill},
                                  {"B8", "=IF((MAX(F6:I6)*B5)>0,B7/(MAX(F6:I6)*B5),\"\")", false, kNoFill},
                                  {"B9", "=IF(B5>0,F5/B5,\"\")", false, kNoFill},
                                  {"A12", "", false, kNoFill}});
}

// Without questions there is no column to sum over. The score cell must stay empty, since a
// formula with no terms would not be valid.
TEST_F(SpreadsheetSheetsTest, AQuizWithoutQuestionsHasNoMarksToAddUp) {
    NameClass({{"Anna", "", ""}});
    auto quiz = std::make_unique<CQuestionSet>();
    FillBase(*quiz, QStringLiteral("Not yet asked"), 1700000200);
    CQuestionSet* added = quiz.get();
    session.AddResultSet(std::move(quiz));
    ExportSetToSpreadsheet(QStringLiteral("4b"), added);
    ASSERT_EQ(Book().SheetNames(), QStringList{"Not yet asked"});
    const CRecordingWorksheet& summary = Book().Sheet(0);
    // No question columns: the margin is E, and the pupil's score stays empty.
    ExpectCells(summary,
                {{"A11", "Anna", true, kNoFill}, {"D11", "", false, kNoFill}, {"E10", "", false, 0xD7B395}});
    // The margin follows directly on the score column when there are no question columns, so E has
    // the margin's width and F lies outside the sheet's coloured area.
    EXPECT_EQ(summary.Width(4), 4);
    EXPECT_EQ(summary.Fill(QStringLiteral("F10")), kNoFill);
}

// ===== the text-answer sheet

TEST_F(SpreadsheetSheetsTest, TextSetSheetListsEachPupilsTexts) {
    // Anna has two texts, Ben none and Cara one, so the widest row sets two text columns, E and F,
    // and moves the margin to G.
    NameClass({{"Anna", "Berg", ""}, {"Ben", "", "B2"}, {"Cara", "", ""}});
    auto texts = std::make_unique<CTextSet>();
    FillBase(*texts, QStringLiteral("Words"), 1700000300);
    texts->AddText(0, QStringLiteral("apple"));
    // A pupil may type something that starts like a formula. It must be stored as text so that it
    // is shown and not calculated.
    texts->AddText(0, QStringLiteral("=HYPERLINK(\"x\")"));
    // As a number this would lose its leading zeros, so it has to stay text.
    texts->AddText(2, QStringLiteral("007"));
    CTextSet* added = texts.get();
    session.AddResultSet(std::move(texts));

    ExportSetToSpreadsheet(QStringLiteral("4b"), added);
    ASSERT_EQ(Book().SheetNames(), QStringList{"Words"});
    EXPECT_EQ(Book().ActiveIndex(), 0);
    const CRecordingWorksheet& sheet = Book().Sheet(0);
    const std::uint32_t head = 0x9597D9;
    // Column D holds each pupil's number of texts as a plain number: 2, 0 and 1, which B6 adds up
    // to 3. Pupils start at row 10 here, as this sheet has one row fewer above them than the
    // summary, and the formulas reach to row 260.
    ExpectCells(sheet, {
                           {"A1", "4b", true, 0x232561},
                           {"G1", "", false, 0x232561},
                           {"A3", "", false, kGrey},
                           {"B3", "Totals", true, head},
                           {"G3", "", false, kGrey},
                           {"A4", "Title", true, kGrey},
                           {"B4", "Words", true, kNoFill},
                           {"C4", "", false, kGrey},
                           {"B5", "3", false, kNoFill},
                           {"A6", "Total", true, kGrey},
                           {"B6", "=SUM(D10:D260)", false, kNoFill},
                           {"A7", "% No answer", true, kGrey},
                           {"B7", "=COUNTIF(D10:D260,\"=0\")", false, kNoFill},
                           {"G8", "", false, kGrey},
                           {"A9", "Forename", true, head},
                           {"D9", "Total", true, head},
                           {"E9", "Text1", true, head},
                           {"F9", "Text2", true, head},
                           {"G9", "", false, head},
                           {"D10", "2", false, kNoFill},
                           {"E10", "apple", true, kNoFill},
                           {"F10", "=HYPERLINK(\"x\")", true, kNoFill},
                           {"C11", "B2", true, kNoFill},
                           {"D11", "0", false, kNoFill},
                           {"E11", "", false, kNoFill},
                           {"D12", "1", false, kNoFill},
                           {"E12", "007", true, kNoFill},
                       });
    EXPECT_EQ(sheet.Format(QStringLiteral("B7")), QString());
    for (const char* ref : {"A4", "A7"}) {
        EXPECT_TRUE(sheet.IsRight(QString::fromUtf8(ref))) << ref;
    }
    // Two text columns of 10 stand between the total column and the margin.
    const double widths[] = {24, 18, 18, 6, 10, 10, 4};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(sheet.Width(c), widths[c]) << c;
    }
}

TEST_F(SpreadsheetSheetsTest, TextSetWithoutTextsHasItsMarginInE) {
    // One pupil without any text still gets a row with the total 0.
    NameClass({{"Anna", "", ""}});
    auto texts = std::make_unique<CTextSet>();
    FillBase(*texts, QStringLiteral("Nothing yet"), 1700000300);
    CTextSet* added = texts.get();
    session.AddResultSet(std::move(texts));
    ExportSetToSpreadsheet(QStringLiteral("4b"), added);
    ASSERT_EQ(Book().GetSheetCount(), 1);
    const CRecordingWorksheet& sheet = Book().Sheet(0);
    // No text columns are made, so the margin follows the total column. The title bar must end in
    // E, and F must stay unfilled.
    EXPECT_EQ(sheet.Width(4), 4);
    EXPECT_EQ(sheet.Fill(QStringLiteral("E1")), 0x232561u);
    EXPECT_EQ(sheet.Fill(QStringLiteral("F1")), kNoFill);
    EXPECT_EQ(sheet.Value(QStringLiteral("D10")), QStringLiteral("0"));
}

// ===== the data sheet

TEST_F(SpreadsheetSheetsTest, DataSheetHoldsEveryDataSetOfTheSession) {
    NameClass({{"Anna", "", ""}, {"Ben", "", ""}});
    const char* names[] = {"Height", "Pet", "Code word"};
    // Kept so that one particular data set can be given answers and handed to the export after the
    // session has taken ownership of all three.
    CDataSet* first = nullptr;
    for (int i = 0; i < 3; ++i) {
        auto data =
            std::make_unique<CDataSet>(QString::fromUtf8(names[i]), false, CDataSet::Text, 0, QString());
        // Read before the move, as data is empty afterwards.
        if (i == 0)
            first = data.get();
        session.AddDataQuestion(std::move(data));
    }
    // The session holds nothing but these three data sets, in the order they were added, so index
    // 1 is the second one and the cast holds.
    auto* pet = static_cast<CDataSet*>(session.GetResultSetAt(1));
    first->SetAnswer(0, QStringLiteral("152"));
    pet->SetAnswer(0, QStringLiteral("=cat"));
    // Ben answers only the third question, which leaves gaps in both pupils' rows.
    static_cast<CDataSet*>(session.GetResultSetAt(2))->SetAnswer(1, QStringLiteral("007"));

    // Exporting one data set writes the sheet of them all.
    ExportSetToSpreadsheet(QStringLiteral("4b"), first);
    ASSERT_EQ(Book().SheetNames(), QStringList{"Collect Data"});
    const CRecordingWorksheet& sheet = Book().Sheet(0);
    const std::uint32_t head = 0xC7A1B2;
    // The counts are COUNTA formulas, which count every cell that holds something. Anna's row
    // gives 2 and Ben's gives 1, but only if unanswered cells like G8 have no value at all, since
    // an empty text stored there could be counted. Pupils start at row 8 and the column ranges
    // reach to row 258.
    ExpectCells(sheet, {
                           {"A1", "4b", true, 0x51313F},
                           {"H1", "", false, 0x51313F},
                           {"B3", "Totals", true, head},
                           {"C3", "", false, kGrey},
                           {"D3", "", false, kGrey},
                           {"E3", "Q1", true, head},
                           {"G3", "Q3", true, head},
                           {"H3", "", false, kGrey},
                           {"A4", "Title", true, kGrey},
                           {"B4", "Collect Data", true, kNoFill},
                           {"D4", "Question", true, kGrey},
                           {"E4", "Height", true, kNoFill},
                           {"G4", "Code word", true, kNoFill},
                           {"B5", "2", false, kNoFill},
                           {"D5", "Total", true, kGrey},
                           {"E5", "=COUNTA(E8:E258)", false, kNoFill},
                           {"G5", "=COUNTA(G8:G258)", false, kNoFill},
                           {"H5", "", false, kGrey},
                           {"A6", "", false, kGrey},
                           {"D7", "Marks", true, head},
                           {"E7", "Q1", true, head},
                           {"H7", "", false, head},
                           {"D8", "=COUNTA(E8:G8)", false, kNoFill},
                           {"E8", "152", true, kNoFill},
                           {"F8", "=cat", true, kNoFill},
                           {"G8", "", false, kNoFill},
                           {"D9", "=COUNTA(E9:G9)", false, kNoFill},
                           {"G9", "007", true, kNoFill},
                       });
    for (const char* ref : {"A4", "A6", "D4", "D6"}) {
        EXPECT_TRUE(sheet.IsRight(QString::fromUtf8(ref))) << ref;
    }
    // Three data sets take E to G, so the margin is H.
    EXPECT_EQ(sheet.Width(7), 4);
}

TEST_F(SpreadsheetSheetsTest, AllSetsExportKeepsTheSessionsOrderWithTheDataSheetLast) {
    NameClass({{"Anna", "", ""}});
    // This data set is added before all the others, so a data sheet written in plain session order
    // would come first.
    session.AddDataQuestion(
        std::make_unique<CDataSet>(QStringLiteral("Mood"), false, CDataSet::Text, 0, QString()));
    AddEverySetKind(session);
    ExportAllSetsToSpreadsheet(QStringLiteral("4b"), pupils);
    // The medal table has no sheet; the poll, link set and quiz only their summaries.
    EXPECT_EQ(Book().SheetNames(),
              (QStringList{"Favourite fruit", "Match the capitals",
                           QStringLiteral("Times tables \u00e4\u00df\u20ac"), "Words", "Collect Data"}));
    // The last sheet added is the data sheet, but the workbook has to open on the first.
    EXPECT_EQ(Book().ActiveIndex(), 0);
    // Both data sets, in the session's order, on the one data sheet.
    ExpectCells(Book().Sheet(4), {{"E4", "Mood", true, kNoFill}, {"F4", "Score out of ten", true, kNoFill}});
}

TEST_F(SpreadsheetSheetsTest, AnAllSetsExportWithoutASheetSavesNothingAndSaysSo) {
    NameClass({{"Anna", "", ""}});
    // A medal set is the session's only content, and it is a kind of set that gets no sheet.
    auto medals = std::make_unique<CMedalSet>();
    FillBase(*medals, QStringLiteral("Medals"), 1700000500);
    session.AddResultSet(std::move(medals));
    // A path is set beforehand so that the last check can look for a file in a definite place.
    chosenPath = Path(QStringLiteral("out.xlsx"));
    ExportAllSetsToSpreadsheet(QStringLiteral("4b"), pupils);
    EXPECT_EQ(Book().GetSheetCount(), 0);
    EXPECT_EQ(messages, QStringList{"Nothing to export"});
    // The message has to come instead of a dialog: the user is not asked for anything when there
    // is nothing to write.
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(Book().savedPaths.isEmpty());
    EXPECT_FALSE(QFile::exists(chosenPath));
}

TEST_F(SpreadsheetSheetsTest, ADataSetTheSessionDoesNotHoldSavesNothingAndSaysSo) {
    NameClass({{"Anna", "", ""}});
    // Lives on the stack and is never added to the session. The data sheet is built from the
    // session's data sets and not from the one passed in, so it finds nothing to write.
    CDataSet loose(QStringLiteral("Loose"), false, CDataSet::Text, 0, QString());
    ExportSetToSpreadsheet(QStringLiteral("4b"), &loose);
    // The workbook is made before it turns out that no sheet results, unlike for a set kind
    // without a spreadsheet form, where none is made.
    EXPECT_EQ(workbooksMade, 1);
    EXPECT_EQ(Book().GetSheetCount(), 0);
    EXPECT_EQ(messages, QStringList{"Nothing to export"});
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(SpreadsheetSheetsTest, ASetWithoutASpreadsheetFormDoesNothing) {
    auto medals = std::make_unique<CMedalSet>();
    FillBase(*medals, QStringLiteral("Medals"), 1700000500);
    CMedalSet* added = medals.get();
    session.AddResultSet(std::move(medals));
    // For a set kind without a sheet, and for null, the export returns before it asks for a
    // workbook. It also stays silent, whereas a data set that yields no sheet brings up a message.
    ExportSetToSpreadsheet(QStringLiteral("4b"), added);
    ExportSetToSpreadsheet(QStringLiteral("4b"), nullptr);
    EXPECT_EQ(workbooksMade, 0);
    EXPECT_TRUE(messages.isEmpty());
}

// ===== past the alphabet and past row 262

TEST_F(SpreadsheetSheetsTest, WideSheetsNameTheirColumnsPastZ) {
    // Each sheet kind is made wide enough to need two-letter columns, where a name built from a
    // single letter would go wrong in values, formulas, widths and the chart range alike.
    NameClass({{"Anna", "", ""}});
    // 30 texts: items E..AH, margin AI.
    auto texts = std::make_unique<CTextSet>();
    FillBase(*texts, QStringLiteral("Many"), 1700000300);
    // Column index 4 is E, so thirty texts take indexes 4 to 33 (AH) and the margin is 34 (AI).
    for (int i = 0; i < 30; ++i)
        texts->AddText(0, QStringLiteral("t%1").arg(i));
    texts->m_longest = 30;
    session.AddResultSet(std::move(texts));
    // 25 data sets: E..AC, margin AD.
    for (int i = 0; i < 25; ++i)
        session.AddDataQuestion(
            std::make_unique<CDataSet>(QStringLiteral("D%1").arg(i), false, CDataSet::Text, 0, QString()));
    // A quiz of 23 questions (E..AA, margin AB), the first with 21 options (F..AA, margin AB).
    auto quiz = std::make_unique<CQuestionSet>();
    FillBase(*quiz, QStringLiteral("Long quiz"), 1700000200);
    // Options start at index 6 (G), so the 21st is at 26 (AA). It is the correct one and also
    // pupil 0's choice, so the mark, the 1 and the last term of the score formula all fall in the
    // last column.
    quiz->AppendRecord(Question(QStringLiteral("Wide"), 21, 20, {{0, 20}}));
    // Adds 22 more, so the 23 questions take the summary's indexes 4 to 26, E to AA.
    for (int q = 1; q < 23; ++q)
        quiz->AppendRecord(Question(QStringLiteral("N%1").arg(q), 2, 0, {{0, 0}}));
    CQuestionSet* added = quiz.get();
    session.AddResultSet(std::move(quiz));

    ExportAllSetsToSpreadsheet(QStringLiteral("4b"), pupils);
    // The data sets were added before the quiz, yet their common sheet comes last.
    ASSERT_EQ(Book().SheetNames(), (QStringList{"Many", "Long quiz", "Collect Data"}));
    const CRecordingWorksheet& text = Book().Sheet(0);
    // Headings count from 1 and the texts above from 0, so Text30 stands over t29.
    EXPECT_EQ(text.Value(QStringLiteral("AH9")), QStringLiteral("Text30"));
    EXPECT_EQ(text.Value(QStringLiteral("AH10")), QStringLiteral("t29"));
    EXPECT_EQ(text.Width(33), 10);
    EXPECT_EQ(text.Width(34), 4);
    EXPECT_EQ(text.Fill(QStringLiteral("AI1")), 0x232561u);
    EXPECT_EQ(text.Fill(QStringLiteral("AJ1")), kNoFill);

    const CRecordingWorksheet& summary = Book().Sheet(1);
    EXPECT_EQ(summary.Value(QStringLiteral("B6")), QStringLiteral("=SUM(E6:AA6)"));
    EXPECT_EQ(summary.Value(QStringLiteral("B7")),
              QStringLiteral("=IF(COUNTIF(E7:AA7,\">=0\")>0,AVERAGE(E7:AA7),\"\")"));
    EXPECT_EQ(summary.Format(QStringLiteral("AA8")), QStringLiteral("0.0%"));
    EXPECT_EQ(summary.Width(27), 4);
    EXPECT_EQ(summary.Fill(QStringLiteral("AB10")), 0xD7B395u);

    const CRecordingWorksheet& data = Book().Sheet(2);
    // Twenty-five data sets take indexes 4 to 28, so the last is AC with the heading Q25 and the
    // margin is AD, index 29.
    EXPECT_EQ(data.Value(QStringLiteral("D8")), QStringLiteral("=COUNTA(E8:AC8)"));
    EXPECT_EQ(data.Value(QStringLiteral("AC5")), QStringLiteral("=COUNTA(AC8:AC258)"));
    EXPECT_EQ(data.Value(QStringLiteral("AC3")), QStringLiteral("Q25"));
    EXPECT_EQ(data.Width(29), 4);

    // The question sheet of 21 options: choices F..AA.
    ExportSetToSpreadsheet(QStringLiteral("4b"), added);
    // One summary and 23 question sheets. The recording was replaced, so the references taken
    // above must not be used from here on.
    ASSERT_EQ(Book().GetSheetCount(), 24);
    const CRecordingWorksheet& wide = Book().Sheet(1);
    EXPECT_EQ(wide.Value(QStringLiteral("AA3")), QStringLiteral("A21"));
    EXPECT_EQ(wide.Value(QStringLiteral("B6")), QStringLiteral("=SUM(G5:AA5)"));
    EXPECT_EQ(wide.Value(QStringLiteral("AA5")), QStringLiteral("=SUM(AA12:AA262)"));
    EXPECT_EQ(wide.Value(QStringLiteral("AA6")), QStringLiteral("1"));
    EXPECT_EQ(wide.Value(QStringLiteral("B8")),
              QStringLiteral("=IF((MAX(F6:AA6)*B5)>0,B7/(MAX(F6:AA6)*B5),\"\")"));
    // Checks the end of the long formula, where the column names pass from Z to AA.
    EXPECT_TRUE(wide.Value(QStringLiteral("D12")).endsWith(QLatin1String("+Z12*Z$6+AA12*AA$6")));
    EXPECT_EQ(wide.Width(26), 6);
    EXPECT_EQ(wide.Width(27), 4);
    ASSERT_EQ(wide.charts.size(), 1u);
    EXPECT_EQ(CellName(wide.charts[0].lastColumn, wide.charts[0].lastRow), QStringLiteral("AA5"));
    // The last question's column on the summary must refer to the last question sheet, so column
    // and sheet name have to count up together.
    EXPECT_EQ(Book().Sheet(0).Value(QStringLiteral("AA5")), QStringLiteral("='Q23'!B6"));
}

// A class larger than the fixed stretch of rows the formulas otherwise cover. Each range has to
// grow to the last pupil, or the totals would silently leave out everyone below it.
TEST_F(SpreadsheetSheetsTest, FormulasReachTheLastOfFiveHundredPupils) {
    NameManyPupils(500);
    ASSERT_EQ(pupils.GetListedCount(), 500);
    auto quiz = std::make_unique<CQuestionSet>();
    FillBase(*quiz, QStringLiteral("Big class"), 1700000200);
    // Only the very last pupil answers, here and in the two sets below, so a range or a loop that
    // ends too early is noticed.
    quiz->AppendRecord(Question(QStringLiteral("One"), 2, 0, {{499, 0}}));
    CQuestionSet* added = quiz.get();
    session.AddResultSet(std::move(quiz));
    auto texts = std::make_unique<CTextSet>();
    FillBase(*texts, QStringLiteral("Words"), 1700000300);
    texts->AddText(499, QStringLiteral("last"));
    session.AddResultSet(std::move(texts));
    auto data = std::make_unique<CDataSet>(QStringLiteral("Mood"), false, CDataSet::Text, 0, QString());
    data->SetAnswer(499, QStringLiteral("fine"));
    session.AddDataQuestion(std::move(data));

    ExportSetToSpreadsheet(QStringLiteral("4b"), added);
    ASSERT_EQ(Book().GetSheetCount(), 2);
    const CRecordingWorksheet& q1 = Book().Sheet(1);
    // The last pupil's row is 511.
    EXPECT_EQ(q1.Value(QStringLiteral("A511")), QStringLiteral("P499"));
    EXPECT_EQ(q1.Value(QStringLiteral("G511")), QStringLiteral("1"));
    // For small classes this range ends at row 262. Here the first pupil is in row 12, so pupil
    // 499 is in row 12 + 499 = 511 and the range has to end there.
    EXPECT_EQ(q1.Value(QStringLiteral("F5")), QStringLiteral("=SUM(F12:F511)"));
    EXPECT_EQ(q1.Value(QStringLiteral("G5")), QStringLiteral("=SUM(G12:G511)"));
    EXPECT_EQ(q1.Value(QStringLiteral("B7")), QStringLiteral("=SUM(D12:D511)"));
    // The summary's pupil rows stay one above those of the question sheets down to the end of the
    // list.
    EXPECT_EQ(Book().Sheet(0).Value(QStringLiteral("D510")), QStringLiteral("='Q1'!D511"));

    ExportAllSetsToSpreadsheet(QStringLiteral("4b"), pupils);
    ASSERT_EQ(Book().SheetNames(), (QStringList{"Big class", "Words", "Collect Data"}));
    const CRecordingWorksheet& text = Book().Sheet(1);
    EXPECT_EQ(text.Value(QStringLiteral("E509")), QStringLiteral("last"));
    // The text sheet's pupils start at row 10, so the last is in row 509, past the usual end at
    // 260.
    EXPECT_EQ(text.Value(QStringLiteral("B6")), QStringLiteral("=SUM(D10:D509)"));
    EXPECT_EQ(text.Value(QStringLiteral("B7")), QStringLiteral("=COUNTIF(D10:D509,\"=0\")"));
    const CRecordingWorksheet& dataSheet = Book().Sheet(2);
    EXPECT_EQ(dataSheet.Value(QStringLiteral("E507")), QStringLiteral("fine"));
    // The data sheet's pupils start at row 8, so the last is in row 507, past the usual end at
    // 258.
    EXPECT_EQ(dataSheet.Value(QStringLiteral("E5")), QStringLiteral("=COUNTA(E8:E507)"));
}

TEST_F(SpreadsheetSheetsTest, ColumnsADamagedSetWouldPutPastTheSheetsEndAreLeftOut) {
    NameClass({{"Anna", "", ""}});
    // A record may hold far more options than a sheet has columns, a text list far more texts.
    auto quiz = std::make_unique<CQuestionSet>();
    FillBase(*quiz, QStringLiteral("Damaged"), 1700000200);
    // Options start at column index 6, so the choice 16376 falls on index 16382 (XFC), the last
    // column left before the margin in XFD. The correct option 19999 falls far beyond it.
    quiz->AppendRecord(Question(QStringLiteral("Many"), 20000, 19999, {{0, 16376}}));
    CQuestionSet* added = quiz.get();
    session.AddResultSet(std::move(quiz));
    auto texts = std::make_unique<CTextSet>();
    FillBase(*texts, QStringLiteral("Chatty"), 1700000300);
    for (int i = 0; i < 17000; ++i)
        texts->AddText(0, QStringLiteral("t"));
    CTextSet* chatty = texts.get();
    session.AddResultSet(std::move(texts));

    // Finds the rightmost column that was touched in any way, or -1 for an untouched sheet. Widths
    // are looked at as well as cells, because setting a width past the end would also leave the
    // sheet's limits.
    const auto lastColumn = [](const CRecordingWorksheet& sheet) {
        int last = -1;
        // The key starts with the column, so its first part is the one to compare.
        for (const auto& [key, cell] : sheet.cells)
            last = std::max(last, key.first);
        for (const auto& [column, width] : sheet.widths)
            last = std::max(last, column);
        return last;
    };
    ExportSetToSpreadsheet(QStringLiteral("4b"), added);
    ASSERT_EQ(Book().GetSheetCount(), 2);
    const CRecordingWorksheet& question = Book().Sheet(1);
    // 16383 is the last column a sheet can have. The margin must still be there, so it is the
    // options that give way and not the margin.
    EXPECT_EQ(lastColumn(question), 16383);
    EXPECT_EQ(question.Width(16383), 4);
    EXPECT_EQ(question.Value(QStringLiteral("XFC3")), QStringLiteral("A16377"));
    EXPECT_EQ(question.Value(QStringLiteral("XFC12")), QStringLiteral("1"));
    // The correct option lies beyond the sheet: no choice shown earns a mark.
    EXPECT_EQ(question.Value(QStringLiteral("XFC6")), QStringLiteral("0"));

    ExportSetToSpreadsheet(QStringLiteral("4b"), chatty);
    ASSERT_EQ(Book().GetSheetCount(), 1);
    EXPECT_EQ(lastColumn(Book().Sheet(0)), 16383);
    EXPECT_EQ(Book().Sheet(0).Value(QStringLiteral("XFC10")), QStringLiteral("t"));
    // The total comes from the pupil's list and not from the columns written, so it still counts
    // the texts that found no place.
    EXPECT_EQ(Book().Sheet(0).Value(QStringLiteral("D10")), QStringLiteral("17000"));
}

// ===== the pupil-name block

TEST_F(SpreadsheetSheetsTest, PupilBlockNamesUnnamedHandsetsByNumber) {
    // The first pupil has only a code and the second only a forename. Either is enough to be
    // listed, and a missing forename must then stay empty and not turn into a number.
    NameClass({{"", "", "007"}, {"Ben", "", ""}});
    // Joins without name or code, so its number is the only thing left to show.
    JoinHandsets({12});
    pupils.RebuildListed();
    ASSERT_EQ(pupils.GetListedCount(), 3);
    // The block is written straight into a workbook of the test's own, without an export, so the
    // fixture's factory is not used.
    CRecordingWorkbook local;
    CWorksheet* sheet = AddWorksheet(local);
    ASSERT_NE(sheet, nullptr);
    // The row is zero-based: 4 puts the headings in row 5 and the first pupil in row 6. No fill is
    // expected from this call.
    WritePupilColumns(*sheet, &pupils, 4);
    ExpectCells(local.Sheet(0), {{"A5", "Forename", true, kNoFill},
                                 {"B5", "Surname", true, kNoFill},
                                 {"C5", "Code", true, kNoFill},
                                 {"A6", "", false, kNoFill},
                                 {"C6", "007", true, kNoFill},
                                 {"A7", "Ben", true, kNoFill},
                                 {"A8", "#12", true, kNoFill},
                                 {"B8", "", false, kNoFill}});
    // Zero-based again: index 7 is row 8, the third pupil, so nothing may be written below the
    // list.
    EXPECT_EQ(local.Sheet(0).LastValueRow(), 7);
}

} // namespace
