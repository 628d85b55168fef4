// The analysis table's list control and header: the section colours by column meaning, the hover
// popup over the whole-class table's question columns (shown by real mouse moves, gone when the
// mouse leaves), and a table that takes no clicks.

#include "results/ChoiceSet.h"
#include "results/Class.h"
#include "results/MedalSet.h"
#include "results/Student.h"
#include "results/TextSet.h"
#include "session/Interactive.h"
#include "support/FakeClock.h"
#include "support/ListedSet.h"
#include "support/SessionServices.h"
#include "support/WaitForEvent.h"
#include "ui/results/AnalysisListCtrl.h"
#include "ui/results/AnalysisTable.h"
#include "wall/WallDialogs.h"

#include <QWindow>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <optional>

namespace {

// QColor built from a QRgb ignores alpha, so the comparison with a scheme's fill is on the opaque
// colour. The coordinates are those of the grabbed image.
QColor Pixel(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

// Runs the header inside a real, exposed window with two pupils and a quiz of three questions,
// because the popup answers to mouse events and its place is checked in screen coordinates. Tests
// call Table to lay out a set, then read sections or move the mouse.
class AnalysisHeader : public ::testing::Test {
protected:
    void SetUp() override {
        for (int slot = 0; slot < 2; ++slot)
            pupils.GetStudent(slot)->SetForename(QStringLiteral("P%1").arg(slot));
        pupils.RebuildListed();
        for (int item = 0; item < 3; ++item) {
            auto record = std::make_unique<CRecord>();
            record->m_question = QStringLiteral("Q%1").arg(item + 1);
            record->m_options = QStringList{"A", "B"};
            record->m_optionCount = 2;
            // Pupil 0 chose index 1, which is option "B"; pupil 1 has no answer.
            record->GetEntry(0).m_answerIndex = 1;
            quiz.AppendRecord(std::move(record));
        }
        window.resize(1200, 400);
        // Leaves room above the header: the popup's top lies 98 pixels above it, so a window at y
        // 300 keeps the popup on the screen.
        window.move(50, 300);
        list.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 1200, 400), &window,
                    101);
        list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        // The header asks for the set through this function at the time it needs it, so a test
        // swaps or clears the set by assigning shown, without binding again.
        header().SetDocument(nullptr, [this] { return shown; });
        window.show();
        // Mouse moves and grabs need a window that is really on screen. A failed ASSERT in SetUp
        // keeps the test body from running.
        ASSERT_TRUE(PumpUntil(
            [&] { return window.window()->windowHandle() && window.window()->windowHandle()->isExposed(); }));
    }

    CAnalysisHeaderCtrl& header() { return list.GetAnalysisHeader(); }
    // Lays the set's table out as the view does for the grouping.
    void Table(CRecordSet& set, AnalysisGrouping grouping) {
        shown = &set;
        header().SetGrouping(grouping);
        // Drops the columns of the previous layout first; otherwise the new ones would be added to
        // them.
        list.ResetColumns();
        InsertAnalysisTableColumns(set, list, grouping);
        FillAnalysisTable(set, list, grouping);
        // Lets pending layout and paint events run before a test reads section rectangles or sends
        // a mouse move.
        QApplication::processEvents();
    }
    QPoint SectionCentre(int item) {
        CRect rect;
        EXPECT_TRUE(header().GetItemRect(item, &rect));
        return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    void MoveTo(int item) { QTest::mouseMove(header().viewport(), SectionCentre(item)); }

    SessionServices services{{171, "Name"}, {161, "Score"}, {1638, "mean"}, {1639, "sd"}, {1121, "median"}};
    FakeClock clock;
    // Member order matters from here: the session is built on pupils and the quiz is listed in the
    // session, so each must exist before the next.
    CClass pupils;
    CInteractive session{pupils};
    CQuestionSet& quiz = ListedSet<CQuestionSet>(session, QStringLiteral("Quiz"));
    CRecordSet* shown = nullptr;
    QWidget window;
    // Declared after window and so destroyed before it; a Qt parent that went first would delete
    // this member as its child.
    CAnalysisListCtrl list;
};

TEST_F(AnalysisHeader, SectionsAreColouredByWhatTheirColumnsHold) {
    const struct {
        AnalysisGrouping grouping;
        // Numbers for GetHeaderScheme. By pupil and by item: four pupil columns 0, question number
        // and text 6, answer number and text 2, score and percentage 4, time 7. The class grid has
        // one section of scheme 2 for each of the three questions.
        QList<int> schemes; // per section
    } cases[] = {
        {AnalysisGrouping::ByPupil, {0, 0, 0, 0, 6, 6, 2, 2, 4, 4, 7}},
        {AnalysisGrouping::ByItem, {0, 0, 0, 0, 6, 6, 2, 2, 4, 4, 7}},
        {AnalysisGrouping::WholeClass, {0, 0, 0, 0, 2, 2, 2, 4, 4}},
    };
    for (const auto& c : cases) {
        Table(quiz, c.grouping);
        // Must hold before the loop below, which uses the scheme index as a section index.
        ASSERT_EQ(list.GetColumnCount(), c.schemes.size());
        const QImage shot = header().grab().toImage();
        for (int item = 0; item < c.schemes.size(); ++item) {
            CRect rect;
            header().GetItemRect(item, &rect);
            // Left and top of the section, clear of its title and edges.
            EXPECT_EQ(Pixel(shot, rect.left + 1, rect.top + 2), GetHeaderScheme(c.schemes[item]).fill)
                << "grouping " << int(c.grouping) << " item " << item;
            // The right edge: black at a quarter strength over the fill.
            EXPECT_NE(Pixel(shot, rect.right - 1, rect.top + 2), GetHeaderScheme(c.schemes[item]).fill);
        }
        // By pupil the columns take 100 + 3*80 + 4*120 + 3*80 = 1060 of 1200 pixels, so five
        // pixels past the last edge is header without a section. Its lowest pixel row is a darker
        // line.
        CRect last;
        header().GetItemRect(list.GetColumnCount() - 1, &last);
        EXPECT_EQ(Pixel(shot, last.right + 5, 2), QColor(239, 239, 238));
        EXPECT_EQ(Pixel(shot, last.right + 5, shot.height() - 1), QColor(180, 180, 180));
    }
    // The value column of answer modes above 1.
    quiz.GetRecord(0)->m_answerMode = 2;
    Table(quiz, AnalysisGrouping::ByPupil);
    // One record with mode 2 is enough to add column 11. Column 12 is past the end, and its title
    // comes back empty.
    EXPECT_EQ(header().GetScheme(11), 1);
    EXPECT_EQ(header().GetColumnTitle(0), "Name");
    EXPECT_EQ(header().GetColumnTitle(12), "");
}

TEST_F(AnalysisHeader, HoveringAQuestionColumnOfTheClassTableShowsThatQuestion) {
    Table(quiz, AnalysisGrouping::WholeClass);
    MoveTo(5);
    CHeaderDlg* popup = header().GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->m_source, &quiz);
    // The four pupil columns come first, so section 5 is question 5 - 4 = 1, counted from 0.
    EXPECT_EQ(popup->m_column, 1);
    EXPECT_EQ(popup->m_owner, &header());
    CRect rect;
    header().GetItemRect(5, &rect);
    const QPoint top = header().viewport()->mapToGlobal(QPoint(rect.left, rect.top));
    // Centred over the section: with a width of 120 its left edge meets the section's. The 90
    // pixel high popup leaves a gap of 98 - 90 = 8 above the header.
    EXPECT_EQ(popup->geometry(), QRect(top.x() + rect.Width() / 2 - 60, top.y() - 98, 120, 90));

    // The same popup moves on to the next question.
    MoveTo(6);
    EXPECT_EQ(header().GetPopup(), popup);
    EXPECT_EQ(popup->m_column, 2);
    // Over a name or a score column it goes.
    MoveTo(2);
    EXPECT_EQ(header().GetPopup(), nullptr);
    MoveTo(7);
    EXPECT_EQ(header().GetPopup(), nullptr);
    // Leaving the header takes it away too.
    MoveTo(4);
    ASSERT_NE(header().GetPopup(), nullptr);
    // The move goes to the list's viewport, not the header's, so the header has only the leave to
    // react to.
    QTest::mouseMove(list.viewport(), QPoint(200, 100));
    QApplication::processEvents();
    EXPECT_EQ(header().GetPopup(), nullptr);
}

TEST_F(AnalysisHeader, PopupShowsBelowWhenAboveWouldLeaveTheScreen) {
    window.move(50, 0);
    QApplication::processEvents();
    Table(quiz, AnalysisGrouping::WholeClass);
    MoveTo(4);
    CHeaderDlg* popup = header().GetPopup();
    ASSERT_NE(popup, nullptr);
    CRect rect;
    header().GetItemRect(4, &rect);
    const QPoint bottom = header().viewport()->mapToGlobal(QPoint(rect.left, rect.bottom));
    // Checks the premise: bottom minus height is the section's top, and 98 above that must be off
    // the screen, or the test would prove nothing.
    ASSERT_LT(bottom.y() - rect.Height() - 98, 0);
    EXPECT_EQ(popup->geometry().top(), bottom.y() + 4);
}

TEST_F(AnalysisHeader, NoPopupOutsideTheClassTableOrForSetsWithoutQuestionCharts) {
    Table(quiz, AnalysisGrouping::ByPupil);
    MoveTo(5);
    EXPECT_EQ(header().GetPopup(), nullptr);

    CTextSet& texts = ListedSet<CTextSet>(session, QStringLiteral("Words"));
    texts.AddText(0, "word");
    Table(texts, AnalysisGrouping::WholeClass);
    MoveTo(4);
    EXPECT_EQ(header().GetPopup(), nullptr);

    CMedalSet& medals = ListedSet<CMedalSet>(session, QStringLiteral("Medals"));
    medals.m_itemCount = 2;
    Table(medals, AnalysisGrouping::WholeClass);
    // A medal set has no question columns in the grid, so section 4 is its score.
    MoveTo(4);
    EXPECT_EQ(header().GetPopup(), nullptr);

    shown = nullptr;
    Table(quiz, AnalysisGrouping::WholeClass);
    // Table has just set shown to the quiz. Clearing it again leaves the question columns in place
    // while the header's function returns no set.
    shown = nullptr;
    MoveTo(4);
    EXPECT_EQ(header().GetPopup(), nullptr);
}

TEST_F(AnalysisHeader, TheTableTakesNoClicks) {
    Table(quiz, AnalysisGrouping::ByPupil);
    const QPoint cell = list.visualRect(list.GetModel().index(0, 4)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    // Dragging a column edge in the header still resizes it.
    CRect rect;
    header().GetItemRect(1, &rect);
    const int y = rect.Height() / 2;
    // Grabs the edge from one pixel inside the section and drags it 31 pixels to the right. The
    // column starts 80 wide, and only growth is asserted, not the exact width.
    QTest::mousePress(header().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.right - 1, y));
    QTest::mouseMove(header().viewport(), QPoint(rect.right + 30, y));
    QTest::mouseRelease(header().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.right + 30, y));
    EXPECT_GT(list.GetColumnWidth(1), 80);
}

} // namespace
