// The wizard's word-list editor, driven as the teacher drives it: clicks on cells, typing, Enter,
// Tab, the arrow keys and Escape in the cell editor, and the context menu's commands by their ids.
// The entries it is bound to are a settings record's own list, checked after every step.

#include "support/ScriptedWizardSources.h"
#include "support/TestSupport.h"
#include "support/WaitForEvent.h"

#include "platform/Paths.h"
#include "platform/framework/FileDialog.h"
#include "services/Clipboard.h"
#include "services/CommandIds.h"
#include "services/TextHelpers.h"
#include "wall/Image.h"
#include "wall/WallDialogs.h"
#include "wizard/SymbolEdit.h"
#include "wizard/WizListCtrl.h"
#include "wizard/WizListEdit.h"
#include "wizard/WizardSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs answer on the first modal dialog of type D that opens while the caller's step runs.
template <class D> void Answer(std::function<void(D&)> answer, int* asked = nullptr) {
    QTimer::singleShot(0, [answer, asked] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            if (asked)
                ++*asked;
            answer(*dialog);
        }
    });
}

QStringList FirstTexts(const QList<wiztile>& entries) {
    QStringList texts;
    for (const wiztile& entry : entries)
        texts << entry.text;
    return texts;
}

QStringList SecondTexts(const QList<wiztile>& entries) {
    QStringList texts;
    for (const wiztile& entry : entries)
        texts << entry.text2;
    return texts;
}

// A dialog-like window holding one list of two 150-pixel columns and a given number of rows.
struct WordList : ::testing::Test {
    TestSandbox sandbox;
    ScriptedWizardSources sources;
    QWidget window;
    CWizListCtrl* list = nullptr;
    CWizardSettings record;

    void SetUp() override {
        window.resize(420, 320);
        auto* layout = new QVBoxLayout(&window);
        list = new CWizListCtrl(&window, sources);
        layout->addWidget(list);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(PumpUntil([&] { return window.isActiveWindow(); }));
    }

    void Columns(int count, int rows) {
        for (int c = 0; c < count; ++c)
            list->InsertColumn(c, QStringLiteral("Column %1").arg(c + 1), 150);
        list->ResetRows(rows);
    }

    void BindPairs(QList<std::pair<QString, QString>> pairs, int rows = 10) {
        Columns(2, rows);
        for (const auto& [first, second] : pairs)
            record.AddEntry(first, second);
        list->BindEntries(&record.entries);
    }

    QPoint CellCentre(int row, int column) {
        return list->visualRect(list->model()->index(row, column)).center();
    }

    void Click(int row, int column) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(row, column));
    }

    CWizListEdit* Editor() { return list->GetEditor(); }

    // A key to whatever has the keyboard focus (the open editor, or the list).
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // A modal dialog that closed may leave the offscreen window inactive: activate it again,
        // as the window system does, so that the focus returns to where it was.
        if (!QApplication::focusWidget())
            QApplication::setActiveWindow(&window);
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }

    void Type(const QString& text) {
        ASSERT_NE(Editor(), nullptr);
        QTest::keyClicks(Editor(), text);
    }

    std::pair<int, int> EditorCell() {
        return Editor() ? std::pair{Editor()->GetRow(), Editor()->GetColumn()} : std::pair{-1, -1};
    }
};

TEST_F(WordList, TypingBelowTheEntriesAppendsEmptyEntriesUpToTheRow) {
    for (int column : {0, 1}) {
        SCOPED_TRACE(column);
        record.entries.clear();
        list->DeleteAllColumns();
        BindPairs({{"a", "1"}, {"b", "2"}, {"c", "3"}});
        Click(7, column);
        ASSERT_NE(Editor(), nullptr);
        Type("kiwi");
        Key(Qt::Key_Return);
        ASSERT_EQ(record.entries.size(), 8);
        for (int i = 3; i < 7; ++i)
            EXPECT_TRUE(record.entries[i].HasNoText()) << i;
        EXPECT_EQ(column == 0 ? record.entries[7].text : record.entries[7].text2, "kiwi");
        EXPECT_TRUE(column == 0 ? record.entries[7].text2.isEmpty() : record.entries[7].text.isEmpty());
        EXPECT_EQ(list->GetItemText(7, column), "kiwi");
        // Enter moved the editor one row down.
        EXPECT_EQ(EditorCell(), std::pair(8, column));
        EXPECT_TRUE(list->TakeChanged());
        Key(Qt::Key_Escape);
    }
}

TEST_F(WordList, TypingIntoAnEmptyGroupAppendsEntriesOfThatGroup) {
    Columns(3, 8);
    record.AddEntry("red", 0);
    record.AddEntry("blue", 0);
    list->BindGroups(&record.entries);
    Click(2, 1);
    Type("tiger");
    Key(Qt::Key_Tab);
    ASSERT_EQ(record.entries.size(), 5);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(record.entries[i].group, 1) << i;
    EXPECT_EQ(FirstTexts(record.entries), QStringList({"red", "blue", "", "", "tiger"}));
    EXPECT_EQ(list->GetItemText(2, 1), "tiger");
    EXPECT_EQ(list->GetCellIcon(2, 1), 1);
    EXPECT_EQ(list->GetCellIcon(0, 1), 0);
    EXPECT_EQ(EditorCell(), std::pair(2, 2));
}

TEST_F(WordList, EditorMovesWithTheKeysAndStaysPutAtTheEdges) {
    BindPairs({{"cat", "dog"}, {"sun", "moon"}}, 4);
    const struct {
        int row, column;
        Qt::Key key;
        bool caretHome; // Home first, so that the caret is at the start
        int wantRow, wantColumn;
    } cases[] = {
        {1, 0, Qt::Key_Return, false, 2, 0}, {3, 0, Qt::Key_Return, false, 3, 0}, // last row
        {1, 0, Qt::Key_Down, false, 2, 0},   {3, 1, Qt::Key_Down, false, 3, 1},
        {1, 0, Qt::Key_Tab, false, 1, 1},    {1, 1, Qt::Key_Tab, false, 1, 1}, // last column
        {0, 0, Qt::Key_Right, false, 0, 1},  {0, 1, Qt::Key_Right, false, 0, 1},
        {0, 1, Qt::Key_Left, true, 0, 0},    {0, 0, Qt::Key_Left, true, 0, 0}, // start of column 0
        {2, 1, Qt::Key_Up, false, 1, 1},     {0, 1, Qt::Key_Up, false, 0, 1},  // row 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("row %1 column %2 key %3").arg(c.row).arg(c.column).arg(c.key).toStdString());
        Click(c.row, c.column);
        ASSERT_NE(Editor(), nullptr);
        CWizListEdit* first = Editor();
        if (c.caretHome)
            Key(Qt::Key_Home);
        Key(c.key);
        ASSERT_NE(Editor(), nullptr);
        EXPECT_NE(Editor(), first);
        EXPECT_EQ(EditorCell(), std::pair(c.wantRow, c.wantColumn));
        // The new editor starts with its cell's text, all selected.
        EXPECT_EQ(Editor()->text(), list->GetItemText(c.wantRow, c.wantColumn));
        EXPECT_EQ(Editor()->selectedText(), Editor()->text());
        Key(Qt::Key_Escape);
    }
    // Untouched texts: nothing was stored, no snapshot was pushed.
    EXPECT_EQ(FirstTexts(record.entries), QStringList({"cat", "sun"}));
    EXPECT_EQ(list->GetSnapshotCount(), 1);
    EXPECT_FALSE(list->TakeChanged());

    // Inside the text the arrows move the caret and the editor stays.
    Click(0, 0);
    CWizListEdit* editor = Editor();
    Key(Qt::Key_Left);
    EXPECT_EQ(Editor(), editor);
    EXPECT_EQ(editor->cursorPosition(), 2);
    Key(Qt::Key_Right);
    EXPECT_EQ(Editor(), editor);
}

TEST_F(WordList, EscapeEndsTheEditWithoutStoringOrMoving) {
    BindPairs({{"cat", "dog"}});
    Click(0, 0);
    Type("lion");
    EXPECT_EQ(Editor()->text(), "lion");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(record.entries[0].text, "cat");
    EXPECT_EQ(list->GetItemText(0, 0), "cat");
    EXPECT_EQ(list->GetSnapshotCount(), 1);
    EXPECT_FALSE(list->TakeChanged());
    EXPECT_EQ(list->hasFocus(), true);
}

TEST_F(WordList, ClickingElsewhereKeepsTheTypedText) {
    BindPairs({{"cat", "dog"}});
    Click(0, 0);
    Type("lion");
    Click(3, 1);
    EXPECT_EQ(record.entries[0].text, "lion");
    EXPECT_EQ(EditorCell(), std::pair(3, 1));
    EXPECT_EQ(list->GetSnapshotCount(), 2);
}

TEST_F(WordList, ColumnTextWritesEmptyCellsAsHashesAndReadsThemBack) {
    Columns(1, 6);
    EXPECT_EQ(list->GetColumnText(0), "###\r\n");
    list->SetItemText(3, 0, "late");
    const QString text = list->GetColumnText(0);
    EXPECT_EQ(text, "###\r\n###\r\n###\r\nlate\r\n");
    list->ResetRows(6);
    list->SetItemText(5, 0, "gone");
    list->SetColumnText(0, text);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(list->GetItemText(row, 0), row == 3 ? "late" : "") << row;
    EXPECT_EQ(list->GetColumnText(0), text);
    // A cell reads at most 254 characters.
    list->SetItemText(0, 0, QString(300, 'x'));
    EXPECT_EQ(list->GetColumnText(0).section("\r\n", 0, 0).size(), 254);
}

TEST_F(WordList, HistoryKeepsTwentySnapshotsAndUndoWritesBackIntoTheEntries) {
    BindPairs({}, 30);
    Click(0, 0);
    for (int i = 0; i < 25; ++i) {
        Type(QStringLiteral("w%1").arg(i));
        Key(Qt::Key_Return);
    }
    Key(Qt::Key_Escape);
    ASSERT_EQ(record.entries.size(), 25);
    EXPECT_EQ(list->GetSnapshotCount(), 20);
    EXPECT_EQ(list->GetSnapshotIndex(), 19);
    list->TakeChanged();

    // Nineteen undos each take one word away, in the list and in the entries.
    for (int step = 1; step <= 19; ++step) {
        const QStringList before = FirstTexts(record.entries);
        list->ExecuteCommand(ID_EDIT_UNDO);
        EXPECT_NE(FirstTexts(record.entries), before) << step;
        EXPECT_TRUE(list->TakeChanged()) << step;
        EXPECT_EQ(record.entries[25 - step].text, "") << step;
        EXPECT_EQ(list->GetItemText(25 - step, 0), "") << step;
    }
    EXPECT_FALSE(list->CanUndo());
    const QStringList oldest = FirstTexts(record.entries);
    EXPECT_EQ(oldest.mid(0, 7), QStringList({"w0", "w1", "w2", "w3", "w4", "w5", ""}));
    list->ExecuteCommand(ID_EDIT_UNDO);
    EXPECT_EQ(FirstTexts(record.entries), oldest);
    EXPECT_FALSE(list->TakeChanged());

    // Redo brings them back; an edit after an undo drops what redo would have restored.
    for (int step = 0; step < 19; ++step)
        list->ExecuteCommand(ID_EDIT_REDO);
    EXPECT_EQ(record.entries[24].text, "w24");
    EXPECT_EQ(list->GetItemText(24, 0), "w24");
    list->ExecuteCommand(ID_EDIT_UNDO);
    list->ExecuteCommand(ID_EDIT_UNDO);
    EXPECT_TRUE(list->CanRedo());
    Click(0, 1);
    Type("new");
    Key(Qt::Key_Escape); // cancelled: nothing pushed
    EXPECT_TRUE(list->CanRedo());
    Click(0, 1);
    Type("new");
    Key(Qt::Key_Return);
    EXPECT_FALSE(list->CanRedo());
    EXPECT_EQ(record.entries[0].text2, "new");
}

TEST_F(WordList, UndoAndRedoByKeyInTheEditor) {
    BindPairs({{"cat", ""}});
    Click(0, 0);
    Type("one");
    Key(Qt::Key_Return);
    Type("two");
    Key(Qt::Key_Return);
    ASSERT_EQ(FirstTexts(record.entries), QStringList({"one", "two"}));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FirstTexts(record.entries), QStringList({"one", ""}));
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(FirstTexts(record.entries), QStringList({"one", "two"}));
}

TEST_F(WordList, PasteFollowsTheClipboardShape) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    BindPairs({{"cat", "dog"}, {"sun", "moon"}});

    // One word goes into the open editor only.
    Click(1, 0);
    clipboard->setText("star\r\n");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Editor()->text(), "star");
    EXPECT_EQ(record.entries[1].text, "sun");
    Key(Qt::Key_Escape);

    // One line of two fields fills both texts of the editor's row.
    Click(1, 0);
    clipboard->setText("star\tplanet");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(record.entries[1].text, "star");
    EXPECT_EQ(record.entries[1].text2, "planet");
    EXPECT_EQ(Editor()->text(), "star");
    Key(Qt::Key_Escape);

    // Three lines from column 1 write second texts downwards, appending entries as needed.
    Click(1, 1);
    clipboard->setText("x\r\ny\r\nz\r\n");
    list->ExecuteCommand(ID_EDIT_PASTE);
    EXPECT_EQ(FirstTexts(record.entries), QStringList({"cat", "star", "", ""}));
    EXPECT_EQ(SecondTexts(record.entries), QStringList({"dog", "x", "y", "z"}));
    EXPECT_EQ(list->GetItemText(3, 1), "z");
    Key(Qt::Key_Escape);

    // Paste all wants as many fields as the list has columns.
    std::unique_ptr<QMenu> menu;
    const auto pasteAllEnabled = [&] {
        menu = list->CreateContextMenu();
        for (QAction* action : menu->findChildren<QAction*>())
            if (action->data().toInt() == ID_LIST_PASTE_ALL)
                return action->isEnabled();
        return false;
    };
    clipboard->setText("a\nb\n");
    EXPECT_FALSE(pasteAllEnabled());
    list->ExecuteCommand(ID_LIST_PASTE_ALL);
    EXPECT_EQ(record.entries.size(), 4);
    clipboard->setText("a\talpha\nb\n");
    EXPECT_TRUE(pasteAllEnabled());
    list->ExecuteCommand(ID_LIST_PASTE_ALL);
    EXPECT_EQ(FirstTexts(record.entries), QStringList({"a", "b"}));
    EXPECT_EQ(SecondTexts(record.entries), QStringList({"alpha", ""}));
    EXPECT_EQ(list->GetItemText(2, 0), "");
}

TEST_F(WordList, ColumnCommandsCopyCutCloseGapsAndPaste) {
    BindPairs({{"w1", "p"}, {"", "q"}, {"w2", "r"}, {"", "s"}});
    Click(0, 0);
    list->ExecuteCommand(ID_LIST_CLOSE_COLUMN_GAPS);
    EXPECT_EQ(FirstTexts(record.entries), QStringList({"w1", "w2", "", ""}));
    EXPECT_EQ(SecondTexts(record.entries), QStringList({"p", "q", "r", "s"}));
    EXPECT_EQ(list->GetItemText(1, 0), "w2");
    EXPECT_TRUE(list->TakeChanged());

    list->ExecuteCommand(ID_LIST_COPY_COLUMN);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "w1\r\nw2\r\n\r\n\r\n");
    Key(Qt::Key_Escape);
    Click(0, 1);
    list->ExecuteCommand(ID_LIST_CUT_COLUMN);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "p\r\nq\r\nr\r\ns\r\n");
    EXPECT_EQ(SecondTexts(record.entries), QStringList({"", "", "", ""}));
    CopyTextToClipboard("one\ntwo\nthree\nfour\nfive\n");
    list->ExecuteCommand(ID_LIST_PASTE_COLUMN);
    EXPECT_EQ(SecondTexts(record.entries), QStringList({"one", "two", "three", "four", "five"}));
    EXPECT_EQ(record.entries[4].text, "");
    Key(Qt::Key_Escape);

    // A one-column unbound list has a current column without an editor, but binds nothing.
    CWizListCtrl single;
    single.InsertColumn(0, "Groups", 100);
    single.ResetRows(3);
    EXPECT_EQ(single.GetCurrentColumn(), 0);
    EXPECT_EQ(list->GetCurrentColumn(), -1);
}

TEST_F(WordList, RemoveEmptyRowsAndSwapColumns) {
    CwImage picture;
    BindPairs({{"a", "1"}, {"", ""}, {"b", ""}});
    record.entries[1].pictures[wiztile::Face] = &picture;
    list->ExecuteCommand(ID_LIST_REMOVE_EMPTY_ROWS);
    EXPECT_EQ(FirstTexts(record.entries), QStringList({"a", "b"}));
    list->ExecuteCommand(ID_LIST_SWAP_COLUMNS);
    EXPECT_EQ(FirstTexts(record.entries), QStringList({"1", ""}));
    EXPECT_EQ(SecondTexts(record.entries), QStringList({"a", "b"}));
    EXPECT_EQ(list->GetItemText(0, 1), "a");

    // In groups, swapping exchanges groups 0 and 1 only.
    CWizardSettings groups;
    groups.AddEntry("x", 0);
    groups.AddEntry("y", 1);
    groups.AddEntry("z", 2);
    list->BindGroups(&groups.entries);
    list->ExecuteCommand(ID_LIST_SWAP_COLUMNS);
    EXPECT_EQ(groups.entries[0].group, 1);
    EXPECT_EQ(groups.entries[1].group, 0);
    EXPECT_EQ(groups.entries[2].group, 2);
}

TEST_F(WordList, SortsAreAscendingAndStable) {
    BindPairs({{"apple", "10"}, {"Zebra", "9"}, {"apple", "10b"}, {"bee", "x"}});
    Click(0, 0);
    list->ExecuteCommand(ID_LIST_SORT_ALPHABETICAL);
    EXPECT_EQ(FirstTexts(record.entries), QStringList({"Zebra", "apple", "apple", "bee"}));
    EXPECT_EQ(SecondTexts(record.entries), QStringList({"9", "10", "10b", "x"}));
    Key(Qt::Key_Escape);

    Click(0, 1);
    list->ExecuteCommand(ID_LIST_SORT_ALPHABETICAL);
    EXPECT_EQ(SecondTexts(record.entries), QStringList({"10", "10b", "9", "x"}));
    list->ExecuteCommand(ID_LIST_SORT_NUMERICAL);
    // "x" counts as 0; "10" and "10b" are equal and keep their order.
    EXPECT_EQ(SecondTexts(record.entries), QStringList({"x", "9", "10", "10b"}));
    EXPECT_EQ(FirstTexts(record.entries), QStringList({"bee", "Zebra", "apple", "apple"}));
    EXPECT_EQ(list->GetItemText(0, 0), "bee");
}

TEST_F(WordList, GroupsOfATwoColumnListSplitTheSecondTextsOnce) {
    Columns(2, 5);
    record.AddEntry("cat", "chat");
    record.AddEntry("dog", "chien");
    list->BindGroups(&record.entries);
    ASSERT_EQ(record.entries.size(), 4);
    EXPECT_EQ(record.entries[2].text, "chat");
    EXPECT_EQ(record.entries[2].group, 1);
    EXPECT_EQ(list->GetItemText(1, 1), "chien");
    list->RefreshGroups();
    EXPECT_EQ(record.entries.size(), 4);
}

TEST_F(WordList, CellIconsTellTextsAndPictures) {
    CwImage cover, face;
    BindPairs({{"a", "b"}, {"", ""}, {"c", "d"}});
    record.entries[0].pictures[wiztile::Cover] = &cover;
    record.entries[1].pictures[wiztile::Face] = &face;
    record.entries[2].pictures[wiztile::Face] = &face;
    list->Refresh();
    EXPECT_EQ(list->GetCellIcon(0, 0), 7);
    EXPECT_EQ(list->GetCellIcon(0, 1), 10);
    EXPECT_EQ(list->GetCellIcon(1, 0), 0);
    EXPECT_EQ(list->GetCellIcon(2, 0), 2);
    EXPECT_EQ(list->GetCellIcon(2, 1), 4);
    EXPECT_EQ(list->GetCellIcon(5, 0), 0);
}

TEST_F(WordList, CommitTakesTheOpenEditorsTextAndClosesOnlyWhenAsked) {
    BindPairs({{"cat", ""}});
    Click(0, 0);
    Type("lynx");
    EXPECT_TRUE(list->CommitEdit());
    EXPECT_EQ(record.entries[0].text, "lynx");
    EXPECT_NE(Editor(), nullptr);
    EXPECT_EQ(list->GetSnapshotCount(), 1);
    list->TakeChanged();
    list->SetCloseOnCommit(true);
    Type("X");
    EXPECT_TRUE(list->CommitEdit());
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(record.entries[0].text, "lynxX");
    QApplication::processEvents();
    EXPECT_FALSE(list->CommitEdit() && list->TakeChanged() && list->IsChanged());
}

TEST_F(WordList, CheckBoxesInSingleModeKeepOneRowTicked) {
    Columns(1, 6);
    list->EnableCheckBoxes(true);
    Click(2, 0);
    EXPECT_TRUE(list->GetCheck(2));
    const QRect cell = list->visualRect(list->model()->index(4, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.left() + 8, cell.center().y()));
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(list->GetCheck(row), row == 4) << row;
    // A click on the box opens no editor.
    EXPECT_EQ(Editor(), nullptr);
}

// Pictures chosen from files: the copies, the entry's slot, and the aspect dialog remembered by
// each list on its own.
struct WordListPictures : WordList {
    QString file;
    void SetUp() override {
        WordList::SetUp();
        file = sandbox.Path() + "/pic.png";
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(file));
        CFileDialog::SetHandler([this](CFileDialog& dialog) {
            dialog.SetChosenPath(file);
            return true;
        });
    }
    void TearDown() override { CFileDialog::SetHandler(nullptr); }
};

TEST_F(WordListPictures, ChosenFilesAreCopiedUnderNumbersOfTheRun) {
    BindPairs({{"a", "b"}});
    Click(0, 0);
    const int first = CWizListCtrl::LastPictureNumber() + 1;
    int asked = 0;
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.ExecuteCommand(IDOK); }, &asked);
    list->ExecuteCommand(ID_LIST_CHOOSE_FACE_PICTURE);
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.ExecuteCommand(IDOK); }, &asked);
    list->ExecuteCommand(ID_LIST_CHOOSE_COVER_PICTURE);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(CWizListCtrl::LastPictureNumber(), first + 1);
    const QString folder = PrivateTempRoot();
    for (int n : {first, first + 1})
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/~zkwizopen%1.dat").arg(n))) << n;
    ASSERT_EQ(list->GetPictures().size(), 2);
    EXPECT_EQ(record.entries[0].pictures[wiztile::Face], list->GetPictures()[0]);
    EXPECT_EQ(record.entries[0].pictures[wiztile::Cover], list->GetPictures()[1]);
    EXPECT_TRUE(record.entries[0].pictures[wiztile::Face]->GetFileName().endsWith(
        QStringLiteral("~zkwizopen%1.dat").arg(first)));
    EXPECT_EQ(list->GetCellIcon(0, 0), 8);

    // Remove empties the slot; the list keeps the picture until it goes.
    list->ExecuteCommand(ID_LIST_REMOVE_FACE_PICTURE);
    EXPECT_EQ(record.entries[0].pictures[wiztile::Face], nullptr);
    EXPECT_EQ(list->GetPictures().size(), 2);
    EXPECT_EQ(list->GetCellIcon(0, 0), 7);

    // A cancelled aspect dialog keeps the slot as it was.
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.reject(); });
    list->ExecuteCommand(ID_LIST_CHOOSE_MARKED_PICTURE);
    EXPECT_EQ(record.entries[0].pictures[wiztile::Marked], nullptr);
    EXPECT_EQ(list->GetPictures().size(), 2);

    // A file that is no picture is copied but not taken, and no dialog asks about it.
    file = sandbox.Path() + "/notes.png";
    WriteFileBytes(file, "not a picture");
    asked = 0;
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.ExecuteCommand(IDOK); }, &asked);
    list->ExecuteCommand(ID_LIST_CHOOSE_MARKED_PICTURE);
    QApplication::processEvents();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(record.entries[0].pictures[wiztile::Marked], nullptr);
    EXPECT_EQ(list->GetPictures().size(), 2);
    EXPECT_TRUE(QFileInfo::exists(
        folder + QStringLiteral("/~zkwizopen%1.dat").arg(CWizListCtrl::LastPictureNumber())));
}

TEST_F(WordListPictures, PastedPictureFillsTheSlot) {
    BindPairs({{"a", "b"}});
    Click(0, 1);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    int asked = 0;
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.ExecuteCommand(IDOK); }, &asked);
    list->ExecuteCommand(ID_LIST_PASTE_MARKED_PICTURE);
    EXPECT_EQ(asked, 1);
    ASSERT_NE(record.entries[0].pictures[wiztile::Marked], nullptr);
    EXPECT_EQ(record.entries[0].pictures[wiztile::Marked]->GetWidth(), 8);
    EXPECT_EQ(list->GetCellIcon(0, 1), 5);
    EXPECT_TRUE(list->TakeChanged());
    // Pictures push no snapshot.
    EXPECT_EQ(list->GetSnapshotCount(), 1);
}

TEST_F(WordListPictures, AspectChoiceIsRememberedByItsListOnly) {
    BindPairs({{"a", "b"}, {"c", "d"}});
    CWizListCtrl other(&window);
    other.InsertColumn(0, "A", 100);
    other.InsertColumn(1, "B", 100);
    other.ResetRows(3);
    CWizardSettings otherRecord;
    otherRecord.AddEntry("e", "f");
    other.BindEntries(&otherRecord.entries);
    other.show();

    int asked = 0;
    Click(0, 0);
    Answer<CImageAspectDlg>(
        [](CImageAspectDlg& d) {
            d.ExecuteCommand(CImageAspectDlg::IDC_FIT);
            d.ExecuteCommand(CImageAspectDlg::IDC_DONT_ASK);
            d.ExecuteCommand(IDOK);
        },
        &asked);
    list->ExecuteCommand(ID_LIST_CHOOSE_FACE_PICTURE);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(list->IsAspectRemembered());
    Key(Qt::Key_Return);
    list->ExecuteCommand(ID_LIST_CHOOSE_FACE_PICTURE);
    EXPECT_EQ(asked, 1);
    ASSERT_NE(record.entries[1].pictures[wiztile::Face], nullptr);
    EXPECT_EQ(record.entries[1].pictures[wiztile::Face]->GetAspectMode(), CwImage::AspectFit);

    other.BeginCellEdit(0, 0);
    Answer<CImageAspectDlg>([](CImageAspectDlg& d) { d.ExecuteCommand(IDOK); }, &asked);
    other.ExecuteCommand(ID_LIST_CHOOSE_FACE_PICTURE);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(other.IsAspectRemembered());
}

// Which commands a menu offers, and whether each is enabled.
QMap<int, bool> MenuCommands(QMenu* menu) {
    QMap<int, bool> commands;
    for (QAction* action : menu->findChildren<QAction*>())
        if (action->data().toInt() > 0)
            commands.insert(action->data().toInt(), action->isEnabled());
    return commands;
}

TEST_F(WordList, ContextMenuOffersWhatTheStateAllows) {
    BindPairs({{"cat", "dog"}});
    QGuiApplication::clipboard()->setText("one\ntwo\n");
    std::unique_ptr<QMenu> menu = list->CreateContextMenu();
    QMap<int, bool> commands = MenuCommands(menu.get());
    // Two columns and no editor: no column commands, no pictures, the list commands.
    EXPECT_FALSE(commands.value(ID_EDIT_UNDO, true));
    EXPECT_FALSE(commands.value(ID_EDIT_REDO, true));
    EXPECT_FALSE(commands.value(ID_EDIT_PASTE, true));
    EXPECT_FALSE(commands.value(ID_EDITOR_INSERT_SYMBOL, true));
    EXPECT_FALSE(commands.contains(ID_LIST_CUT_COLUMN));
    EXPECT_FALSE(commands.contains(ID_LIST_CHOOSE_FACE_PICTURE));
    EXPECT_TRUE(commands.value(ID_LIST_SWAP_COLUMNS));
    EXPECT_FALSE(commands.value(ID_LIST_PASTE_ALL, true));

    // An edit, then an editor on the entry's row: undo, pictures, the column and its sorts.
    Click(0, 0);
    Type("lion");
    Key(Qt::Key_Return);
    Click(0, 0);
    menu = list->CreateContextMenu();
    commands = MenuCommands(menu.get());
    EXPECT_TRUE(commands.value(ID_EDIT_UNDO));
    EXPECT_FALSE(commands.value(ID_EDIT_REDO, true));
    EXPECT_TRUE(commands.value(ID_EDIT_CUT));
    EXPECT_TRUE(commands.value(ID_EDIT_PASTE));
    EXPECT_TRUE(commands.value(ID_EDITOR_SELECT_ALL));
    EXPECT_TRUE(commands.value(ID_LIST_CHOOSE_COVER_PICTURE));
    EXPECT_FALSE(commands.value(ID_LIST_REMOVE_COVER_PICTURE, true));
    EXPECT_TRUE(commands.value(ID_LIST_PASTE_COLUMN));
    EXPECT_TRUE(commands.contains(ID_LIST_SORT_NUMERICAL));
    // Below the entries there is no entry to give a picture.
    Key(Qt::Key_Escape);
    Click(4, 0);
    menu = list->CreateContextMenu();
    EXPECT_FALSE(MenuCommands(menu.get()).contains(ID_LIST_CHOOSE_FACE_PICTURE));
    Key(Qt::Key_Escape);

    // A right click shows the menu; its command reaches the list, the editor stays open.
    CopyTextToClipboard("x\ny\n");
    Click(0, 1);
    CWizListEdit* editor = Editor();
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        shown = true;
        for (QAction* action : popup->findChildren<QAction*>())
            if (action->data().toInt() == int(ID_LIST_PASTE_COLUMN))
                action->trigger();
        popup->close();
    });
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), editor->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(editor, &rightClick);
    EXPECT_TRUE(shown);
    EXPECT_EQ(SecondTexts(record.entries), QStringList({"x", "y"}));
    EXPECT_EQ(Editor(), editor);
}

TEST_F(WordList, TypingWidensTheEditorWithinTheList) {
    Columns(3, 4);
    list->SetColumnWidth(1, 60);
    Click(0, 1);
    const int start = Editor()->width();
    Type("hippopotamus");
    EXPECT_GT(Editor()->width(), start);
    const int fitted = Editor()->width();
    Type(QString(80, 'm'));
    EXPECT_GT(Editor()->width(), fitted);
    EXPECT_LE(Editor()->x() + Editor()->width(), list->viewport()->width());
}

TEST_F(WordList, ScrollingEndsTheEditKeepingItsText) {
    BindPairs({{"cat", "dog"}}, 40);
    Click(0, 0);
    Type("owl");
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(record.entries[0].text, "owl");
}

TEST_F(WordList, GroupColumnsCutPasteAndCloseGaps) {
    Columns(3, 6);
    record.AddEntry("red", 0);
    record.AddEntry("cat", 1);
    record.AddEntry("", 1);
    record.AddEntry("dog", 1);
    list->BindGroups(&record.entries);
    // A grid paste fills cells from the editor's cell to the right and down.
    Click(1, 0);
    CopyTextToClipboard("blue,,one\ngreen\n");
    list->ExecuteCommand(ID_EDIT_PASTE);
    EXPECT_EQ(list->GetItemText(1, 0), "blue");
    EXPECT_EQ(list->GetItemText(1, 1), "");
    EXPECT_EQ(list->GetItemText(2, 1), "dog");
    EXPECT_EQ(list->GetItemText(0, 2), "");
    EXPECT_EQ(list->GetItemText(1, 2), "one");
    EXPECT_EQ(list->GetItemText(2, 0), "green");
    Key(Qt::Key_Escape);

    Click(0, 1);
    list->ExecuteCommand(ID_LIST_CLOSE_COLUMN_GAPS);
    EXPECT_EQ(list->GetItemText(1, 1), "dog");
    EXPECT_EQ(list->GetItemText(2, 1), "");
    list->ExecuteCommand(ID_LIST_COPY_ALL);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "red\tcat\t\r\nblue\tdog\tone\r\ngreen\t\t\r\n");
    list->ExecuteCommand(ID_LIST_CUT_COLUMN);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "cat\r\ndog\r\n");
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(list->GetItemText(row, 1), "") << row;
    EXPECT_EQ(list->GetItemText(0, 0), "red");
}

TEST_F(WordList, CheckBoxesWithoutSingleModeToggleEachRow) {
    Columns(1, 4);
    list->EnableCheckBoxes(false);
    const auto clickBox = [&](int row) {
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(cell.left() + 8, cell.center().y()));
    };
    clickBox(1);
    clickBox(3);
    EXPECT_TRUE(list->GetCheck(1));
    EXPECT_TRUE(list->GetCheck(3));
    clickBox(1);
    EXPECT_FALSE(list->GetCheck(1));
    // A click on the text opens the editor right of the box and leaves the marks alone.
    Click(2, 0);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_GE(Editor()->x(), list->visualRect(list->model()->index(2, 0)).left() + 22);
    EXPECT_TRUE(list->GetCheck(3));
    EXPECT_FALSE(list->GetCheck(2));
}

TEST(SymbolEdit, SymbolGoesInFrontOfTheSelectedWord) {
    ScriptedWizardSources sources;
    QWidget window;
    auto* edit = new CSymbolEdit(&window, sources);
    window.show();
    QApplication::setActiveWindow(&window);
    sources.symbol = 0x00E9;
    edit->SetText("big cat");
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    QTest::keyClick(edit, Qt::Key_Insert);
    EXPECT_EQ(edit->GetText(), QString::fromUtf8("big \u00e9cat"));
    EXPECT_EQ(edit->textCursor().position(), 5);

    // The menu's symbol command does the same; no choice inserts nothing.
    sources.symbol = 0;
    edit->ExecuteCommand(ID_EDITOR_INSERT_SYMBOL);
    EXPECT_EQ(edit->GetText(), QString::fromUtf8("big \u00e9cat"));
}

TEST_F(WordList, InsertInTheCellEditorPutsTheSymbolBeforeTheText) {
    BindPairs({{"cafe", ""}});
    sources.symbol = 0x2605;
    Click(0, 0);
    Key(Qt::Key_Insert);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), QString::fromUtf8("\u2605cafe"));
    EXPECT_EQ(Editor()->cursorPosition(), 1);
    Key(Qt::Key_Return);
    EXPECT_EQ(record.entries[0].text, QString::fromUtf8("\u2605cafe"));
}

TEST_F(WordList, ScreenshotOfAFilledList) {
    BindPairs({{"apple", "pomme"}, {"pear", "poire"}, {"banana", "banane"}, {"cherry", ""}}, 8);
    CwImage cover;
    record.entries[3].pictures[wiztile::Cover] = &cover;
    list->Refresh();
    Click(1, 1);
    Type("poi");
    QApplication::processEvents();
    const QString folder = QDir::current().filePath("test-output");
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(folder + "/word_list_editor.png"));
}

} // namespace

// The tests' own guard: a menu left open in its own loop (QMenu::exec, as a right click on the
// word list's editor and on the wizard's text boxes opens theirs) fails the running test, naming
// the menu, and is closed, so that the program goes on instead of waiting for ctest's time-out.
TEST_F(WordList, AMenuLeftOpenInItsOwnLoopFailsTheTestNamingItAndIsClosed) {
    BindPairs({{"cat", "dog"}});
    Click(0, 0);
    ASSERT_NE(Editor(), nullptr);
    auto* box = new CSymbolEdit(&window);
    box->show();
    // Should the guard miss a menu, this closes it, so that the test fails instead of hanging.
    QObject backstop;
    const auto closeLeftMenu = [&backstop] {
        QTimer::singleShot(kHangLimit, &backstop, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
    };
    const UnansweredWindowWait noWait(std::chrono::milliseconds(0));
    const struct {
        const char* what;
        QWidget* target;
        int firstEntry;
    } cases[] = {{"the word list's editor", Editor(), 502},
                 {"a text box of the wizard", box->viewport(), 504}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        closeLeftMenu();
        const QPoint at(5, 5);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, c.target->mapToGlobal(at));
        const std::string named = "a popup menu (\"" + GetText(c.firstEntry).toStdString() + ", ";
        EXPECT_NONFATAL_FAILURE(QApplication::sendEvent(c.target, &rightClick), named);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}
