// Whole spreadsheet exports written by the program's workbook: the files other programs read
// (openpyxl), with formula results that LibreOffice, recalculating, agrees with; a large class
// and quiz included.

#include "ClassRecordTestSupport.h"
#include "results/RecordingWorkbook.h"
#include "results/XlsxReadBack.h"

#include "results/SpreadsheetExport.h"
#include "results/Workbook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cmath>
#include <iostream>
#include <utility>

using namespace xlsx_read_back;

namespace {

// The export owns its workbook; this one hands every call to the test's real workbook, which the
// test then saves itself.
class ForwardingWorkbook final : public CWorkbook {
public:
    explicit ForwardingWorkbook(CWorkbook* to) : m_to(to) {}
    CWorksheet* AddWorksheet() override { return m_to->AddWorksheet(); }
    void Activate(CWorksheet* sheet) override { m_to->Activate(sheet); }
    CWorksheet* GetActiveSheet() const override { return m_to->GetActiveSheet(); }
    int GetSheetCount() const override { return m_to->GetSheetCount(); }
    CWorksheet* GetSheet(int index) const override { return m_to->GetSheet(index); }
    bool Save(const QString& path, QString* reason) override { return m_to->Save(path, reason); }

private:
    CWorkbook* m_to;
};

class SpreadsheetFiles : public ClassRecordTest {
protected:
    void SetUp() override {
        ClassRecordTest::SetUp();

        for (const auto& [id, text] : kSpreadsheetTestTexts) {
            services.SetText(id, QString::fromUtf8(text));
        }
        SetSpreadsheetWorkbookFactory([this] {
            books.push_back(CreateXlsxWorkbook());
            return std::make_unique<ForwardingWorkbook>(books.back().get());
        });
    }
    void TearDown() override {
        SetSpreadsheetWorkbookFactory({});
        ClassRecordTest::TearDown();
    }

    // Saves the last export's workbook under the name.
    QString SaveLast(const QString& name) {
        const QString path = Path(name);
        if (books.empty()) {
            ADD_FAILURE() << "no workbook was made";
            return path;
        }
        QString reason;
        EXPECT_TRUE(books.back()->Save(path, &reason)) << reason.toStdString();
        return path;
    }

    // The last quiz of the session.
    CQuestionSet* FindQuiz() {
        for (int i = session.GetResultSetCount() - 1; i >= 0; --i) {
            if (auto* quiz = dynamic_cast<CQuestionSet*>(session.GetResultSetAt(i))) {
                return quiz;
            }
        }
        return nullptr;
    }

    QJsonObject ExportAllSetsAndRead(QString* file);

    std::vector<std::unique_ptr<CWorkbook>> books;
};

QJsonObject CellOf(const QJsonObject& read, const QString& address) {
    return read["cells"].toObject()[address].toObject();
}

TEST_F(SpreadsheetFiles, QuizPollAndAllSetsExportsGiveFilesWhoseStoredResultsLibreOfficeConfirms) {
    // First a quiz nobody answered, in a class without listed pupils: the formulas cover empty
    // rows, the ratios stay empty.
    auto unanswered = std::make_unique<CQuestionSet>();
    FillBase(*unanswered, QStringLiteral("Nobody"), 1700000000);
    unanswered->AppendRecord(Question(QStringLiteral("Open"), 3, 1, {}));
    unanswered->AppendRecord(Question(QStringLiteral("Closed"), 2, 0, {}));
    CQuestionSet* nobody = unanswered.get();
    session.AddResultSet(std::move(unanswered));
    ExportSetToSpreadsheet(QStringLiteral("Nobody"), nobody);
    ASSERT_EQ(pupils.GetListedCount(), 0);
    const QString emptyQuizFile = SaveLast("empty-quiz.xlsx");
    ExportAllSetsToSpreadsheet(QStringLiteral("Nobody"), pupils);
    const QString emptyAllFile = SaveLast("empty-all.xlsx");

    AddEverySetKind(session);
    CQuestionSet* quiz = FindQuiz();
    ASSERT_NE(quiz, nobody);
    CRecordSet* poll = session.GetResultSetAt(1);
    ASSERT_TRUE(poll->IsChoiceSet());
    NamePupils(pupils, session);
    pupils.RebuildListed();
    ExportSetToSpreadsheet(QStringLiteral("Class 4b"), poll);
    const QString pollFile = SaveLast("poll.xlsx");
    ExportSetToSpreadsheet(QStringLiteral("Class 4b"), quiz);
    const QString quizFile = SaveLast("quiz.xlsx");
    ExportAllSetsToSpreadsheet(QStringLiteral("Register"), pupils);
    const QString allFile = SaveLast("all.xlsx");
    ASSERT_EQ(books.size(), 5u);

    if (PythonWithOpenpyxl().isEmpty()) {
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    }
    QString error;
    const QJsonObject read = ReadXlsx(quizFile, &error);
    ASSERT_FALSE(read.isEmpty()) << error.toStdString();
    const QString name = QStringLiteral("Times tables \u00e4\u00df\u20ac");
    EXPECT_EQ(read["sheets"].toArray(), (QJsonArray{name, "Q1", "Q2", "Q3"}));
    EXPECT_EQ(read["active"].toString(), name);
    // Anna chose the right option of every question: a mark from each question sheet.
    const QJsonObject annaScore = CellOf(read, name + "!D11");
    EXPECT_EQ(annaScore["value"].toString(), "='Q1'!D12+'Q2'!D12+'Q3'!D12");
    EXPECT_EQ(annaScore["cached"].toDouble(), 3);
    // Question 1: four pupils, three answered, one right (Anna), Ben chose the right one too
    // (option 1 of question 1 is the right one).
    EXPECT_EQ(CellOf(read, "Q1!B5")["cached"].toDouble(), 4);
    EXPECT_EQ(CellOf(read, "Q1!B6")["cached"].toDouble(), 3);
    EXPECT_EQ(CellOf(read, "Q1!B7")["cached"].toDouble(), 2);
    EXPECT_DOUBLE_EQ(CellOf(read, "Q1!B8")["cached"].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(CellOf(read, "Q1!B9")["cached"].toDouble(), 0.25);
    // Without pupils the ratios are empty texts, not errors.
    const QJsonObject empty = ReadXlsx(emptyQuizFile, &error);
    ASSERT_FALSE(empty.isEmpty()) << error.toStdString();
    for (const char* cell : {"Q1!B8", "Q1!B9"}) {
        EXPECT_EQ(CellOf(empty, cell)["type"].toString(), "f") << cell;
        // openpyxl reads a stored empty text as no value.
        const QJsonValue cached = CellOf(empty, cell)["cached"];
        EXPECT_TRUE(cached.isNull() || cached == QJsonValue(""))
            << cell << " " << cached.toVariant().toString().toStdString();
    }
    EXPECT_EQ(CellOf(read, "Q1!B8")["format"].toString(), "0.0%");
    EXPECT_EQ(CellOf(read, "Q1!A1")["fill"].toString(), "FF4F6228");
    // Codes stay text; the chosen option's text is text.
    EXPECT_EQ(CellOf(read, name + "!C11")["type"].toString(), "s");
    EXPECT_EQ(CellOf(read, name + "!E11")["value"].toString(), "2 x 7 option 1");
    const QJsonArray files = read["files"].toArray();
    for (const char* chart : {"xl/charts/chart1.xml", "xl/charts/chart2.xml", "xl/charts/chart3.xml"}) {
        EXPECT_TRUE(files.contains(chart)) << chart;
    }
    EXPECT_TRUE(
        read["xml"].toObject()["xl/charts/chart1.xml"].toString().contains("<c:f>'Q1'!$G$4:$J$4</c:f>"));

    if (Soffice().isEmpty()) {
        GTEST_SKIP() << "LibreOffice is not installed";
    }
    const QString out = Path("recalculated");
    ASSERT_TRUE(QDir().mkpath(out));
    EXPECT_GT(ExpectLibreOfficeAgrees({emptyQuizFile, emptyAllFile, pollFile, quizFile, allFile}, out), 100);
}

// The exported workbook of every set kind: a quiz every pupil got right comes first, number and
// text questions stand beside the score out of ten, and Ben's forename has two lines. Read back
// by openpyxl; empty (the test skips) without it.
QJsonObject SpreadsheetFiles::ExportAllSetsAndRead(QString* file) {
    // A quiz every pupil got right comes first: the pupils' counters hold its 2 when the poll is
    // written.
    auto warmUp = std::make_unique<CQuestionSet>();
    FillBase(*warmUp, QStringLiteral("Warm-up"), 1699999000);
    for (int q = 0; q < 2; ++q)
        warmUp->AppendRecord(
            Question(QStringLiteral("Easy %1").arg(q + 1), 2, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    session.AddResultSet(std::move(warmUp));
    AddEverySetKind(session);
    // A number question and a text question beside the score out of ten.
    auto heights = std::make_unique<CDataSet>();
    FillBase(*heights, QStringLiteral("Height"), 1700000600);
    heights->m_kind = CDataSet::Number;
    heights->Answers().insert(0, QStringLiteral("1.5"));
    heights->Answers().insert(1, QStringLiteral("-2"));
    heights->Answers().insert(2, QStringLiteral("tall"));
    session.AddDataQuestion(std::move(heights));
    auto pets = std::make_unique<CDataSet>();
    FillBase(*pets, QStringLiteral("Pet"), 1700000700);
    pets->m_kind = CDataSet::Text;
    pets->Answers().insert(0, QStringLiteral("12"));
    session.AddDataQuestion(std::move(pets));
    NamePupils(pupils, session);
    // A forename of two lines raises its row.
    pupils.GetStudent(1)->m_forename = QStringLiteral("Ben\nJo");
    pupils.RebuildListed();
    EXPECT_EQ(pupils.GetListedCount(), 4);
    ExportAllSetsToSpreadsheet(QStringLiteral("Register"), pupils);
    *file = SaveLast("all-sets.xlsx");

    if (PythonWithOpenpyxl().isEmpty())
        return {};
    QString error;
    const QJsonObject read = ReadXlsx(*file, &error);
    EXPECT_FALSE(read.isEmpty()) << error.toStdString();
    return read;
}

TEST_F(SpreadsheetFiles, EachSheetOfTheAllSetsWorkbookCountsItsOwnSet) {
    QString allFile;
    const QJsonObject read = ExportAllSetsAndRead(&allFile);
    if (read.isEmpty()) {
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    }
    const QJsonValue none;
    const QString quiz = QStringLiteral("Times tables \u00e4\u00df\u20ac");
    // Counted by hand from the answers of AddEverySetKind, pupils Anna, Ben, Cara and D4. A
    // question's column: pupils who answered, right answers, share right (none without a right
    // option, as on a question sheet) and share without an answer.
    const struct {
        QString sheet;
        const char* column;
        QJsonValue answered, right, shareRight, shareNone;
    } questions[] = {
        {"Favourite fruit", "E", 3, 0, none, 0.25},   // Anna, Ben and D4 chose a fruit
        {"Favourite fruit", "F", 1, 0, none, 0.75},   // Anna alone a colour
        {"Match the capitals", "E", 2, 1, 0.25, 0.5}, // Anna linked Paris right, Ben wrong
        {quiz, "E", 3, 2, 0.5, 0.25},
        {quiz, "F", 3, 1, 0.25, 0.25},
        {"Warm-up", "E", 4, 4, 1, 0},
    };
    for (const auto& q : questions) {
        const QJsonValue expected[] = {q.answered, q.right, q.shareRight, q.shareNone};
        for (int row = 5; row <= 8; ++row) {
            const QString address = q.sheet + '!' + q.column + QString::number(row);
            EXPECT_EQ(CellOf(read, address)["value"], expected[row - 5]) << address.toStdString();
        }
    }
    // Each pupil's right answers in the set: none in a poll, whatever the quiz before it left.
    const struct {
        QString sheet;
        int marks[4];
    } pupilMarks[] = {
        {"Favourite fruit", {0, 0, 0, 0}},
        {"Match the capitals", {1, 0, 0, 0}},
        {quiz, {3, 1, 0, 0}},
        {"Warm-up", {2, 2, 2, 2}},
    };
    for (const auto& m : pupilMarks) {
        for (int p = 0; p < 4; ++p) {
            const QString address = m.sheet + "!D" + QString::number(11 + p);
            EXPECT_EQ(CellOf(read, address)["value"], m.marks[p]) << address.toStdString();
        }
    }
}

TEST_F(SpreadsheetFiles, DataAnswersOfNumberAndScoreQuestionsAreNumbers) {
    QString allFile;
    const QJsonObject read = ExportAllSetsAndRead(&allFile);
    if (read.isEmpty()) {
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    }
    // Numbers and scores are numbers; what else was typed stays text, a text question's too.
    const struct {
        const char* cell;
        QJsonValue value;
        const char* type;
    } data[] = {{"E8", 7, "n"},  {"E11", 10, "n"},     {"F8", 1.5, "n"},
                {"F9", -2, "n"}, {"F10", "tall", "s"}, {"G8", "12", "s"}};
    for (const auto& d : data) {
        const QJsonObject cell = CellOf(read, QStringLiteral("Collect Data!") + d.cell);
        EXPECT_EQ(cell["value"], d.value) << d.cell;
        EXPECT_EQ(cell["type"].toString(), d.type) << d.cell;
    }
}

TEST_F(SpreadsheetFiles, ANameOfTwoLinesRaisesItsRow) {
    QString allFile;
    const QJsonObject read = ExportAllSetsAndRead(&allFile);
    if (read.isEmpty()) {
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    }
    // Ben's row shows both lines of his name: it is two lines high and the name wraps there;
    // Anna's row above keeps the default height.
    const QJsonObject rowHeights = read["heights"].toObject();
    for (const auto& [sheet, row] : {std::pair{"Favourite fruit", 12}, std::pair{"Collect Data", 9}}) {
        const QString name = QString::fromUtf8(sheet);
        EXPECT_EQ(rowHeights[name + '!' + QString::number(row)].toDouble(), 30) << sheet;
        EXPECT_TRUE(CellOf(read, name + "!A" + QString::number(row))["wrap"].toBool()) << sheet;
        EXPECT_FALSE(rowHeights.contains(name + '!' + QString::number(row - 1))) << sheet;
        EXPECT_FALSE(CellOf(read, name + "!A" + QString::number(row - 1))["wrap"].toBool()) << sheet;
    }

    if (Soffice().isEmpty()) {
        GTEST_SKIP() << "LibreOffice is not installed";
    }
    const QString out = Path("recalculated");
    ASSERT_TRUE(QDir().mkpath(out));
    EXPECT_GT(ExpectLibreOfficeAgrees({allFile}, out), 10);
    // LibreOffice keeps the row as high as the name's two lines.
    QString error;
    const QJsonObject resaved = ReadXlsx(out + "/all-sets.xlsx", &error);
    EXPECT_GE(resaved["heights"].toObject()["Favourite fruit!12"].toDouble(), 29);
}

TEST_F(SpreadsheetFiles, AQuizOfThirtyQuestionsForFiveHundredPupilsIsWrittenWhole) {
    constexpr int kPupils = 500;
    constexpr int kQuestions = 30;
    constexpr int kOptions = 4;
    for (int i = 0; i < kPupils; ++i) {
        pupils.GetStudent(i)->m_forename = QStringLiteral("P%1").arg(i);
    }
    pupils.RebuildListed();
    ASSERT_EQ(pupils.GetListedCount(), kPupils);
    auto quiz = std::make_unique<CQuestionSet>();
    FillBase(*quiz, QStringLiteral("Big quiz"), 1700000000);
    for (int q = 0; q < kQuestions; ++q) {
        auto record = Question(QStringLiteral("Question %1").arg(q + 1), kOptions, q % kOptions, {});
        record->m_handsetCount = kPupils;
        // Every pupil answers except every seventh; pupil p chooses option p mod 4.
        for (int p = 0; p < kPupils; ++p) {
            CRecordEntry& entry = record->GetEntry(p);
            entry.m_answerIndex = p % 7 == 6 ? -1 : p % kOptions;
            entry.m_answerText = record->m_options.value(entry.m_answerIndex);
            entry.m_responseTime = entry.m_answerIndex < 0 ? CRecordEntry::kNoTime : uint32_t(1000 + p);
        }
        quiz->AppendRecord(std::move(record));
    }
    CQuestionSet* added = quiz.get();
    session.AddResultSet(std::move(quiz));

    QElapsedTimer timer;
    timer.start();
    ExportSetToSpreadsheet(QStringLiteral("Year 7"), added);
    const QString file = SaveLast("big.xlsx");
    std::cout << "[ workbook ] 30 questions x 500 pupils built and saved in " << timer.elapsed() << " ms\n";
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books.back()->GetSheetCount(), 1 + kQuestions);

    if (PythonWithOpenpyxl().isEmpty()) {
        GTEST_SKIP() << "python3 with openpyxl is not installed";
    }
    // The last pupil is in row 510 of the summary and row 511 of the question sheets.
    QList<QPair<QString, QString>> wanted{{"Big quiz", "B5"},
                                          {"Big quiz", "B6"},
                                          {"Big quiz", "D510"},
                                          {"Big quiz", "D11"},
                                          {"Big quiz", "A510"}};
    for (int q = 1; q <= kQuestions; ++q) {
        const QString sheet = QStringLiteral("Q%1").arg(q);
        for (const char* cell : {"B5", "B6", "B7", "F5", "G5", "J5", "D511", "F511"}) {
            wanted.append({sheet, QString::fromUtf8(cell)});
        }
    }
    QString error;
    const QJsonObject read = ReadXlsx(file, &error, wanted);
    ASSERT_FALSE(read.isEmpty()) << error.toStdString();
    ASSERT_EQ(read["sheets"].toArray().size(), 1 + kQuestions);
    EXPECT_EQ(read["rows"].toObject()["Big quiz"].toInt(), 10 + kPupils);
    EXPECT_EQ(CellOf(read, "Big quiz!A510")["value"].toString(), "P499");
    EXPECT_EQ(CellOf(read, "Big quiz!B5")["cached"].toDouble(), kPupils);
    // Pupils who answered: all but every seventh (p mod 7 == 6): 71 of 500 did not.
    const int unanswered = kPupils / 7;
    double totalMarks = 0;
    for (int q = 1; q <= kQuestions; ++q) {
        const QString sheet = QStringLiteral("Q%1!").arg(q);
        const int correct = (q - 1) % kOptions;
        EXPECT_EQ(CellOf(read, sheet + "F5")["value"].toString(), "=SUM(F12:F511)") << q;
        EXPECT_EQ(CellOf(read, sheet + "F5")["cached"].toDouble(), unanswered) << q;
        EXPECT_EQ(CellOf(read, sheet + "B6")["cached"].toDouble(), kPupils - unanswered) << q;
        // The last pupil (499: 499 mod 7 = 2, chooses 499 mod 4 = 3) is counted.
        EXPECT_EQ(CellOf(read, sheet + "J5")["cached"].toDouble() > 0, true) << q;
        EXPECT_EQ(CellOf(read, sheet + "D511")["cached"].toDouble(), correct == 3 ? 1 : 0) << q;
        EXPECT_EQ(CellOf(read, sheet + "B7")["value"].toString(), "=SUM(D12:D511)") << q;
        totalMarks += CellOf(read, sheet + "B7")["cached"].toDouble();
    }
    EXPECT_EQ(CellOf(read, "Big quiz!B6")["cached"].toDouble(), totalMarks);
    EXPECT_EQ(CellOf(read, "Big quiz!D510")["cached"].toDouble(),
              30 / kOptions + (30 % kOptions > 3 ? 1 : 0));

    if (Soffice().isEmpty()) {
        GTEST_SKIP() << "LibreOffice is not installed";
    }
    const QString out = Path("recalculated");
    ASSERT_TRUE(QDir().mkpath(out));
    // Every formula of every sheet.
    EXPECT_GT(ExpectLibreOfficeAgrees({file}, out), 15000);
}

} // namespace
