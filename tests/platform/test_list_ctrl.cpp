// The framework's list control: columns that carry their cells when inserted or deleted, cell
// texts (a whole table of them at once), item data and images, grid lines, full-row selection, an
// owner-drawn header and mouse handlers that can keep the framework's handling from running.

#include "platform/framework/ListCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

void Click(QWidget* target, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), target->mapToGlobal(QPointF(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

QStringList RowTexts(const CMFCListCtrl& list, int row) {
    QStringList cells;
    for (int column = 0; column < list.GetColumnCount(); ++column)
        cells << list.GetItemText(row, column);
    return cells;
}

class ListCtrl : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(500, 300);
        list.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 480, 280), &parent, 101);
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "Score", LVCFMT_RIGHT, 60);
        list.InsertColumn(2, "Time", LVCFMT_CENTER, 80);
        for (int row = 0; row < 3; ++row) {
            list.InsertItem(row, QStringLiteral("Pupil %1").arg(row));
            list.SetItemText(row, 1, QString::number(row * 10));
            list.SetItemText(row, 2, QStringLiteral("0:0%1.0").arg(row));
        }
        parent.show();
        QApplication::processEvents();
    }
    QPoint CellCentre(int row, int column) const {
        return list.visualRect(list.GetModel().index(row, column)).center();
    }

    QWidget parent;
    CMFCListCtrl list;
};

TEST_F(ListCtrl, ColumnsCarryTheirCellsWhenInsertedAndDeleted) {
    EXPECT_EQ(list.GetDlgCtrlID(), 101u);
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumnWidth(1), 60);
    EXPECT_EQ(list.GetColumnFormat(2), LVCFMT_CENTER);
    EXPECT_EQ(list.GetHeaderCtrl().GetItemText(1), "Score");

    EXPECT_EQ(list.InsertColumn(1, "Code", LVCFMT_LEFT, 70), 1);
    EXPECT_EQ(RowTexts(list, 2), QStringList({"Pupil 2", "", "20", "0:02.0"}));
    list.SetItemText(2, 1, "C2");
    EXPECT_EQ(list.GetHeaderCtrl().GetItemText(1), "Code");
    EXPECT_EQ(list.GetColumnWidth(2), 60);

    EXPECT_TRUE(list.DeleteColumn(2));
    EXPECT_EQ(RowTexts(list, 2), QStringList({"Pupil 2", "C2", "0:02.0"}));
    EXPECT_FALSE(list.DeleteColumn(7));
    // Appending past the end lands at the end.
    EXPECT_EQ(list.InsertColumn(50, "Last", LVCFMT_LEFT, 40), 3);
    EXPECT_EQ(list.GetItemText(0, 3), "");
    EXPECT_FALSE(list.SetItemText(0, 4, "no column"));
    EXPECT_FALSE(list.SetItemText(3, 0, "no row"));
    EXPECT_EQ(list.GetItemText(9, 0), "");
}

TEST_F(ListCtrl, ColumnsDeletedTogetherTakeTheirCellsAsOneByOne) {
    EXPECT_FALSE(list.DeleteColumns(2, 2));
    EXPECT_FALSE(list.DeleteColumns(-1, 1));
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_TRUE(list.DeleteColumns(0, 2));
    EXPECT_EQ(list.GetColumnCount(), 1);
    EXPECT_EQ(list.GetHeaderCtrl().GetItemText(0), "Time");
    EXPECT_EQ(list.GetColumnWidth(0), 80);
    // The labels went with the first column: the row's first cell is now its time.
    EXPECT_EQ(RowTexts(list, 2), QStringList({"0:02.0"}));
    EXPECT_TRUE(list.DeleteColumns(0, 1));
    EXPECT_EQ(list.GetColumnCount(), 0);
    EXPECT_EQ(list.GetItemText(2, 0), "");
    // New columns start empty, as after deleting the columns one by one.
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "Score", LVCFMT_RIGHT, 60);
    EXPECT_EQ(RowTexts(list, 1), QStringList({"", ""}));
    EXPECT_EQ(list.GetItemCount(), 3);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

    // Runs the event loop until a paint comes, for a bounded number of rounds: the view lays out
    // rows it was told changed on a timer of its own before it repaints them.
    bool Painted() {
        for (int round = 0; round < 100 && paints == 0; ++round)
            QApplication::processEvents();
        return paints > 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(ListCtrl, AWholeTableOfTextsReusesTheRowsAndShowsTheChange) {
    for (int row = 0; row < 3; ++row) {
        list.SetItemData(row, 1000 + row);
        list.SetItemImage(row, row);
    }
    QApplication::processEvents();
    PaintCounter counter;
    list.viewport()->installEventFilter(&counter);

    // Two rows changed whole, more cells than the list has rows, and one left alone.
    list.SetAllItemTexts({{"Ann", "7", "0:07.0"}, {"Pupil 1", "10", "0:01.0"}, {"Cat", "9", "0:09.0"}});
    EXPECT_EQ(RowTexts(list, 0), QStringList({"Ann", "7", "0:07.0"}));
    EXPECT_EQ(RowTexts(list, 1), QStringList({"Pupil 1", "10", "0:01.0"}));
    EXPECT_EQ(RowTexts(list, 2), QStringList({"Cat", "9", "0:09.0"}));
    EXPECT_TRUE(counter.Painted());

    // One cell changed; a row's cells beyond its texts keep theirs.
    counter.paints = 0;
    list.SetAllItemTexts({{"Ann", "8"}, {"Pupil 1"}, {"Cat", "9", "0:09.0"}});
    EXPECT_EQ(RowTexts(list, 0), QStringList({"Ann", "8", "0:07.0"}));
    EXPECT_EQ(RowTexts(list, 1), QStringList({"Pupil 1", "10", "0:01.0"}));
    EXPECT_TRUE(counter.Painted());

    // Rows appended, texts beyond the columns left out.
    list.SetAllItemTexts(
        {{"Ann", "8"}, {"Pupil 1"}, {"Cat"}, {"Dan", "4"}, {"Eve", "5", "0:05.0", "no column"}});
    ASSERT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(RowTexts(list, 3), QStringList({"Dan", "4", ""}));
    EXPECT_EQ(RowTexts(list, 4), QStringList({"Eve", "5", "0:05.0"}));
    // The reused rows keep their item data and images; the appended have none.
    EXPECT_EQ(list.GetItemData(2), 1002);
    EXPECT_EQ(list.GetItemImage(2), 2);
    EXPECT_EQ(list.GetItemData(3), 0);
    EXPECT_EQ(list.GetItemImage(4), -1);
    QApplication::processEvents();
    EXPECT_GT(CellCentre(4, 0).y(), CellCentre(3, 0).y());

    // The surplus rows go from the end.
    list.SetAllItemTexts({{"Ann"}, {"Pupil 1"}});
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemData(1), 1001);
    list.SetAllItemTexts({});
    EXPECT_EQ(list.GetItemCount(), 0);
}

// A refresh that changes every row leaves the list where the teacher scrolled it.
TEST_F(ListCtrl, AWholeTableChangedKeepsTheRowsScrolledTo) {
    std::vector<QStringList> rows;
    for (int row = 0; row < 60; ++row)
        rows.push_back({QStringLiteral("Pupil %1").arg(row), QString::number(row), QStringLiteral("0:01.0")});
    list.SetAllItemTexts(rows);
    QApplication::processEvents();
    ASSERT_TRUE(list.EnsureVisible(40, false));
    QApplication::processEvents();
    const int top = list.GetTopIndex();
    ASSERT_GT(top, 0);
    for (QStringList& row : rows) {
        row[1] += QStringLiteral("0");
        row[2] = QStringLiteral("0:02.0");
    }
    list.SetAllItemTexts(rows);
    for (int round = 0; round < 10; ++round)
        QApplication::processEvents();
    EXPECT_EQ(list.GetTopIndex(), top);
    EXPECT_EQ(list.GetItemText(59, 1), "590");
}

TEST_F(ListCtrl, RowsKeepTheirDataAndImagesAndRemoveFromTheEnd) {
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(list.SetItemData(row, 1000 + row));
    EXPECT_EQ(list.InsertItem(1, "Inserted"), 1);
    EXPECT_EQ(list.GetItemData(1), 0);
    EXPECT_EQ(list.GetItemData(2), 1001);
    EXPECT_EQ(list.InsertItem(99, "Appended"), 4);
    EXPECT_EQ(list.GetItemCount(), 5);
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemText(0, 0), "Inserted");
    EXPECT_EQ(list.GetItemData(1), 1001);
    EXPECT_FALSE(list.DeleteItem(4));
    EXPECT_FALSE(list.SetItemData(4, 1));

    // An image strip is cut into images of the list's width; a row shows its image beside its text.
    CImageList images;
    ASSERT_TRUE(images.Create(20, 20, ILC_COLOR24, 3, 0));
    QImage strip(60, 20, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter(&strip).fillRect(20, 0, 20, 20, Qt::red);
    EXPECT_EQ(images.Add(strip), 0);
    EXPECT_EQ(images.GetImageCount(), 3);
    EXPECT_EQ(QColor(images.GetImage(1).pixel(10, 10)), QColor(Qt::red));
    EXPECT_EQ(list.SetImageList(&images, LVSIL_SMALL), nullptr);
    EXPECT_TRUE(list.SetItemImage(0, 1));
    EXPECT_EQ(list.GetItemImage(0), 1);
    EXPECT_EQ(list.GetItemImage(1), -1);
    QApplication::processEvents();
    const QImage shot = list.viewport()->grab().toImage();
    const QRect cell = list.visualRect(list.GetModel().index(0, 0));
    bool redShown = false;
    for (int x = cell.left(); x < cell.left() + 30 && !redShown; ++x)
        // Red, give or take the tint of the focused row.
        redShown = QColor(shot.pixel(x, cell.center().y())).red() > 200 &&
                   QColor(shot.pixel(x, cell.center().y())).green() < 60;
    EXPECT_TRUE(redShown);

    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetColumnCount(), 3);
}

TEST_F(ListCtrl, GridLinesAreDrawnOnlyWithTheirStyle) {
    const QColor grid(GetRValue(kListGridColour), GetGValue(kListGridColour), GetBValue(kListGridColour));
    const QRect cell = list.visualRect(list.GetModel().index(1, 0));
    // The right edge of the first column, half-way down the row, and the row's bottom edge in a
    // stretch without text.
    const QPoint columnEdge(cell.left() + 99, cell.center().y());
    const QPoint rowEdge(cell.left() + 95, cell.bottom());

    QImage plain = list.viewport()->grab().toImage();
    EXPECT_NE(QColor(plain.pixel(columnEdge)), grid);
    EXPECT_NE(QColor(plain.pixel(rowEdge)), grid);

    list.SetExtendedStyle(LVS_EX_GRIDLINES);
    QApplication::processEvents();
    QImage lined = list.viewport()->grab().toImage();
    EXPECT_EQ(QColor(lined.pixel(columnEdge)), grid);
    EXPECT_EQ(QColor(lined.pixel(rowEdge)), grid);
    EXPECT_EQ(QColor(lined.pixel(cell.left() + 160 - 1 + 0, cell.center().y())), grid); // after Score
}

TEST_F(ListCtrl, FullRowSelectionSelectsFromAnyCell) {
    // Taking the focus selects nothing.
    list.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    // Without full-row selection only a press on the first cell selects the row.
    Click(list.viewport(), CellCentre(1, 2));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    Click(list.viewport(), CellCentre(1, 0));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);

    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    Click(list.viewport(), CellCentre(2, 2));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetNextItem(2, LVNI_SELECTED), -1); // single selection
    EXPECT_EQ(list.HitTest(CPoint(CellCentre(2, 1).x(), CellCentre(2, 1).y())), 2);
    EXPECT_EQ(list.HitTest(CPoint(5, list.viewport()->height() - 2)), -1);

    CRect bounds;
    ASSERT_TRUE(list.GetItemRect(2, &bounds, LVIR_BOUNDS));
    EXPECT_EQ(bounds.Width(), 240);
    CRect sub;
    ASSERT_TRUE(list.GetSubItemRect(2, 1, LVIR_BOUNDS, &sub));
    EXPECT_EQ(sub.left, 100);
    EXPECT_EQ(sub.Width(), 60);
    EXPECT_EQ(sub.top, bounds.top);
}

// A list that keeps presses to itself and a header that draws its own sections.
class SwallowingList : public CMFCListCtrl {
public:
    void OnLButtonDown(UINT, CPoint point) override { presses << point; }
    QList<CPoint> presses;
};

class PaintedHeader : public CMFCHeaderCtrl {
public:
    void OnDrawItem(QPainter& dc, int item, const CRect& rect, bool pressed, bool hovered) override {
        drawn << item;
        dc.fillRect(rect.ToQRect(), item < 0 ? Qt::darkGray : hovered ? Qt::yellow : Qt::green);
    }
    QList<int> drawn;
};

class HeaderedList : public CMFCListCtrl {
public:
    void InitHeader() override {
        header = new PaintedHeader;
        SetHeaderCtrl(header);
    }
    PaintedHeader* header = nullptr;
};

TEST(ListCtrlHandlers, ASubclassCanKeepTheFrameworkFromSelecting) {
    QWidget parent;
    parent.resize(300, 200);
    SwallowingList list;
    list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 7);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    list.InsertItem(0, "row");
    parent.show();
    QApplication::processEvents();
    const QPoint at = list.visualRect(list.GetModel().index(0, 0)).center();
    Click(list.viewport(), at);
    ASSERT_EQ(list.presses.size(), 1);
    EXPECT_EQ(list.presses[0], CPoint(at.x(), at.y()));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
}

TEST(ListCtrlHandlers, TheHeaderDrawsEachSectionAndTheAreaBeyond) {
    QWidget parent;
    parent.resize(400, 200);
    HeaderedList list;
    list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 200), &parent, 7);
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 50);
    parent.show();
    QApplication::processEvents();
    ASSERT_NE(list.header, nullptr);
    EXPECT_EQ(&list.GetHeaderCtrl(), list.header);
    EXPECT_EQ(list.GetColumnWidth(1), 50);
    const QImage shot = list.header->grab().toImage();
    EXPECT_TRUE(list.header->drawn.contains(0));
    EXPECT_TRUE(list.header->drawn.contains(1));
    EXPECT_TRUE(list.header->drawn.contains(-1));
    const int y = shot.height() / 2;
    EXPECT_EQ(QColor(shot.pixel(50, y)), QColor(Qt::green));
    EXPECT_EQ(QColor(shot.pixel(200, y)), QColor(Qt::darkGray));
    CRect rect;
    ASSERT_TRUE(list.header->GetItemRect(1, &rect));
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.right, 150);
    EXPECT_EQ(list.header->HitTest(CPoint(120, y)), 1);
    EXPECT_EQ(list.header->HitTest(CPoint(300, y)), -1);
}

} // namespace
