// The class register's three small dialogs, each run as the register runs it and driven by mouse
// clicks and typed keys: Collect Data (its refusals, the values it offers again, moving questions
// and the sets it leaves in the session), the pupil-list import (the header guess, quotes, columns,
// the closing message on what was filled and what was not) and the one-line text editor.

#include "handsets/ProgramSession.h"
#include "platform/framework/ListCtrl.h"
#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/DataSet.h"
#include "results/Student.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/SessionServices.h"
#include "support/WaitForEvent.h"
#include "ui/results/DataDlg.h"
#include "ui/results/EditDlg.h"
#include "ui/results/RegImportDlg.h"

#include <QWindow>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

// One box as the handler received it; type carries the MB_ flags, which the tests mask to find the
// icon.
struct Message {
    QString text;
    UINT type = 0;
};

// Message boxes answer at once and are kept for the test to read.
class MessageRecorder {
public:
    // The handler captures this, so a recorder must live at least as long as a dialog that may
    // show a box. Answering IDOK inside the handler means no box waits for a click, and the dialog
    // code carries on straight after the refusal or report.
    MessageRecorder() {
        SetMessageBoxHandler([this](const QString& text, UINT type) {
            messages.push_back({text, type});
            return IDOK;
        });
    }
    // Puts in an empty handler, so that a later message box cannot call into the destroyed
    // recorder.
    ~MessageRecorder() { SetMessageBoxHandler({}); }
    std::vector<Message> messages;
};

// The ASSERT leaves only this helper, not the test that called it. The point near the left edge,
// at half height, falls on the mark of a check box or radio button; the middle of a wide one could
// lie beyond its label, where a click does nothing.
void Click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(6, widget->height() / 2));
}

// Replaces the whole text of a line edit as the teacher does: select all, then type.
void TypeInto(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // The deletion is a step of its own because keyClicks sends nothing for an empty text. Without
    // it, typing "" over "Colour" would leave "Colour" standing.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Runs a dialog modally; `drive` acts on it once it is the modal window. Answers DoModal's value.
int RunModal(CDialog& dlg, const std::function<void(QWidget*)>& drive) {
    // Shows that the callback really ran. A DoModal that returned without running its event loop
    // would otherwise skip the checks inside drive unnoticed.
    bool driven = false;
    // The timer is set before DoModal blocks and fires from the dialog's own event loop. The
    // lambda refers to locals of this function, which stay alive while DoModal runs.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        EXPECT_EQ(modal, &dlg);
        driven = true;
        // If another window is modal, the dialog is ended with IDCANCEL; otherwise DoModal would
        // wait for ever and hang the test run.
        if (modal == &dlg)
            drive(modal);
        else
            dlg.EndDialog(IDCANCEL);
    });
    const int result = dlg.DoModal();
    EXPECT_TRUE(driven);
    return result;
}

// ===== Collect Data

class CollectData : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the sets go while the services, clock
    // and recorder still exist.
    void TearDown() override { session.RemoveAllResultSets(); }

    // Shows the dialog without DoModal, so OnInitDialog is called by hand and the test keeps
    // control between clicks. The wait for an exposed window matters because clicks and row
    // rectangles depend on a window that is laid out and on screen.
    std::unique_ptr<CDataDlg> Open() {
        auto dlg = std::make_unique<CDataDlg>(session);
        dlg->OnInitDialog();
        dlg->show();
        EXPECT_TRUE(PumpUntil(
            [&] { return dlg->window()->windowHandle() && dlg->window()->windowHandle()->isExposed(); }));
        return dlg;
    }
    static QLineEdit* Edit(CDataDlg& dlg, int id) { return dlg.GetDlgItem<QLineEdit>(id); }
    // The kind serves as the index into kKindButtons, so that array has to follow the order of the
    // CDataSet kinds.
    static void ChooseKind(CDataDlg& dlg, int kind) { Click(dlg.GetDlgItem(CDataDlg::kKindButtons[kind])); }
    // Types a question and presses the add button; answers whether a row was added.
    static bool Add(CDataDlg& dlg, const QString& name) {
        // The row count before and after tells acceptance from refusal. The name is typed afresh
        // on each call, while the kind, the maximum and the list words stay as the test last set
        // them.
        const int rows = dlg.GetList()->GetItemCount();
        TypeInto(Edit(dlg, CDataDlg::IDC_NAME), name);
        Click(dlg.GetImageButton(CDataDlg::IDC_ADD));
        return dlg.GetList()->GetItemCount() == rows + 1;
    }
    // The row's rectangle is used in viewport coordinates, so the click goes to the viewport and
    // not to the list widget around it. The row must be visible for the click to reach it.
    static void ClickRow(CDataDlg& dlg, int row) {
        CRect rect;
        ASSERT_TRUE(dlg.GetList()->GetItemRect(row, &rect, LVIR_BOUNDS));
        QTest::mouseClick(dlg.GetList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left + 8, (rect.top + rect.bottom) / 2));
    }
    // Names in the session's own order, which lets a test compare the stored order with the rows
    // on screen.
    QStringList SavedNames() const {
        QStringList names;
        for (int i = 0; i < session.GetSavedResultSetCount(); ++i)
            names << session.GetSavedResultSet(i)->GetName();
        return names;
    }
    // Joins the number in column 0 and the name in column 1, as in "1 Tree". Column 2 holds the
    // description of the answer and is checked separately.
    static QStringList RowNames(CDataDlg& dlg) {
        QStringList names;
        for (int row = 0; row < dlg.GetList()->GetItemCount(); ++row)
            names << dlg.GetList()->GetItemText(row, 0) + ' ' + dlg.GetList()->GetItemText(row, 1);
        return names;
    }

    // The texts by id that the tests expect to meet again in titles, rows and refusals. Members
    // are destroyed in reverse order, so the recorder goes first and the session goes before the
    // clock and these services.
    SessionServices services{{1741, "Collect Data"}, {1617, "Question"}, {1619, "Answer"}, {102, "Done"},
                             {1130, "Private"},      {1702, "Text"},     {1636, "Number"}, {161, "Score"},
                             {322, "Date"},          {1623, "Yes"},      {1624, "No"},     {121, "True"},
                             {122, "False"},         {1635, "List"}};
    FakeClock clock;
    ProgramSession session;
    MessageRecorder boxes;
};

TEST_F(CollectData, ScoreMaximumMustLieBetweenOneAnd999) {
    auto dlg = Open();
    ChooseKind(*dlg, CDataSet::Score);
    EXPECT_TRUE(Edit(*dlg, CDataDlg::IDC_MAXIMUM)->isEnabled());
    EXPECT_FALSE(Edit(*dlg, CDataDlg::IDC_LIST_TEXT)->isEnabled());
    // The refused values come first, so the later checks also show that a refusal leaves nothing
    // behind in the list or the session.
    const struct {
        const char* maximum;
        bool accepted;
    } cases[] = {{"1000", false}, {"0", false}, {"-5", false}, {"999", true}, {"1", true}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        boxes.messages.clear();
        TypeInto(Edit(*dlg, CDataDlg::IDC_MAXIMUM), QString::fromLatin1(c.maximum));
        // The number in the name rises after a refusal too, giving "Test 1" to "Test 5". No name
        // is tried twice, so the maximum alone can be the reason for a refusal.
        EXPECT_EQ(Add(*dlg, QStringLiteral("Test %1").arg(++n)), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(boxes.messages.empty());
            const CDataSet* set = session.GetSavedResultSet(session.GetSavedResultSetCount() - 1);
            ASSERT_NE(set, nullptr);
            EXPECT_EQ(set->GetMaximum(), QString::fromLatin1(c.maximum).toInt());
            // There is one option more than the maximum: 999 gives 1000 options, and the last, at
            // index 999, reads "999". For 1 there are two options.
            EXPECT_EQ(set->GetOptionCount(), set->GetMaximum() + 1);
            EXPECT_EQ(set->GetOption(set->GetOptionCount() - 1), QString::fromLatin1(c.maximum));
        } else {
            ASSERT_EQ(boxes.messages.size(), 1u);
            EXPECT_EQ(boxes.messages[0].text, "Score");
            EXPECT_EQ(boxes.messages[0].type & MB_ICONERROR, MB_ICONERROR);
        }
    }
    EXPECT_EQ(session.GetSavedResultSetCount(), 2);
    // Row 0 belongs to 999, the fourth value tried, because the three refused before it added no
    // row.
    EXPECT_EQ(dlg->GetList()->GetItemText(0, 2), "Score (999)");
}

TEST_F(CollectData, ListNeedsTwoWordsAndNamesMustBeNewAmongAllSets) {
    // A poll set takes part in the check for used names but is not among the saved result sets, so
    // "Lunch" is refused below and is still absent from SavedNames at the end.
    session.AddResultSet(std::make_unique<CPollSet>(QStringLiteral("Lunch")));
    auto dlg = Open();
    ChooseKind(*dlg, CDataSet::FromList);
    EXPECT_TRUE(Edit(*dlg, CDataDlg::IDC_LIST_TEXT)->isEnabled());
    EXPECT_FALSE(Edit(*dlg, CDataDlg::IDC_MAXIMUM)->isEnabled());

    // A single word is no choice. The name is new and valid here, so the refusal can only come
    // from the list, and the message carries the text of the list kind.
    TypeInto(Edit(*dlg, CDataDlg::IDC_LIST_TEXT), QStringLiteral("red"));
    EXPECT_FALSE(Add(*dlg, QStringLiteral("Colour")));
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, "List");

    TypeInto(Edit(*dlg, CDataDlg::IDC_LIST_TEXT), QStringLiteral("red green"));
    // The same name is accepted at the second try, so the refused attempt has not reserved it.
    EXPECT_TRUE(Add(*dlg, QStringLiteral("Colour")));
    EXPECT_EQ(dlg->GetList()->GetItemText(0, 2), "red/green");
    // The name field is selected for the next question.
    EXPECT_EQ(Edit(*dlg, CDataDlg::IDC_NAME)->selectedText(), "Colour");

    // The name of a poll set, of a data set just made, an empty name and blanks are all refused.
    for (const char* name : {"Lunch", "Colour", "", "   "}) {
        SCOPED_TRACE(name);
        boxes.messages.clear();
        // The list still holds "red green", which was accepted above, so only the name can cause
        // these refusals.
        EXPECT_FALSE(Add(*dlg, QString::fromLatin1(name)));
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(boxes.messages[0].text, "Question");
        EXPECT_EQ(boxes.messages[0].type & MB_ICONERROR, MB_ICONERROR);
    }
    // Names are told apart by letter case.
    EXPECT_TRUE(Add(*dlg, QStringLiteral("lunch")));
    EXPECT_EQ(SavedNames(), (QStringList{"Colour", "lunch"}));
    EXPECT_TRUE(dlg->IsChanged());
}

TEST_F(CollectData, TheNextOpeningOffersTheValuesUsedLast) {
    {
        // The inner scope destroys this dialog before the next one opens, so the values offered
        // again cannot come from the old window.
        CDataDlg dlg(session);
        const int result = RunModal(dlg, [&](QWidget*) {
            // The maximum can be edited only while Score is chosen, and the words only while the
            // list kind is. Visiting both in turn leaves a value in each, although the question
            // made here uses the words alone.
            ChooseKind(dlg, CDataSet::Score);
            TypeInto(Edit(dlg, CDataDlg::IDC_MAXIMUM), QStringLiteral("25"));
            ChooseKind(dlg, CDataSet::FromList);
            TypeInto(Edit(dlg, CDataDlg::IDC_LIST_TEXT), QStringLiteral("oak ash elm"));
            // Clicks only when the box is clear; a click without looking would untick a box that
            // the dialog opened ticked.
            if (dlg.IsDlgButtonChecked(CDataDlg::IDC_CONFIDENTIAL) == 0)
                Click(dlg.GetDlgItem(CDataDlg::IDC_CONFIDENTIAL));
            EXPECT_TRUE(Add(dlg, QStringLiteral("Tree")));
            Click(dlg.GetDlgItem(IDOK));
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(dlg.IsChanged());
        EXPECT_EQ(dlg.GetDlgItemText(IDOK), "Done");
        EXPECT_EQ(dlg.windowTitle(), "Collect Data");
    }
    const CDataSet* tree = session.GetSavedResultSet(0);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->IsConfidential());
    EXPECT_EQ(tree->GetKind(), CDataSet::FromList);

    auto again = Open();
    EXPECT_EQ(again->IsDlgButtonChecked(CDataDlg::IDC_KIND_LIST), 1);
    // Indices 0 to 5 are the kinds other than the list, and none of them may be chosen beside it.
    // The index is added to the failure text.
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(again->IsDlgButtonChecked(CDataDlg::kKindButtons[kind]), 0) << kind;
    // The maximum of 25 comes back though no question was made with it, so the fields are
    // remembered apart from the sets.
    EXPECT_EQ(again->GetDlgItemText(CDataDlg::IDC_MAXIMUM), "25");
    EXPECT_EQ(again->GetDlgItemText(CDataDlg::IDC_LIST_TEXT), "oak ash elm");
    EXPECT_EQ(again->IsDlgButtonChecked(CDataDlg::IDC_CONFIDENTIAL), 1);
    // Listing the questions already in the session does not count as a change.
    EXPECT_FALSE(again->IsChanged());
    // The session's questions are listed; nothing is selected, so only add is enabled.
    EXPECT_EQ(RowNames(*again), (QStringList{"1 Tree"}));
    EXPECT_FALSE(again->GetImageButton(CDataDlg::IDC_DELETE)->isEnabled());

    // Unticking is remembered as well.
    Click(again->GetDlgItem(CDataDlg::IDC_CONFIDENTIAL));
    ChooseKind(*again, CDataSet::YesNo);
    // The dialog is destroyed without OK, and the next one still offers the new choices, so
    // remembering them does not depend on how the dialog is closed.
    again.reset();
    auto third = Open();
    EXPECT_EQ(third->IsDlgButtonChecked(CDataDlg::IDC_CONFIDENTIAL), 0);
    EXPECT_EQ(third->IsDlgButtonChecked(CDataDlg::IDC_KIND_YES_NO), 1);
    EXPECT_FALSE(Edit(*third, CDataDlg::IDC_LIST_TEXT)->isEnabled());
}

TEST_F(CollectData, QuestionsMoveUpAndDownAndAreDeleted) {
    auto dlg = Open();
    ChooseKind(*dlg, CDataSet::Text);
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(Add(*dlg, QString::fromLatin1(name)));
    QPushButton* up = dlg->GetImageButton(CDataDlg::IDC_MOVE_UP);
    QPushButton* down = dlg->GetImageButton(CDataDlg::IDC_MOVE_DOWN);
    QPushButton* remove = dlg->GetImageButton(CDataDlg::IDC_DELETE);
    // Adding rows selects none of them, so there is nothing to move yet.
    EXPECT_FALSE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());

    ClickRow(*dlg, 0);
    EXPECT_EQ(dlg->GetSelected(), 0);
    EXPECT_FALSE(up->isEnabled()); // the first cannot go up
    EXPECT_TRUE(down->isEnabled());
    // A goes from row 0 to row 1: A B C becomes B A C. The selection goes with the question and
    // not with the row, so a second click moves A again, while the numbers in column 0 are given
    // out anew.
    Click(down);
    EXPECT_EQ(SavedNames(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(RowNames(*dlg), (QStringList{"1 B", "2 A", "3 C"}));
    EXPECT_EQ(dlg->GetSelected(), 1);
    // The list's own selection has to agree with the index the dialog reports, or the buttons
    // would act on a row other than the highlighted one.
    EXPECT_EQ(dlg->GetList()->GetNextItem(-1, LVNI_SELECTED), 1);
    Click(down);
    EXPECT_EQ(SavedNames(), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(dlg->GetSelected(), 2);
    EXPECT_FALSE(down->isEnabled()); // the last cannot go down
    // A click on a disabled button has no effect, so the order stays B C A.
    Click(down);
    EXPECT_EQ(SavedNames(), (QStringList{"B", "C", "A"}));
    // Two steps up take A from row 2 to row 0, by way of B A C, and restore the first order.
    Click(up);
    Click(up);
    EXPECT_EQ(SavedNames(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(dlg->GetSelected(), 0);
    // The result-set list follows the same order.
    EXPECT_EQ(session.GetResultSetAt(0)->GetName(), "A");
    EXPECT_EQ(session.GetResultSetAt(2)->GetName(), "C");

    ClickRow(*dlg, 1);
    ASSERT_TRUE(remove->isEnabled());
    Click(remove);
    EXPECT_EQ(SavedNames(), (QStringList{"A", "C"}));
    // The question has left the list of all result sets as well as the saved ones, and the rows
    // left are numbered without a gap.
    EXPECT_EQ(session.GetResultSetCount(), 2);
    EXPECT_EQ(RowNames(*dlg), (QStringList{"1 A", "2 C"}));
    // Deleting leaves no row selected, so a second click cannot remove the neighbour by mistake.
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(dlg->IsChanged());
}

TEST_F(CollectData, TheSetsMadeStayWithTheSessionAfterTheDialog) {
    {
        auto dlg = Open();
        ChooseKind(*dlg, CDataSet::Score);
        TypeInto(Edit(*dlg, CDataDlg::IDC_MAXIMUM), QStringLiteral("20"));
        ASSERT_TRUE(Add(*dlg, QStringLiteral("Spelling")));
        ChooseKind(*dlg, CDataSet::TrueFalse);
        ASSERT_TRUE(Add(*dlg, QStringLiteral("Homework")));
        ChooseKind(*dlg, CDataSet::Date);
        ASSERT_TRUE(Add(*dlg, QStringLiteral("Birthday")));
        EXPECT_EQ(RowNames(*dlg), (QStringList{"1 Spelling", "2 Homework", "3 Birthday"}));
        EXPECT_EQ(dlg->GetList()->GetItemText(1, 2), "True/False");
    }
    // The dialog is gone by now; what is read here belongs to the session.
    ASSERT_EQ(session.GetSavedResultSetCount(), 3);
    const CDataSet* spelling = session.GetSavedResultSet(0);
    EXPECT_EQ(spelling->GetKind(), CDataSet::Score);
    EXPECT_EQ(spelling->GetMaximum(), 20);
    const CDataSet* homework = session.GetSavedResultSet(1);
    EXPECT_EQ(homework->GetKind(), CDataSet::TrueFalse);
    // The stored option is in small letters, while the row in the dialog reads "True/False" from
    // the text table.
    EXPECT_EQ(homework->GetOption(0), "true");
    // A date has no fixed answers to choose from, so its option count is 0.
    EXPECT_EQ(session.GetSavedResultSet(2)->GetOptionCount(), 0);
    // The last one added is the session's current set.
    EXPECT_EQ(session.GetResultSet(), session.GetSavedResultSet(2));
}

// ===== Pupil-list import

class PupilImport : public ::testing::Test {
protected:
    void TearDown() override { session.RemoveAllResultSets(); }
    std::unique_ptr<CRegImportDlg> Open(const QString& text) {
        // The dialog gets a pointer to the fixture's class and fills it in place; the tests read
        // the pupils from there after OK.
        auto dlg = std::make_unique<CRegImportDlg>(text, &pupils);
        dlg->OnInitDialog();
        dlg->show();
        EXPECT_TRUE(PumpUntil(
            [&] { return dlg->window()->windowHandle() && dlg->window()->windowHandle()->isExposed(); }));
        return dlg;
    }
    // The chosen columns of forename, surname and code as list indices (0 = none).
    static QList<int> Chosen(CRegImportDlg& dlg) {
        // Entry 0 stands for no column, so entry n means the grid's column n - 1.
        return {dlg.GetColumnList(CRegImportDlg::IDC_FORENAME)->currentIndex(),
                dlg.GetColumnList(CRegImportDlg::IDC_SURNAME)->currentIndex(),
                dlg.GetColumnList(CRegImportDlg::IDC_CODE)->currentIndex()};
    }
    // A cell without an item reads as an empty text, so the tests do not tell a missing cell from
    // an empty one.
    static QString Cell(CRegImportDlg& dlg, int row, int column) {
        const QTableWidgetItem* item = dlg.GetGrid()->item(row, column);
        return item ? item->text() : QString();
    }
    // Row 0 of the grid shows the titles, so the first pupil is in row 1.
    static QStringList TitleRow(CRegImportDlg& dlg) {
        QStringList titles;
        for (int column = 0; column < dlg.GetGrid()->columnCount(); ++column)
            titles << Cell(dlg, 0, column);
        return titles;
    }
    // Presses OK with the mouse; answers how the dialog ended.
    static int PressOk(CRegImportDlg& dlg) {
        // Stays -1 if the click does not end the dialog, which matches neither IDOK nor IDCANCEL.
        // The lambda writes to this local, so the dialog has to finish during the click.
        int result = -1;
        QObject::connect(&dlg, &QDialog::finished, [&result](int code) { result = code; });
        Click(dlg.GetDlgItem(IDOK));
        return result;
    }
    // Chooses an entry of a column list with the keyboard, as the teacher does.
    static void ChooseWithKeys(CRegImportDlg& dlg, int listId, int index) {
        QComboBox* list = dlg.GetColumnList(listId);
        list->setFocus();
        // Home gives a known start whatever was guessed before; each Down then moves on by one
        // entry. The check at the end fails if the index lies beyond the list.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex(), index);
    }
    // A code alone is enough to make a pupil no longer vacant. The free places are left at the
    // end: of 500 pupils, FillAllBut(2) leaves 498 and 499.
    void FillAllBut(int vacant) {
        for (int i = 0; i < pupils.GetStudentCount() - vacant; ++i)
            pupils.GetStudent(i)->SetCode(QStringLiteral("C%1").arg(i));
    }

    SessionServices services{{1755, "Import"},
                             {168, "Forename"},
                             {169, "Surname"},
                             {1137, "Code"},
                             {1971, "First line holds the column titles"},
                             {1972, "Column %1"},
                             {1973, "%1 pupils were filled in."},
                             {1974, "Not taken:"},
                             {1975, "no vacant pupil"},
                             {1976, "nothing in the chosen columns"},
                             {1977, "and %1 more"}};
    FakeClock clock;
    CClass pupils;
    // Built on pupils, which therefore has to be declared before it.
    ProgramSession session{pupils};
    MessageRecorder boxes;
};

TEST_F(PupilImport, GuessesTheColumnsAndFindsAHeaderInAnyLetterCase) {
    const struct {
        const char* text;
        bool header;
        // The expected entries for forename, surname and code, in that order. With the titles
        // code, x, SURNAME, forename this is {4, 3, 1}. With " Code " alone it is {1, 0, 1}: the
        // title matches despite its blanks, and the forename keeps its guess of column 1, so two
        // fields may share a column.
        QList<int> chosen;
        QStringList titles;
    } cases[] = {
        {"FORENAME\tsurname\tCoDe\nAnn\tBerg\tA1\n", true, {1, 2, 3}, {"FORENAME", "surname", "CoDe"}},
        {"code\tx\tSURNAME\tforename\nA1\t-\tBerg\tAnn\n",
         true,
         {4, 3, 1},
         {"code", "x", "SURNAME", "forename"}},
        // One matching title is enough for a header; the others keep the guess by count.
        {"Pupil\tSurname\nAnn\tBerg\n", true, {1, 2, 0}, {"Pupil", "Surname"}},
        {" Code \nA1\n", true, {1, 0, 1}, {" Code "}},
        {"Ann\tBerg\tA1\tx\n", false, {1, 2, 3}, {"Column 1", "Column 2", "Column 3", "Column 4"}},
        {"Ann\tBerg\n", false, {1, 2, 0}, {"Column 1", "Column 2"}},
        {"Ann\nBob\n", false, {1, 0, 0}, {"Column 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto dlg = Open(QString::fromUtf8(c.text));
        EXPECT_EQ(dlg->IsHeaderRow(), c.header);
        EXPECT_EQ(dlg->IsDlgButtonChecked(CRegImportDlg::IDC_HEADER_ROW), c.header ? 1 : 0);
        EXPECT_EQ(Chosen(*dlg), c.chosen);
        EXPECT_EQ(TitleRow(*dlg), c.titles);
        // The entry for no column is a row of eleven dashes, which is why the list has one entry
        // more than there are columns.
        EXPECT_EQ(dlg->GetColumnList(CRegImportDlg::IDC_CODE)->itemText(0), QString(11, QChar(0x2014)));
        EXPECT_EQ(dlg->GetColumnList(CRegImportDlg::IDC_CODE)->count(), c.titles.size() + 1);
    }
    auto dlg = Open(QStringLiteral("forename\nAnn\n"));
    EXPECT_EQ(dlg->windowTitle(), "Import");
    EXPECT_EQ(dlg->GetDlgItemText(CRegImportDlg::IDC_FORENAME_LABEL), "Forename =");
    EXPECT_EQ(dlg->GetDlgItemText(CRegImportDlg::IDC_CODE_LABEL), "Code =");
}

TEST_F(PupilImport, TheHeaderBoxTurnsTheFirstLineIntoAPupilAndBack) {
    auto dlg = Open(QStringLiteral("Forename\tSurname\nAnn\tBerg\nBob\tCole\n"));
    ASSERT_TRUE(dlg->IsHeaderRow());
    // One title row and two pupils. Once the box is cleared, the made-up titles take row 0 and the
    // old header becomes a pupil, giving four rows.
    EXPECT_EQ(dlg->GetGrid()->rowCount(), 3);
    EXPECT_EQ(Cell(*dlg, 1, 0), "Ann");
    Click(dlg->GetDlgItem(CRegImportDlg::IDC_HEADER_ROW));
    EXPECT_FALSE(dlg->IsHeaderRow());
    EXPECT_EQ(dlg->IsDlgButtonChecked(CRegImportDlg::IDC_HEADER_ROW), 0);
    EXPECT_EQ(TitleRow(*dlg), (QStringList{"Column 1", "Column 2"}));
    EXPECT_EQ(dlg->GetGrid()->rowCount(), 4);
    EXPECT_EQ(Cell(*dlg, 1, 0), "Forename");
    // The choices stay as they were.
    EXPECT_EQ(Chosen(*dlg), (QList<int>{1, 2, 0}));
    EXPECT_EQ(PressOk(*dlg), IDOK);
    EXPECT_EQ(pupils.GetStudent(0)->GetForename(), "Forename");
    EXPECT_EQ(pupils.GetStudent(2)->GetSurname(), "Cole");
}

TEST_F(PupilImport, AQuotedFieldKeepsItsCommaAndInnerQuotes) {
    // Only an outer pair of quotes is taken off. The second field, "A ""1""" in the text, keeps
    // its doubled inner quotes as they are, and a comma inside a field does not split it.
    auto dlg = Open(QStringLiteral("\"Berg, Anna\"\t\"A \"\"1\"\"\"\t\"\n"));
    EXPECT_EQ(Cell(*dlg, 1, 0), "Berg, Anna");
    EXPECT_EQ(Cell(*dlg, 1, 1), "A \"\"1\"\"");
    EXPECT_EQ(Cell(*dlg, 1, 2), "\""); // one quote alone is no pair
    // Three columns were guessed as forename, surname and code. Setting two of them to none shows
    // that unchosen columns are not written to the pupil.
    ChooseWithKeys(*dlg, CRegImportDlg::IDC_SURNAME, 0);
    ChooseWithKeys(*dlg, CRegImportDlg::IDC_CODE, 0);
    EXPECT_EQ(PressOk(*dlg), IDOK);
    EXPECT_EQ(pupils.GetStudent(0)->GetForename(), "Berg, Anna");
    EXPECT_TRUE(pupils.GetStudent(0)->IsSurnameEmpty());
    EXPECT_TRUE(pupils.GetStudent(1)->IsVacant());
}

TEST_F(PupilImport, ColumnsBeyondTheHeaderAreShownAndTheChosenColumnsAreRead) {
    // Two groups of columns: the header names the first group; longer lines carry a second.
    auto dlg = Open(QStringLiteral("Surname\tForename\nBerg\tAnn\tA1\t7b\nCole\t\tB2\nDahl\tDee\n"));
    EXPECT_EQ(dlg->GetGrid()->columnCount(), 4);
    EXPECT_EQ(TitleRow(*dlg), (QStringList{"Surname", "Forename", "", ""}));
    EXPECT_EQ(Cell(*dlg, 1, 3), "7b");
    // The grid is as wide as the longest line, four columns, but the lists offer only the two the
    // header names, plus the entry for none.
    EXPECT_EQ(dlg->GetColumnList(CRegImportDlg::IDC_FORENAME)->count(), 3);
    EXPECT_EQ(Chosen(*dlg), (QList<int>{2, 1, 0}));

    // A header title that is empty is shown with the column's number.
    auto gap = Open(QStringLiteral("Forename\t\tCode\nAnn\tx\tA1\n"));
    EXPECT_EQ(TitleRow(*gap), (QStringList{"Forename", "(Column 2)", "Code"}));
    gap.reset();

    // Entry 0 is reported as column -1, so a caller has to test for it before using the value as
    // an index.
    EXPECT_EQ(dlg->GetChosenColumn(CRegImportDlg::IDC_CODE), -1);
    // Entry 2 is the Forename column, already chosen for the forename. It is read for both fields,
    // so the first pupil gets "Ann" as name and as code.
    ChooseWithKeys(*dlg, CRegImportDlg::IDC_CODE, 2);
    EXPECT_EQ(PressOk(*dlg), IDOK);
    EXPECT_EQ(pupils.GetStudent(0)->GetForenameSurname(), "Ann Berg");
    EXPECT_EQ(pupils.GetStudent(0)->GetCode(), "Ann");
    // The line for Cole has no forename but is imported all the same; one filled chosen column is
    // enough.
    EXPECT_TRUE(pupils.GetStudent(1)->IsForenameEmpty());
    EXPECT_EQ(pupils.GetStudent(1)->GetSurname(), "Cole");
    EXPECT_EQ(pupils.GetStudent(2)->GetForename(), "Dee");
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, "3 pupils were filled in.");
}

TEST_F(PupilImport, FiveLinesIntoTwoVacantPupilsNameTheThreeLeftOut) {
    FillAllBut(2);
    auto dlg = Open(QStringLiteral("Ann\tBerg\nBob\tCole\nCid\tDahl\nDee\tEck\nEva\tFox\n"));
    EXPECT_EQ(PressOk(*dlg), IDOK);
    // The lines go into the vacant pupils in order, and the occupied ones before them are passed
    // over.
    EXPECT_EQ(pupils.GetStudent(498)->GetForenameSurname(), "Ann Berg");
    EXPECT_EQ(pupils.GetStudent(499)->GetForenameSurname(), "Bob Cole");
    ASSERT_EQ(boxes.messages.size(), 1u); // one message, from the dialog's OK
    EXPECT_EQ(boxes.messages[0].text, "2 pupils were filled in.\n\nNot taken:\n"
                                      "\"Cid, Dahl\": no vacant pupil\n"
                                      "\"Dee, Eck\": no vacant pupil\n"
                                      "\"Eva, Fox\": no vacant pupil");
    EXPECT_EQ(boxes.messages[0].type & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
    // The caller reads what was done from the dialog and shows nothing more.
    EXPECT_EQ(dlg->GetReport().filled, (QList<int>{0, 1}));
    EXPECT_EQ(dlg->GetReport().unplaced, (QList<int>{2, 3, 4}));
}

TEST_F(PupilImport, LinesWithNothingInTheChosenColumnsAreNamedAndTheGoodOnesKept) {
    // In the second pupil line only the third column has text, and the code list is set to none
    // below, so nothing of that line is used. The third holds tabs alone.
    auto dlg = Open(QStringLiteral("Forename\tSurname\tCode\nAnn\tBerg\n \t \tnote\n\t\t\nBob\tCole\n"));
    ChooseWithKeys(*dlg, CRegImportDlg::IDC_CODE, 0);
    EXPECT_EQ(PressOk(*dlg), IDOK);
    EXPECT_EQ(pupils.GetStudent(0)->GetForenameSurname(), "Ann Berg");
    // Bob takes the place right after Ann, so a line that is left out uses up no vacant pupil.
    EXPECT_EQ(pupils.GetStudent(1)->GetForenameSurname(), "Bob Cole");
    ASSERT_EQ(boxes.messages.size(), 1u);
    // The line of tabs alone is not worth naming.
    EXPECT_EQ(boxes.messages[0].text,
              "2 pupils were filled in.\n\nNot taken:\n\"note\": nothing in the chosen columns");
}

TEST_F(PupilImport, ALongListOfLinesLeftOutIsCut) {
    FillAllBut(0);
    QString text;
    for (int i = 0; i < 25; ++i)
        text += QStringLiteral("P%1\n").arg(i);
    auto dlg = Open(text);
    EXPECT_EQ(PressOk(*dlg), IDOK);
    ASSERT_EQ(boxes.messages.size(), 1u);
    const QStringList lines = boxes.messages[0].text.split('\n');
    EXPECT_EQ(lines.first(), "0 pupils were filled in.");
    // Three lines come first: the count, an empty line and "Not taken:". The listed lines follow,
    // then one closing line. With 25 left out and 5 only counted, 20 are listed, which makes 24 in
    // all.
    EXPECT_EQ(lines.size(), 3 + CRegImportDlg::kListedSkippedLines + 1);
    EXPECT_EQ(lines.last(), "and 5 more");
}

TEST_F(PupilImport, LeadingEmptyLinesLeaveTheListUsable) {
    // Three blank lines, one of them made of spaces, precede the header. They must not be taken
    // for it, or the titles would be missed and the column guess would be wrong.
    auto dlg = Open(QStringLiteral("\r\n\n  \r\n\tforename\tsurname\n\tAnn\tBerg\n"));
    EXPECT_TRUE(dlg->IsHeaderRow());
    // The header starts with a tab, so its first title is empty and the names sit in the second
    // and third columns.
    EXPECT_EQ(TitleRow(*dlg), (QStringList{"(Column 1)", "forename", "surname"}));
    EXPECT_EQ(Cell(*dlg, 1, 1), "Ann");
    EXPECT_EQ(PressOk(*dlg), IDOK);
    EXPECT_EQ(pupils.GetStudent(0)->GetForenameSurname(), "Ann Berg");
    EXPECT_TRUE(pupils.GetStudent(1)->IsVacant());
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].text, "1 pupils were filled in.");
}

TEST_F(PupilImport, ATextWithoutALineImportsNothingAndClosesAsCancelled) {
    for (const char* text : {"", "\r\n\n", "  \n\t\n"}) {
        SCOPED_TRACE(text);
        auto dlg = Open(QString::fromLatin1(text));
        // Not even a title row is shown when no line holds any text.
        EXPECT_EQ(dlg->GetGrid()->rowCount(), 0);
        // OK ends with IDCANCEL here, so a caller that tests for IDOK treats the empty import as
        // one that did not happen.
        EXPECT_EQ(PressOk(*dlg), IDCANCEL);
    }
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_TRUE(pupils.GetStudent(0)->IsVacant());
}

TEST_F(PupilImport, RunsModallyAndEndsWithOk) {
    CRegImportDlg dlg(QStringLiteral("Forename\nAnn\n"), &pupils);
    // Return, sent to the dialog itself, ends it as a click on OK would, and the closing message
    // still appears once.
    EXPECT_EQ(RunModal(dlg, [&](QWidget*) { QTest::keyClick(&dlg, Qt::Key_Return); }), IDOK);
    EXPECT_EQ(pupils.GetStudent(0)->GetForename(), "Ann");
    EXPECT_EQ(boxes.messages.size(), 1u);
}

// ===== Text edit dialog

class EditDialog : public ::testing::Test {
protected:
    static QLineEdit* Box(CEditDlg& dlg) { return dlg.GetDlgItem<QLineEdit>(CEditDlg::IDC_TEXT); }
    SessionServices services;
};

TEST_F(EditDialog, OkReturnsTheEditUnderTheCaption) {
    CEditDlg dlg;
    dlg.m_strText = QStringLiteral("Quiz 1");
    dlg.m_strCaption = QStringLiteral("Name");
    const int result = RunModal(dlg, [&](QWidget*) {
        EXPECT_EQ(dlg.windowTitle(), "Name");
        EXPECT_EQ(Box(dlg)->text(), "Quiz 1");
        // The text is selected when the dialog opens, so typing at once would replace it. End
        // drops the selection and puts the cursor behind "Quiz 1".
        QTest::keyClick(Box(dlg), Qt::Key_End);
        QTest::keyClicks(Box(dlg), QStringLiteral(" (Monday)"));
        QTest::keyClick(Box(dlg), Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strText, "Quiz 1 (Monday)");
}

TEST_F(EditDialog, CancelAfterEditingKeepsTheCallersText) {
    // Both ways out, the Escape key and the close box, must leave the caller's text alone.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        CEditDlg dlg;
        dlg.m_strText = QStringLiteral("Spelling");
        const int result = RunModal(dlg, [&](QWidget*) {
            QTest::keyClicks(Box(dlg), QStringLiteral("Maths"));
            EXPECT_EQ(Box(dlg)->text(), "Maths"); // the text was selected and is replaced
            if (escape)
                QTest::keyClick(Box(dlg), Qt::Key_Escape);
            else
                dlg.close(); // the close box
        });
        EXPECT_EQ(result, IDCANCEL);
        // The edit reaches m_strText only through OK; "Maths" stood in the box and is dropped.
        EXPECT_EQ(dlg.m_strText, "Spelling");
    }
}

TEST_F(EditDialog, AnEmptyCaptionShowsNoTitle) {
    CEditDlg dlg;
    dlg.m_strText = QStringLiteral("x");
    // The caption is left unset, and the window title has to stay empty rather than show some
    // default. Pressing OK without an edit hands back the same text.
    const int result = RunModal(dlg, [&](QWidget*) {
        EXPECT_TRUE(dlg.windowTitle().isEmpty());
        Click(dlg.GetDlgItem(IDOK));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_strText, "x");
}

} // namespace
