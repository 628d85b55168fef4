// The word games' text commands of the edit tab on a sample activity in the main window: each one
// reached through its shared action, enabled only with what it needs, changing the selected tiles'
// texts as its label says, recording no undo step and marking the activity modified. And the
// Insert key's special character typed into the selected tile through the picker.

#include "ActivityCommandSupport.h"

#include "platform/Random.h"
#include "services/CommandIds.h"
#include "ui/CharacterPickerDlg.h"

#include <QComboBox>
#include <QTimer>

namespace {

using TextCommands = ActivityCommands;

TEST_F(TextCommands, EachTransformChangesTheSelectedTilesAsItsLabelSays) {
    const struct {
        UINT id;
        const char* label;
        const char* before;
        const char* face;   // after the command
        const char* marked; // after the command
        bool transformed;
    } cases[] = {
        {ID_TEXT_MASK, "Mask Letters", "Cat 2", "??? ?", "Cat 2", true},
        {ID_TEXT_INITIALS, "Initials", "the  big cat", "TBC", "the  big cat", true},
        {ID_TEXT_INITIALS, "Initials", "x-ray vision", "XV", "x-ray vision", true},
        {ID_TEXT_NO_VOWELS, "Remove Vowels", "Cat 2", "Ct 2", "Cat 2", true},
        {ID_TEXT_REVERSE, "Reverse", "Cat 2", "2 taC", "Cat 2", true},
        {ID_TEXT_SCRAMBLE, "Scramble", "x", "x", "x", true},
        {ID_TEXT_UPPER, "UPPER CASE", "Cat 2", "CAT 2", "", false},
        {ID_TEXT_LOWER, "lower case", "Cat 2", "cat 2", "", false},
        {ID_TEXT_TITLE, "Title Case", "hELLO wORLD", "Hello World", "", false},
        {ID_TEXT_EMPTY, "", "Cat 2", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        SetTexts({c.before, "Other", "Third"});
        Select({});
        EXPECT_FALSE(Enabled(c.id)) << "nothing selected";
        Select({0});
        ASSERT_TRUE(Enabled(c.id));
        if (*c.label) {
            EXPECT_EQ(Label(c.id), c.label);
        }
        const int undo = doc->GetUndoCount();
        Trigger(c.id);
        EXPECT_EQ(Tile(0)->m_faceText, c.face);
        EXPECT_EQ(Tile(0)->m_markedText, c.marked);
        EXPECT_EQ(Tile(0)->m_textSaved != 0, c.transformed);
        EXPECT_EQ(Tile(1)->m_faceText, "Other") << "an unselected tile keeps its text";
        EXPECT_EQ(doc->GetUndoCount(), undo) << "transforms record no undo step";
        EXPECT_TRUE(doc->IsModified());
        // Back to a plain tile for the next case.
        Tile(0)->m_textSaved = 0;
        Tile(0)->m_markedText.clear();
    }
}

TEST_F(TextCommands, EachPuzzleStartsFromTheSavedWordAndRestoreBringsItBack) {
    SetTexts({"Cat 2", "Dog", "Emu"});
    Select({0});
    EXPECT_FALSE(Enabled(ID_TEXT_RESTORE)) << "nothing to restore yet";
    Trigger(ID_TEXT_MASK);
    EXPECT_EQ(Tile(0)->m_faceText, "??? ?");
    Trigger(ID_TEXT_REVERSE);
    EXPECT_EQ(Tile(0)->m_faceText, "2 taC") << "the reverse of the word, not of the mask";
    EXPECT_EQ(Tile(0)->m_markedText, "Cat 2");
    ASSERT_TRUE(Enabled(ID_TEXT_RESTORE));
    EXPECT_EQ(Label(ID_TEXT_RESTORE), "Restore Word");
    doc->SetModifiedFlag(false);
    Trigger(ID_TEXT_RESTORE);
    EXPECT_EQ(Tile(0)->m_faceText, "Cat 2");
    EXPECT_EQ(Tile(0)->m_markedText, "");
    EXPECT_EQ(Tile(0)->m_textSaved, 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(Enabled(ID_TEXT_RESTORE));
    EXPECT_EQ(doc->GetUndoCount(), 0);

    // Two transformed tiles: Restore waits for one of them alone.
    Select({0, 1});
    Trigger(ID_TEXT_INITIALS);
    EXPECT_EQ(Tile(0)->m_faceText, "C");
    EXPECT_EQ(Tile(1)->m_faceText, "D");
    EXPECT_FALSE(Enabled(ID_TEXT_RESTORE));
    Select({1});
    EXPECT_TRUE(Enabled(ID_TEXT_RESTORE));
}

// The fitted text size follows the words: the short puzzle is drawn large, the restored word
// back in its own size.
TEST_F(TextCommands, TheTextSizeFollowsTheWordsOnTheTile) {
    SetTexts({"the big cat", "Dog", "Emu"});
    Tile(0)->m_fontSize = 1; // fitted to the tile alone
    doc->UpdateStatus();
    ASSERT_TRUE(PumpUntil([&] { return doc->m_bRelaid == 0 && Tile(0)->m_fitValid; }));
    const int wordSize = Tile(0)->m_faceFitSize;
    ASSERT_GT(wordSize, 1);
    Select({0});
    Trigger(ID_TEXT_INITIALS);
    ASSERT_EQ(Tile(0)->m_faceText, "TBC");
    ASSERT_TRUE(PumpUntil([&] { return doc->m_bRelaid == 0 && Tile(0)->m_fitValid; }));
    EXPECT_GT(Tile(0)->m_faceFitSize, wordSize);
    Trigger(ID_TEXT_RESTORE);
    QCoreApplication::processEvents();
    EXPECT_EQ(Tile(0)->m_faceFitSize, wordSize);
    EXPECT_EQ(int(Tile(0)->m_faceFontSize), wordSize) << "the size it is drawn in";
}

TEST_F(TextCommands, ScramblingASpacedWordTrimsTheSpaceAway) {
    SetTexts({"a b", "", ""});
    Select({0});
    QSet<QString> results;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        CrtSrand(seed);
        Trigger(ID_TEXT_SCRAMBLE);
        const QString face = Tile(0)->m_faceText;
        EXPECT_EQ(face, face.trimmed()) << seed;
        QString letters = face;
        letters.remove(' ');
        std::sort(letters.begin(), letters.end());
        EXPECT_EQ(letters, "ab") << seed;
        EXPECT_EQ(Tile(0)->m_markedText, "a b");
        results << face;
    }
    EXPECT_TRUE(results.contains("ab") || results.contains("ba"))
        << "a space moved to an end and was trimmed";
}

TEST_F(TextCommands, CaseChangesOfAMarkedTileChangeOnlyItsMarkedText) {
    SetTexts({"face words", "", ""});
    Tile(0)->m_markedText = "marked words";
    Tile(0)->m_marked = 1;
    Select({0});
    Trigger(ID_TEXT_UPPER);
    EXPECT_EQ(Tile(0)->m_markedText, "MARKED WORDS");
    EXPECT_EQ(Tile(0)->m_faceText, "face words");
    Trigger(ID_TEXT_TITLE);
    EXPECT_EQ(Tile(0)->m_markedText, "Marked Words");
    Trigger(ID_TEXT_LOWER);
    EXPECT_EQ(Tile(0)->m_markedText, "marked words");
    EXPECT_EQ(Tile(0)->m_faceText, "face words");
}

TEST_F(TextCommands, TheTransformedMarkIsNotKeptInTheFile) {
    SetTexts({"Cat 2", "Dog", "Emu"});
    Select({0});
    Trigger(ID_TEXT_MASK);
    ASSERT_TRUE(doc->IsModified());
    Reopen();
    EXPECT_EQ(Tile(0)->m_faceText, "??? ?");
    EXPECT_EQ(Tile(0)->m_markedText, "Cat 2") << "the word stays on the marked face";
    EXPECT_EQ(Tile(0)->m_textSaved, 0);
    Select({0});
    EXPECT_FALSE(Enabled(ID_TEXT_RESTORE));
}

// The picker as the Insert key opens it; the steps run once it is up.
void WhenThePickerOpens(std::function<void(CSpecialCharDlg*)> steps, bool* opened) {
    QTimer::singleShot(0, [steps = std::move(steps), opened] {
        auto* picker = qobject_cast<CSpecialCharDlg*>(QApplication::activeModalWidget());
        *opened = picker != nullptr;
        if (!picker)
            return;
        steps(picker);
        if (picker->isVisible())
            picker->reject();
    });
}

QPoint CellCentre(int index) {
    return QPoint(32 * (index % 16) + 16, 32 * (index / 16) + 32 + 16);
}

TEST_F(TextCommands, InsertTypesThePressedCharacterOfThePickerIntoTheShownText) {
    SetTexts({"Caf", "Dog", "Emu"});
    Select({0});
    Tile(0)->m_fontName = "DejaVu Sans";
    bool opened = false;
    QString font;
    // Press on "A" (index 32 of the first set), release on "B": the pressed cell counts.
    WhenThePickerOpens(
        [&](CSpecialCharDlg* picker) {
            font = picker->m_strFontName;
            picker->ShowSet(0);
            SendMouse(picker, QEvent::MouseButtonPress, CellCentre(32), Qt::LeftButton, Qt::LeftButton);
            SendMouse(picker, QEvent::MouseMove, CellCentre(33), Qt::NoButton, Qt::LeftButton);
            SendMouse(picker, QEvent::MouseButtonRelease, CellCentre(33), Qt::LeftButton, Qt::NoButton);
        },
        &opened);
    SendKey(view, Qt::Key_Insert);
    ASSERT_TRUE(opened);
    EXPECT_EQ(font, "DejaVu Sans");
    EXPECT_EQ(Tile(0)->m_faceText, "CafA");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoCount(), 0);

    // A marked tile takes it on its marked face; the picker opens on the set used last.
    doc->SetModifiedFlag(false);
    Tile(0)->m_marked = 1;
    Tile(0)->m_markedText = "x";
    Tile(0)->m_fontName.clear();
    int set = -1;
    WhenThePickerOpens(
        [&](CSpecialCharDlg* picker) {
            font = picker->m_strFontName;
            auto* list = picker->GetDlgItem<QComboBox>(CSpecialCharDlg::IDC_SET_LIST);
            list->setCurrentIndex(3); // Greek, as the teacher picks it from the list
            set = picker->CurrentSet();
            SendMouse(picker, QEvent::MouseButtonPress, CellCentre(0), Qt::LeftButton, Qt::LeftButton);
            SendMouse(picker, QEvent::MouseButtonRelease, CellCentre(0), Qt::LeftButton, Qt::NoButton);
        },
        &opened);
    SendKey(view, Qt::Key_Insert);
    ASSERT_TRUE(opened);
    EXPECT_EQ(set, 3);
    EXPECT_EQ(font, "Tahoma") << "no font on the tile or the selection";
    EXPECT_EQ(Tile(0)->m_markedText, QString("x") + QChar(0x0384));
    EXPECT_EQ(Tile(0)->m_faceText, "CafA");
    EXPECT_TRUE(doc->IsModified());

    // Closed without a choice: nothing typed, nothing modified; it had opened on Greek.
    doc->SetModifiedFlag(false);
    WhenThePickerOpens([&](CSpecialCharDlg* picker) { set = picker->CurrentSet(); }, &opened);
    SendKey(view, Qt::Key_Insert);
    ASSERT_TRUE(opened);
    EXPECT_EQ(set, 3);
    EXPECT_EQ(Tile(0)->m_markedText, QString("x") + QChar(0x0384));
    EXPECT_FALSE(doc->IsModified());

    // Two tiles, or a hidden one: no picker.
    for (const QList<int>& selection : {QList<int>{0, 1}, QList<int>{}}) {
        Select(selection);
        opened = true;
        WhenThePickerOpens([](CSpecialCharDlg*) {}, &opened);
        SendKey(view, Qt::Key_Insert);
        QCoreApplication::processEvents();
        EXPECT_FALSE(opened);
    }
    Select({2});
    Tile(2)->m_shown = 0;
    WhenThePickerOpens([](CSpecialCharDlg*) {}, &opened);
    SendKey(view, Qt::Key_Insert);
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

} // namespace
