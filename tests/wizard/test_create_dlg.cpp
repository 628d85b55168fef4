// The creation wizard's dialog opened as the document opens it: the kinds each opening mode lists,
// the kind list's hover and click, the option controls of several kinds through their own buttons
// and mouse clicks, the samples' animation and the help pages on the dialog's own timer ticks, and
// the screenshots of the kind list and of three option pages.

#include "BuildPaths.h"
#include "WizardDialogSupport.h"

#include "platform/framework/FileDialog.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wizard/KindListCtrl.h"
#include "wizard/SymbolEdit.h"
#include "wizard/WizListCtrl.h"
#include "wizard/WizListEdit.h"
#include "wizard/WizardMedia.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

namespace {

using CreateDlgTest = WizardDialogTest;

// QImage comparison treats images of different pixel formats as unequal even where the colours
// agree, so the image taken from a pixmap or from a rendering is brought to RGB32 before it meets
// an icon of the dialog.
QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// The point is in the coordinates of the list's viewport, so mouse events built from it must go to
// list->viewport() and not to the list itself. The row has to exist, because item() gives null for
// one that does not.
QPoint RowCentre(QListWidget* list, int row) {
    return list->visualItemRect(list->item(row)).center();
}

// Every file under a folder, for "nothing was written".
QStringList FilesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // QDirIterator promises no order, so the names are sorted; two listings of an unchanged folder
    // then compare equal.
    files.sort();
    return files;
}

void SaveScreenshot(QWidget& widget, const QString& name) {
    // The pictures go to a test-output folder beside the build's data folder. mkpath also succeeds
    // when the folder is already there, and a failed save marks the test as failed without
    // stopping it.
    const QString folder = QStringLiteral(ZK_BUILD_DATA_DIR) + QStringLiteral("/../test-output");
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + '/' + name));
}

} // namespace

TEST_F(CreateDlgTest, ModeHundredPlusKindListsOnlyThatKindAndOpensItsPageWithTheHelpBelowThePreview) {
    CCreateDlg& d = Open(WizardKind::Columns);
    // An assertion rather than an expectation: item(0) below would be null on an empty list, and
    // reading its text would crash the run.
    ASSERT_EQ(d.GetKindList()->count(), 1);
    // Captions of kinds start at text 201, offset by the kind's stored value: Columns is kind 5,
    // so 201 + 5 = 206.
    EXPECT_EQ(d.GetKindList()->item(0)->text(), GetText(206));
    EXPECT_EQ(d.GetKindRowCount(), 1);
    EXPECT_EQ(d.GetChosenKind(), WizardKind::Columns);
    EXPECT_EQ(d.GetPage(), CCreateDlg::Page::Options);
    EXPECT_TRUE(d.GetKindList()->isHidden()) << "the option page replaces the list";
    ASSERT_NE(d.GetHelpBrowser(), nullptr);
    EXPECT_EQ(d.GetHelpBrowser()->geometry(), QRect(490, 270, 295, 200));
    EXPECT_EQ(d.windowTitle(), GetText(109));
    // The OK and new-layout buttons stand where the page puts them, whatever the font.
    EXPECT_EQ(d.GetOkButton()->geometry(), QRect(320, 420, 140, 45));
    EXPECT_EQ(d.GetRegenerateButton()->geometry(), QRect(170, 420, 140, 45));
    EXPECT_TRUE(d.GetOkButton()->isVisible());
    EXPECT_FALSE(d.GetRegenerateButton()->isEnabled()) << "kind 5 has one layout only";
}

TEST_F(CreateDlgTest, ModeOneReopensTheWallsOwnKindOnACopyOfTheDocumentsRecord) {
    // The wall's type and the record's kind are set as a pair here; the second half of the test
    // takes the record's kind away to show that the wall's type alone decides the page.
    wall->SetType(WizardKind::Sequence);
    document.kind = WizardKind::Sequence;
    document.sequenceTerms[0] = 7;
    document.sequenceTerms[1] = 3;
    CCreateDlg& d = Open(WizardOpenMode::Reopen);
    // Reopening offers no choice of kind, so the list stays empty and there is no help browser,
    // yet a kind is already chosen.
    EXPECT_EQ(d.GetKindList()->count(), 0);
    EXPECT_EQ(d.GetKindRowCount(), 0);
    EXPECT_EQ(d.windowTitle(), GetText(1416));
    EXPECT_EQ(d.GetHelpBrowser(), nullptr);
    EXPECT_EQ(d.GetChosenKind(), WizardKind::Sequence);
    EXPECT_EQ(d.GetKindSettings(WizardKind::Sequence).sequenceTerms[0], 7);
    EXPECT_EQ(d.GetKindSettings(WizardKind::Sequence).sequenceTerms[1], 3);
    // A copy: the document's record stays the document's until OK.
    d.GetKindSettings(WizardKind::Sequence).sequenceTerms[0] = 9;
    // Writing 9 into the dialog's record must not reach the 7 held by the document; otherwise
    // cancelling the dialog could not leave the activity as it was.
    EXPECT_EQ(document.sequenceTerms[0], 7);
    EXPECT_EQ(d.GetHoverKind(), WizardKind::None);

    // A record that names no kind (an older activity) still builds the page's kind.
    document.kind = WizardKind::None;
    // From here on the test works with the new dialog; the reference d is not used again.
    CCreateDlg& old = Open(WizardOpenMode::Reopen);
    EXPECT_EQ(old.GetKindSettings(WizardKind::Sequence).kind, WizardKind::Sequence);
    // OK hands the dialog's record back, so the document's kind, None a moment ago, ends up as the
    // kind of the wall.
    old.OnOK();
    EXPECT_EQ(wall->GetType(), WizardKind::Sequence);
    EXPECT_EQ(document.kind, WizardKind::Sequence);
}

TEST_F(CreateDlgTest, ModeTwoListsTheConvertibleKindsInOrderAndEachRowActsOnItsOwnKind) {
    document.kind = WizardKind::MatchPairs;
    document.AddEntry(QStringLiteral("cat"), 0);
    document.AddEntry(QStringLiteral("Katze"), 1);
    // The expected rows are worked out with the record's own CanConvertTo, walked in the order of
    // kWizardKinds. The test therefore pins the filtering and the order of the list, not which
    // conversions are possible.
    QList<WizardKind> expected;
    for (WizardKind k : kWizardKinds)
        if (document.CanConvertTo(k))
            expected << k;
    // The list has to be a true subset. With all kinds present a row number would equal its kind's
    // index, and a mix-up between row and kind would go unnoticed.
    ASSERT_LT(expected.size(), kWizardKindCount) << "a pairs activity cannot become every kind";
    // Rows 1 and 2 are used by the hover and the click below, so at least three rows are needed.
    ASSERT_GE(expected.size(), 3);

    CCreateDlg& d = Open(WizardOpenMode::Convert);
    EXPECT_EQ(d.windowTitle(), GetText(1418));
    EXPECT_EQ(d.GetHelpBrowser(), nullptr);
    QListWidget* list = d.GetKindList();
    ASSERT_EQ(list->count(), expected.size());
    for (int row = 0; row < expected.size(); ++row) {
        const WizardKind kind = expected[row];
        // GetKindAtRow is the bridge from a list row to a kind; hover, click and icon all depend
        // on it once some kinds are left out of the list.
        EXPECT_EQ(d.GetKindAtRow()[size_t(row)], kind);
        EXPECT_EQ(list->item(row)->text(), GetText(201 + StoredValue(kind)));
        // The icon of a row is the icon of its kind, whatever its row.
        EXPECT_EQ(Rgb(list->item(row)->icon().pixmap(60, 42).toImage()), d.GetIcon(kind))
            << StoredValue(kind);
    }

    // Hovering row 2 shows the kind of row 2; the empty area changes nothing.
    MoveMouse(list->viewport(), RowCentre(list, 2));
    // The hover kind comes from the row-to-kind table, so it is the third convertible kind and not
    // the kind with index 2.
    EXPECT_EQ(d.GetHoverKind(), expected[2]);
    // Two pixels in from the lower right corner there is no item under the mouse; the hover kind
    // of the last row visited stays as it is.
    MoveMouse(list->viewport(), QPoint(list->viewport()->width() - 2, list->viewport()->height() - 2));
    EXPECT_EQ(d.GetHoverKind(), expected[2]);
    // Activating without a selection must leave the choice at None instead of falling back to some
    // row.
    d.GetKindListCtrl()->OnItemActivate(); // nothing selected yet
    EXPECT_EQ(d.GetChosenKind(), WizardKind::None);

    // One click on row 1 chooses its kind and converts a copy of the record to it.
    ClickAndRelease(list->viewport(), RowCentre(list, 1));
    // The choice is made by a single press and release; no double click and no OK is needed to get
    // from the list to the record.
    EXPECT_EQ(d.GetChosenKind(), expected[1]);
    EXPECT_EQ(d.GetKindSettings(expected[1]).kind, expected[1]);
    EXPECT_EQ(document.kind, WizardKind::MatchPairs) << "the document's record is untouched";
}

TEST_F(CreateDlgTest, IconsAreTheSampleWallsScaledToSixtyByFortyTwo) {
    CCreateDlg& d = Open(WizardOpenMode::New);
    ASSERT_EQ(d.GetKindList()->count(), kWizardKindCount);
    for (WizardKind k : kWizardKinds) {
        EXPECT_EQ(d.GetIcon(k).size(), QSize(60, 42)) << StoredValue(k);
        // A new activity lists all kinds, so here, unlike in the convert mode, row and kind index
        // are the same number.
        EXPECT_EQ(d.GetKindAtRow()[KindIndex(k)], k);
    }
    // Icon 1 is the word grid's sample: nine tiles whose texts are a..i.
    CWall* sample = d.GetSampleWall(WizardKind::WordGrid);
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(sample->GetTileCount(), 9);
    // The comparison is pixel for pixel, so the expected icon has to be built with the same plain
    // drawing and the same smooth scaling, which stretches the wall to 60 by 42 without keeping
    // its proportions.
    const QImage expected = Rgb(CCreateDlg::RenderWall(*sample, CWallDrawContext::Plain())
                                    .scaled(60, 42, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    EXPECT_EQ(d.GetIcon(WizardKind::WordGrid), expected);
    // The quiz's sample is its first and only question page.
    ASSERT_NE(d.GetQuizSampleWall(), nullptr);
    EXPECT_EQ(d.GetQuizSampleWall()->GetType(), WizardKind::Quiz);
    // The word search's sample holds real words, which its animation finds: the second word's
    // letters are marked at the third second of hovering.
    CWall* search = d.GetSampleWall(WizardKind::WordSearch);
    ASSERT_NE(search, nullptr);
    // The loop at the end checks just the tiles with code 501. Without such a tile it would check
    // nothing and pass, hence this assertion first.
    ASSERT_NE(search->FindTileByCode(501), nullptr);
    QListWidget* list = d.GetKindList();
    MoveMouse(list->viewport(), list->visualItemRect(list->item(3)).center());
    ASSERT_EQ(d.GetHoverKind(), WizardKind::WordSearch);
    // Timer 100 drives the animation. Thirty calls stand for three seconds of hovering, and the
    // test makes them itself instead of waiting.
    for (int i = 0; i < 30; ++i)
        d.OnTimer(100);
    // The letters of one word share a code, so all tiles are walked; looking at the one tile
    // FindTileByCode returns would miss a letter left unmarked.
    for (const tile* t : search->Tiles())
        if (t->m_code == 501) {
            EXPECT_TRUE(t->m_marked);
        }
}

TEST_F(CreateDlgTest, GridSpinsCountByOneWithinTheirLimits) {
    CCreateDlg& d = Open(WizardKind::WordGrid);
    CSpinButtons* columns = d.GetSpin(CCreateDlg::IDC_COLUMNS_SPIN);
    ASSERT_NE(columns, nullptr);
    // A new word grid holds 0 columns and 0 rows, which the page shows as text 927 instead of a
    // digit. The first click to the right therefore leads from that text to 1.
    EXPECT_EQ(d.GetColumnsValue()->text(), GetText(927));
    EXPECT_EQ(d.GetRowsValue()->text(), GetText(927));
    columns->Right()->click();
    EXPECT_EQ(d.GetColumnsValue()->text(), QStringLiteral("1"));
    // From 1, thirty more clicks would reach 31; the value stops at 30.
    for (int i = 0; i < 30; ++i)
        columns->Right()->click();
    EXPECT_EQ(d.GetColumnsValue()->text(), QStringLiteral("30"));
    // Forty clicks down from 30 overshoot by ten, which shows that the count stops at 0 and
    // neither wraps round nor goes negative.
    for (int i = 0; i < 40; ++i)
        columns->Left()->click();
    EXPECT_EQ(d.GetKindSettings(WizardKind::WordGrid).columns, 0) << "kind 1 counts down to automatic";

    // The lower limit depends on the kind and on the direction: a blank grid needs at least 1 of
    // both, while a table may go to 0 columns but not below 1 row.
    const struct {
        WizardKind kind;
        int spin;
        int lowest;
    } cases[] = {
        {WizardKind::BlankGrid, CCreateDlg::IDC_COLUMNS_SPIN, 1},
        {WizardKind::BlankGrid, CCreateDlg::IDC_ROWS_SPIN, 1},
        {WizardKind::Table, CCreateDlg::IDC_COLUMNS_SPIN, 0},
        {WizardKind::Table, CCreateDlg::IDC_ROWS_SPIN, 1},
    };
    for (const auto& c : cases) {
        CCreateDlg& page = Open(c.kind);
        CSpinButtons* spin = page.GetSpin(c.spin);
        // Three steps up come first so that the way down starts above the limit. This matters for
        // the table's rows, whose record opens at 0 although the spin does not go below 1.
        for (int i = 0; i < 3; ++i)
            spin->Right()->click();
        for (int i = 0; i < 40; ++i)
            spin->Left()->click();
        const CWizardSettings& r = page.GetKindSettings(c.kind);
        // Each case names one spin, so the field compared is picked by the same id: columns for
        // the columns spin, otherwise rows.
        EXPECT_EQ(c.spin == CCreateDlg::IDC_COLUMNS_SPIN ? r.columns : r.rows, c.lowest)
            << "kind " << StoredValue(c.kind) << " spin " << c.spin;
    }
}

TEST_F(CreateDlgTest, DecimalAndChoiceSpinsStopAtTheirEnds) {
    CCreateDlg& numbers = Open(WizardKind::RandomNumbers);
    CSpinButtons* decimals = numbers.GetSpin(CCreateDlg::IDC_DECIMALS_SPIN);
    // The page opens with 2 decimal places; twelve clicks would make 14 and are held at 8. The
    // twelve clicks back would end at -4 and are held at 0.
    for (int i = 0; i < 12; ++i)
        decimals->Right()->click();
    EXPECT_EQ(numbers.GetKindSettings(WizardKind::RandomNumbers).decimalPlaces, 8);
    EXPECT_EQ(numbers.GetDecimalsValue()->text(), QStringLiteral("8"));
    for (int i = 0; i < 12; ++i)
        decimals->Left()->click();
    EXPECT_EQ(numbers.GetKindSettings(WizardKind::RandomNumbers).decimalPlaces, 0);

    CCreateDlg& board = Open(WizardKind::OpinionBoard);
    CSpinButtons* choices = board.GetSpin(CCreateDlg::IDC_COLOUR_COUNT_SPIN);
    // The board opens with 5 choices. Twelve clicks down stop at 2, and twelve up from there would
    // give 14 but stop at 10.
    for (int i = 0; i < 12; ++i)
        choices->Left()->click();
    EXPECT_EQ(board.GetKindSettings(WizardKind::OpinionBoard).colourCount, 2);
    for (int i = 0; i < 12; ++i)
        choices->Right()->click();
    EXPECT_EQ(board.GetKindSettings(WizardKind::OpinionBoard).colourCount, 10);
    EXPECT_EQ(board.GetColourCountValue()->text(), QStringLiteral("10"));
}

TEST_F(CreateDlgTest, AClickOnTheRegionPreviewPaintsTheCellUnderIt) {
    CCreateDlg& d = Open(WizardKind::RegionBoard);
    EXPECT_EQ(d.GetColumnsValue()->text(), QStringLiteral("12"));
    EXPECT_EQ(d.GetRowsValue()->text(), QStringLiteral("9"));
    // The cells of the wall as last generated: 12 x 9 from the record's defaults.
    wall->m_columns = 12;
    wall->m_rows = 9;
    // Swatch 3 of the palette, then the preview at (100, 50).
    Click(&d, QPoint(300 + 24 * 3 + 10, 60));
    // The click was at x = 300 + 24 * 3 + 10 = 382. Swatches are 24 wide and start at 300, so 82 /
    // 24 gives index 3, counted from 0, with ten pixels to spare on its left side.
    EXPECT_EQ(d.GetRegionColour(), 3);
    Click(d.GetPreviewPane(), QPoint(100, 50));
    // regionGrid is one flat array with a stride of 41, whatever the size of the board: the click
    // lands in entry 4 * 41 + 2 = 166. Its neighbour, entry 167, still holds 0, so the click
    // painted one cell and did not spill over.
    EXPECT_EQ(d.GetKindSettings(WizardKind::RegionBoard).regionGrid[4 * 41 + 2], 3);
    EXPECT_EQ(d.GetKindSettings(WizardKind::RegionBoard).regionGrid[4 * 41 + 3], 0);
}

TEST_F(CreateDlgTest, PairRadiosSetTheMatchPairsAndHiddenLettersRecordsTogether) {
    CCreateDlg& d = Open(WizardKind::MatchPairs);
    auto* radio = qobject_cast<QRadioButton*>(d.GetControl(CCreateDlg::IDC_PAIR_LAYOUT_1));
    ASSERT_NE(radio, nullptr);
    // The record opens with pair layout 2. That makes the click on the first radio a real change
    // and gives the last check something to see switched off.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(d.GetControl(CCreateDlg::IDC_PAIR_LAYOUT_2))->isChecked());
    radio->click();
    EXPECT_EQ(d.GetKindSettings(WizardKind::MatchPairs).pairLayout, 1);
    // The page on show belongs to MatchPairs, yet the same radio also writes to the record of
    // HiddenLetters, which the dialog holds at the same time.
    EXPECT_EQ(d.GetKindSettings(WizardKind::HiddenLetters).letterLabels, 1);
    EXPECT_TRUE(radio->isChecked());
    EXPECT_FALSE(qobject_cast<QRadioButton*>(d.GetControl(CCreateDlg::IDC_PAIR_LAYOUT_2))->isChecked());
}

TEST_F(CreateDlgTest, GroupNamesBecomeGroupColumns) {
    CCreateDlg& d = Open(WizardKind::GroupSort);
    CWizListCtrl* names = d.GetEntryList();
    // The page opens with the editor on the first name: a, an empty row and b are typed there.
    for (const char* text : {"a", "", "b"}) {
        // The editor is fetched anew for each name, because Return takes the text in and moves on
        // to the next row. If Return stopped opening the next editor, the assertion below would
        // name the text at which it happened.
        CWizListEdit* editor = names->GetEditor();
        ASSERT_NE(editor, nullptr) << text;
        editor->setText(QString::fromLatin1(text));
        // The key event carries its text "\r" as a real key press does, and sendEvent delivers it
        // before returning, so the local event object may go out of scope afterwards.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(editor, &enter);
    }
    // ReadControls moves the names from the list into the record and rebuilds the columns of the
    // group list from them.
    d.ReadControls();
    // The empty row survives as a blank line in groupLines, so the names keep their rows, but it
    // does not count as a group: three lines, groupCount 2 and two columns.
    EXPECT_EQ(d.GetKindSettings(WizardKind::GroupSort).groupLines, QStringLiteral("a\r\n\r\nb\r\n"));
    EXPECT_EQ(d.GetKindSettings(WizardKind::GroupSort).groupCount, 2);
    ASSERT_EQ(d.GetGroupList()->GetColumnCount(), 2);
    EXPECT_EQ(d.GetGroupList()->GetColumnWidth(0), 200);
    EXPECT_EQ(d.GetGroupList()->GetColumnHeading(0), QStringLiteral("a"));
    EXPECT_EQ(d.GetGroupList()->GetColumnHeading(1), QStringLiteral("b"));

    // Renaming a group keeps the columns.
    names->SetColumnText(0, QStringLiteral("a\r\n###\r\nc\r\n"));
    d.ReadControls();
    ASSERT_EQ(d.GetGroupList()->GetColumnCount(), 2);
    EXPECT_EQ(d.GetGroupList()->GetColumnHeading(1), QStringLiteral("c"));

    QString twelve;
    for (int i = 0; i < 12; ++i)
        twelve += QStringLiteral("g%1\r\n").arg(i);
    // The list is given twelve rows before the twelve names go in.
    names->ResetRows(12);
    names->SetColumnText(0, twelve);
    d.ReadControls();
    // Ten groups are the limit: g10 and g11 get neither a place in the count nor a column.
    EXPECT_EQ(d.GetKindSettings(WizardKind::GroupSort).groupCount, 10);
    EXPECT_EQ(d.GetGroupList()->GetColumnCount(), 10);
}

TEST_F(CreateDlgTest, ChoicePresetsFillTheChoiceList) {
    CCreateDlg& d = Open(WizardKind::OpinionBoard);
    // An empty record starts on the numbers 1 to 5.
    EXPECT_EQ(d.GetColourCombo()->currentIndex(), 0);
    EXPECT_EQ(d.GetColourList()->GetColumnText(0), QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n"));
    EXPECT_EQ(d.GetKindSettings(WizardKind::OpinionBoard).colourText1,
              QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n"));

    // Preset 2 with five choices: text 5 + 9 x 2 + 1235, last line first.
    d.GetColourCombo()->setCurrentIndex(2);
    // Qt emits activated when a user picks an item, not when code calls setCurrentIndex, so the
    // test emits the signal itself; without it the preset would not be filled in.
    emit d.GetColourCombo()->activated(2);
    // The formula gives 5 + 18 + 1235 = 1258. The text holds its choices in one string separated
    // by |.
    QStringList lines = GetText(1258).split(u'|');
    std::reverse(lines.begin(), lines.end());
    EXPECT_EQ(d.GetColourList()->GetColumnText(0),
              lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // This ties the number of parts to the number of choices in the formula; a text with another
    // count would fill the board with too many or too few lines.
    EXPECT_EQ(lines.size(), 5);
}

// The quiz's answer presets fill yes/no and true/false, each button captioned with the initials of
// its two answers in the language of the texts; the group-sort kind starts on group names of its
// own, which are no quiz answers.
TEST_F(CreateDlgTest, AnswerPresetsFillYesNoAndTrueFalseInEachLanguage) {
    const struct {
        const char* language;
        QString groups;
        QString captions[2];
        QString answers[2][2];
    } languages[] = {
        {"english",
         QStringLiteral("Group 1\r\nGroup 2"),
         {QStringLiteral("Y-N"), QStringLiteral("T-F")},
         {{QStringLiteral("Yes"), QStringLiteral("No")}, {QStringLiteral("True"), QStringLiteral("False")}}},
        {"german",
         QStringLiteral("Gruppe 1\r\nGruppe 2"),
         {QStringLiteral("J-N"), QStringLiteral("W-F")},
         {{QStringLiteral("Ja"), QStringLiteral("Nein")},
          {QStringLiteral("Wahr"), QStringLiteral("Falsch")}}},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.language);
        // The dialog goes before the services it was opened under. The old services are then
        // released explicitly, because assigning the result of make_unique alone would construct
        // the new set while the old one still stood.
        dialog.reset();
        services.reset(); // the language's own texts
        services = std::make_unique<WizardServices>(temp, QString::fromLatin1(language.language));
        CCreateDlg& d = Open(WizardKind::Quiz);
        // The dialog holds a record for each kind, so the group names can be read while the quiz
        // page is open.
        EXPECT_EQ(d.GetKindSettings(WizardKind::GroupSort).groupLines, language.groups);
        // The page opens with an editor on an answer. It is closed first, so that its text cannot
        // be taken in later over the answers set below.
        d.GetEntryList()->CommitEdit();
        const int ids[] = {CCreateDlg::IDC_ANSWER_PRESET_A, CCreateDlg::IDC_ANSWER_PRESET_B};
        for (int preset = 0; preset < 2; ++preset) {
            auto* button = qobject_cast<QPushButton*>(d.GetControl(ids[preset]));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), language.captions[preset]);
            // An earlier answer and its check mark go.
            d.GetEntryList()->SetItemText(2, 0, QStringLiteral("left over"));
            d.GetEntryList()->SetCheck(2, true);
            // The preset writes straight through to the record: the checks that follow read it
            // without a call to ReadControls.
            QTest::mouseClick(button, Qt::LeftButton);
            // The reference is taken after the click, so it does not depend on the question list
            // staying in place while the preset is applied.
            const CQuestion& q = d.GetKindSettings(WizardKind::Quiz).questions[0];
            EXPECT_EQ(q.answers[0], language.answers[preset][0]);
            EXPECT_EQ(q.answers[1], language.answers[preset][1]);
            // Row 2 held "left over" with a check mark a moment ago. A preset replaces the whole
            // set of answers, so the third one is empty, the count is 2 and no answer is marked
            // correct.
            EXPECT_EQ(q.answers[2], QString());
            EXPECT_EQ(q.answerCount, 2);
            for (int i = 0; i < CQuestion::kAnswerCount; ++i)
                EXPECT_EQ(q.correct[i], 0) << i;
            // The page in the preview shows them.
            const QStringList faces = [&] {
                QStringList texts;
                for (const tile* t : d.GetKindSettings(WizardKind::Quiz).quizWalls->front()->Tiles())
                    texts << t->m_faceText;
                return texts;
            }();
            EXPECT_TRUE(faces.contains(language.answers[preset][0])) << faces.join(u'|').toStdString();
            EXPECT_TRUE(faces.contains(language.answers[preset][1])) << faces.join(u'|').toStdString();
        }
    }
}

// A true/false question kept in an activity's record (as older activities hold them) becomes a
// page of two answers when the wizard is reopened on it: "True" and "False" in the language of the
// texts, as the answer presets word them.
TEST_F(CreateDlgTest, AKeptTrueFalseQuestionAnswersInEachLanguage) {
    // The question below is German in both rounds, so the test shows that the wording of the two
    // answers follows the language of the texts and not that of the question.
    const struct {
        const char* language;
        QString answers[2];
    } languages[] = {
        {"english", {QStringLiteral("True"), QStringLiteral("False")}},
        {"german", {QStringLiteral("Wahr"), QStringLiteral("Falsch")}},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.language);
        dialog.reset();
        services.reset(); // the language's own texts
        services = std::make_unique<WizardServices>(temp, QString::fromLatin1(language.language));
        wall->SetType(WizardKind::Quiz);
        document.kind = WizardKind::Quiz;
        CQuestion question;
        question.question = QStringLiteral("Ist der Himmel blau?");
        // Type 1 is what marks the kept question as true/false. It has no answer texts of its own,
        // so the words found later must come from the wizard.
        question.type = 1;
        question.correct[0] = 1;
        document.questions = {question};
        CCreateDlg& d = Open(WizardOpenMode::Reopen);
        const CWizardSettings& record = d.GetKindSettings(WizardKind::Quiz);
        // The pointer is tested before the list it points to, and both before front() is called
        // below, which is undefined on an empty list.
        ASSERT_TRUE(record.quizWalls && !record.quizWalls->empty());
        QStringList faces;
        for (const tile* t : record.quizWalls->front()->Tiles())
            faces << t->m_faceText;
        for (const QString& answer : language.answers)
            EXPECT_TRUE(faces.contains(answer)) << faces.join(u'|').toStdString();
        // The answers are also written into the record, not just drawn on the page. value(0) gives
        // a default question when the list is empty, so a failure shows as a mismatch and not as
        // an access out of range.
        EXPECT_EQ(record.questions.value(0).answers[0], language.answers[0]);
        EXPECT_EQ(record.questions.value(0).answers[1], language.answers[1]);
    }
}

TEST_F(CreateDlgTest, QuizAnswersAreReadBackCutTo254CharactersAndSixEmptyAnswersCountNone) {
    CCreateDlg& d = Open(WizardKind::Quiz);
    CWizListCtrl* answers = d.GetEntryList();
    answers->CommitEdit(); // the answers' editor closes when its text is taken in
    ASSERT_EQ(answers->GetEditor(), nullptr);
    // 300 characters go in and 254 come back: the text is cut on reading, not refused.
    answers->SetItemText(0, 0, QString(300, u'x'));
    // Row 1 is passed over on purpose. The count below is 3 although two rows are filled here, so
    // it reaches to the last filled row and keeps the gap.
    answers->SetItemText(2, 0, QStringLiteral("third"));
    d.ReadControls();
    const CQuestion& q = d.GetKindSettings(WizardKind::Quiz).questions[0];
    EXPECT_EQ(q.answers[0].size(), 254);
    EXPECT_EQ(q.answerCount, 3);
    // With all six rows empty there is no last filled row, and the count drops from 3 to 0.
    for (int row = 0; row < 6; ++row)
        answers->SetItemText(row, 0, QString());
    d.ReadControls();
    EXPECT_EQ(d.GetKindSettings(WizardKind::Quiz).questions[0].answerCount, 0);
}

TEST_F(CreateDlgTest, TheClipboardItemFollowsTheClipboardOnTheSecondTimer) {
    CCreateDlg& d = Open(WizardKind::PictureGrid);
    QAction* paste = d.GetPictureAction(CCreateDlg::ID_PICTURE_FROM_CLIPBOARD);
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->isEnabled());
    EXPECT_FALSE(d.GetPictureAction(CCreateDlg::ID_PICTURE_ASPECT)->isEnabled()) << "quiz only";
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Setting the clipboard does not enable the item at once; its state is looked up when timer
    // 101 ticks, which the test does by hand. Timer 100 is the one for animation and preview.
    QGuiApplication::clipboard()->setImage(picture);
    d.OnTimer(101);
    EXPECT_TRUE(paste->isEnabled());
    // The way back matters as well: once the picture is gone, the next tick has to disable the
    // item again.
    QGuiApplication::clipboard()->clear();
    d.OnTimer(101);
    EXPECT_FALSE(paste->isEnabled());
}

TEST_F(CreateDlgTest, TheSchemeSpinTurnsTheRecordsOwnCopy) {
    CCreateDlg& d = Open(WizardKind::WordGrid);
    CScheme* scheme = d.GetKindSettings(WizardKind::WordGrid).scheme;
    ASSERT_NE(scheme, nullptr);
    // A copy of the value and not a second pointer: the spin changes the scheme object in place,
    // so a pointer kept from before would show the new colours too.
    const CScheme before = *scheme;
    d.GetSpin(CCreateDlg::IDC_SCHEME_SPIN)->Right()->click();
    EXPECT_NE(scheme->m_faceFill, before.m_faceFill);
    // The record's scheme is the dialog's copy: no other record, and no list, shares it.
    for (WizardKind k : kWizardKinds)
        if (k != WizardKind::WordGrid) {
            // Pointers are compared here, not colours. Two kinds may well look alike, but if they
            // shared one object, a turn of this spin would recolour the other kind's page.
            EXPECT_NE(d.GetKindSettings(k).scheme, scheme) << StoredValue(k);
        }
}

TEST_F(CreateDlgTest, HoveringKindOneAnimatesItsSampleOnTheTimer) {
    CCreateDlg& d = Open(WizardOpenMode::New);
    QListWidget* list = d.GetKindList();
    MoveMouse(list->viewport(), RowCentre(list, 1));
    ASSERT_EQ(d.GetHoverKind(), WizardKind::WordGrid);
    CWall* w = d.GetSampleWall(WizardKind::WordGrid);
    ASSERT_NE(w, nullptr);
    const auto tileAt = [w](int c, int r) { return w->GetTileAt(c, r); };
    ASSERT_NE(tileAt(0, 0), nullptr);
    ASSERT_NE(tileAt(2, 2), nullptr);
    // Each call plays n ticks of the animation timer. The counts passed in are steps from the last
    // check, and the notes beside them give the running total.
    const auto tick = [&d](int n) {
        for (int i = 0; i < n; ++i)
            d.OnTimer(100);
    };
    tick(14);
    // The first tile is checked one tick before and at each change: unmarked at 14, marked at 15,
    // still marked at 74 and unmarked at 75. A shift by one tick in the animation breaks the test.
    EXPECT_FALSE(tileAt(0, 0)->m_marked);
    tick(1); // 15
    EXPECT_TRUE(tileAt(0, 0)->m_marked);
    tick(59); // 74
    EXPECT_TRUE(tileAt(0, 0)->m_marked);
    tick(1); // 75
    EXPECT_FALSE(tileAt(0, 0)->m_marked);
    // After marking comes hiding: the first tile is gone by tick 135, while the last one in the
    // corner is checked 40 ticks later and is shown again by 195.
    tick(60); // 135
    EXPECT_FALSE(tileAt(0, 0)->m_shown);
    tick(40); // 175: the last tile hides
    EXPECT_FALSE(tileAt(2, 2)->m_shown);
    tick(20); // 195
    EXPECT_TRUE(tileAt(2, 2)->m_shown);
    tick(55); // 250
    // The counter goes up by one per tick, so it equals the total of the steps: 15 + 59 + 1 + 60 +
    // 40 + 20 + 55 = 250. That is the last value before it returns to 0.
    EXPECT_EQ(*w->GetAnimationCounter(), 250);
    tick(1); // past 250 the animation starts again
    EXPECT_EQ(*w->GetAnimationCounter(), 0);
}

TEST_F(CreateDlgTest, HelpPagesAreMadeOnceEscapedAndOnlyForInstalledLanguageCodes) {
    const QString data = sandbox.Path() + QStringLiteral("/data");
    QDir().mkpath(data + QStringLiteral("/help"));
    const QByteArray own = "<html><body>own page</body></html>";
    // A page for kind 3 is placed in the help folder and none for the other kinds, so row 3 takes
    // the path of the installed page and row 12 that of the generated one.
    WriteFileBytes(data + QStringLiteral("/help/eng_wizard3.html"), own);
    // The variable belongs to the whole process, so its old value is kept and put back at the end.
    // It is changed before the dialog opens, so that the help folder is looked for under the
    // sandbox.
    const QByteArray savedData = qgetenv("ZEPHKORA_DATA_DIR");
    qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(data));

    CCreateDlg& d = Open(WizardOpenMode::New);
    QListWidget* list = d.GetKindList();
    MoveMouse(list->viewport(), RowCentre(list, 12));
    // The name is built from the language code and the kind's number: eng, _wizard and 12.
    const QString page = temp + QStringLiteral("eng_wizard12.html");
    EXPECT_EQ(d.GetHelpPath(), page);
    const QString written = QString::fromUtf8(ReadFileBytes(page));
    ASSERT_FALSE(written.isEmpty());
    // The text has to contain an ampersand. Otherwise its escaped and its raw form would be the
    // same string, and the two checks after this one could not both hold.
    EXPECT_TRUE(GetText(232).contains(u'&'));
    EXPECT_TRUE(written.contains(GetText(232).toHtmlEscaped()));
    EXPECT_FALSE(written.contains(GetText(232)));
    EXPECT_EQ(d.GetHelpBrowser()->source(), QUrl::fromLocalFile(page));
    // Written once: a second hover finds the page and leaves it alone.
    WriteFileBytes(page, "kept");
    // The mouse goes to row 11 in between, so that coming back to row 12 counts as a new hover and
    // looks for the page again.
    MoveMouse(list->viewport(), RowCentre(list, 11));
    MoveMouse(list->viewport(), RowCentre(list, 12));
    EXPECT_EQ(ReadFileBytes(page), QByteArray("kept"));

    // A page in the program's help folder is shown as it is.
    MoveMouse(list->viewport(), RowCentre(list, 3));
    EXPECT_EQ(d.GetHelpPath(), data + QStringLiteral("/help/eng_wizard3.html"));
    // The installed page is used where it lies: no copy appears in the temporary folder, and the
    // file itself keeps its bytes.
    EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("eng_wizard3.html")));
    EXPECT_EQ(ReadFileBytes(data + QStringLiteral("/help/eng_wizard3.html")), own);

    // A language code that is no language's names no file.
    services->Translation().SetCode(QStringLiteral("../x"));
    // The code would form the start of the page's file name, and with ../ in it the file could
    // land one folder up. The listing therefore covers the whole sandbox and not just the
    // temporary folder.
    const QStringList before = FilesUnder(sandbox.Path());
    MoveMouse(list->viewport(), RowCentre(list, 4));
    EXPECT_EQ(FilesUnder(sandbox.Path()), before);
    qputenv("ZEPHKORA_DATA_DIR", savedData);
}

TEST_F(CreateDlgTest, CancelOnAQuizAsksFirstAndNoKeepsTheQuestions) {
    CCreateDlg& d = Open(WizardKind::Quiz);
    d.GetQuestionEdit()->setPlainText(QStringLiteral("Capital of France?"));
    // setPlainText changes the control alone; ReadControls brings the question into the record,
    // where the check after the refused cancel looks for it.
    d.ReadControls();
    QStringList asked;
    QList<UINT> types;
    // The handler stands in for the message box and answers No. It notes each text and type in
    // local lists, so it must not stay installed once the test has ended.
    SetMessageBoxHandler([&asked, &types](const QString& text, UINT type) {
        asked << text;
        types << type;
        return IDNO;
    });
    d.OnCancel();
    // Comparing with a list of one entry also proves that the question was asked once.
    EXPECT_EQ(asked, QStringList{GetText(1647)});
    // Return keeps the questions: No is the default answer.
    EXPECT_EQ(types, QList<UINT>{MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.GetKindSettings(WizardKind::Quiz).questions[0].question,
              QStringLiteral("Capital of France?"));
    // The second handler answers Yes. It captures nothing, and the lists of the first one are no
    // longer touched.
    SetMessageBoxHandler([](const QString&, UINT) { return IDYES; });
    d.OnCancel();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), IDCANCEL);
    // The handler is not part of the dialog; an empty one is set so that later tests do not
    // inherit the Yes.
    SetMessageBoxHandler({});
}

TEST_F(CreateDlgTest, ScreenshotsOfTheKindListAndOfThreeOptionPages) {
    CCreateDlg& d = Open(WizardOpenMode::New);
    QListWidget* list = d.GetKindList();
    MoveMouse(list->viewport(), RowCentre(list, 1));
    // Twenty ticks are past the fifteenth, where the sample's first tile gets its mark, so the
    // screenshot shows the animation at work.
    for (int i = 0; i < 20; ++i)
        d.OnTimer(100);
    SaveScreenshot(d, QStringLiteral("wizard_kind_list.png"));
    for (WizardKind kind : {WizardKind::GroupSort, WizardKind::Quiz, WizardKind::Crossword}) {
        CCreateDlg& page = Open(kind);
        if (kind == WizardKind::GroupSort) {
            CWizardSettings& sort = page.GetKindSettings(WizardKind::GroupSort);
            sort.groupLines = QStringLiteral("Fruit\r\nVegetables\r\n");
            // For this kind the second argument of AddEntry is the group: 0 puts the fruits under
            // the first line of groupLines, 1 the vegetables under the second.
            for (const char* fruit : {"apple", "pear", "plum"})
                sort.AddEntry(QString::fromLatin1(fruit), 0);
            for (const char* vegetable : {"leek", "carrot", "bean"})
                sort.AddEntry(QString::fromLatin1(vegetable), 1);
            // The record was filled directly, so the controls are written from it first; the later
            // ReadControls goes the other way and would otherwise overwrite the record with the
            // old rows.
            page.WriteControls();
            // The editor open on the first name holds what it showed when it opened.
            if (CWizListEdit* editor = page.GetEntryList()->GetEditor())
                editor->setText(QStringLiteral("Fruit"));
            // The editor's text counts as part of the list when it is read. That is why it was set
            // to Fruit just before; its old text would have replaced the first group's name.
            page.ReadControls();
            page.RegeneratePreview();
        }
        if (kind == WizardKind::Quiz) {
            CWizListCtrl* answers = page.GetEntryList();
            // The open editor is closed before the cells are set, so that its text does not end up
            // over one of the new answers.
            answers->CommitEdit();
            page.GetQuestionEdit()->setPlainText(QStringLiteral("Which planet is red?"));
            answers->SetItemText(0, 0, QStringLiteral("Mars"));
            answers->SetItemText(1, 0, QStringLiteral("Venus"));
            answers->SetItemText(2, 0, QStringLiteral("Jupiter"));
            answers->SetCheck(0, true);
            page.ReadControls();
            // The order matters: the controls are read into the record, then the question list and
            // the preview are brought up to date from it.
            page.RefreshQuestionList();
            page.RegeneratePreview();
        }
        // The page's entries are replaced by four words with clues. The loop at the end asks for
        // new layouts while the preview's pixel at (5, 5) is still mid grey, and gives up after 20
        // attempts, so an unlucky run ends with a poorer picture and not with a hang.
        if (kind == WizardKind::Crossword) {
            CWizardSettings& crossword = page.GetKindSettings(WizardKind::Crossword);
            crossword.entries.clear();
            crossword.AddEntry(QStringLiteral("apple"), QStringLiteral("Red or green, grows on trees"));
            crossword.AddEntry(QStringLiteral("pear"), QStringLiteral("Shaped like a bell"));
            crossword.AddEntry(QStringLiteral("grape"), QStringLiteral("Grows in bunches"));
            crossword.AddEntry(QStringLiteral("lemon"), QStringLiteral("Yellow and sour"));
            page.WriteControls();
            // A crossword is laid out at random: a new layout until one holds every word.
            for (int attempt = 0;
                 attempt < 20 && page.GetPreviewPane()->picture.pixelColor(5, 5) == QColor(128, 128, 128);
                 ++attempt)
                page.RegeneratePreview();
        }
        // Pending events are handled before the grab, so that updates still waiting in the queue
        // are in the picture.
        QCoreApplication::processEvents();
        SaveScreenshot(page, QStringLiteral("wizard_kind%1.png").arg(StoredValue(kind)));
    }
}

TEST_F(CreateDlgTest, PicturePathsReadWithAnActivityOpenOnlyAsItsOwnMediaNames) {
    // A picture outside the activity, named by the activity's record.
    const QString outside = sandbox.Path() + QStringLiteral("/outside.png");
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(outside));
    wall->SetType(WizardKind::PictureGrid);
    document.kind = WizardKind::PictureGrid;
    document.picturePath = outside;
    document.trackEndText = QStringLiteral("~zk12.jpg");
    CCreateDlg& d = Open(WizardOpenMode::Reopen);
    // The dialog's copy of the record drops the path, while a name in the form of the activity's
    // own media, such as the one in trackEndText, passes unchanged.
    EXPECT_TRUE(d.GetKindSettings(WizardKind::PictureGrid).picturePath.isEmpty())
        << "never handed to the generator";
    EXPECT_EQ(d.GetKindSettings(WizardKind::PictureGrid).trackEndText, QStringLiteral("~zk12.jpg"));
    d.OnOK();
    // The empty path in the dialog's copy means "not shown" and not "removed": OK leaves the
    // document's path alone when no other picture was picked.
    EXPECT_EQ(document.picturePath, outside) << "kept as read";

    // A picture the teacher picks in the dialog becomes the activity's own: the record names its
    // copy in the page's media folder, and the preview shows it.
    document.picturePath = outside;
    CCreateDlg& again = Open(WizardOpenMode::Reopen);
    // The handler answers in place of the file dialog: it sets the chosen path and returns true
    // for an accepted choice. It refers to a local string, so it is removed right after the
    // action, which runs to its end within trigger().
    CFileDialog::SetHandler([&outside](CFileDialog& dialog) {
        dialog.SetChosenPath(outside);
        return true;
    });
    again.GetPictureAction(CCreateDlg::ID_PICTURE_FROM_FILE)->trigger();
    CFileDialog::SetHandler({});
    const QString kept = again.GetKindSettings(WizardKind::PictureGrid).picturePath;
    EXPECT_TRUE(IsOwnMediaName(kept)) << kept.toStdString();
    // The bytes are the same, so the file was copied and not encoded anew. The folder is joined to
    // the name directly, so m_folder has to end with its separator.
    EXPECT_EQ(ReadFileBytes(wall->m_folder + kept), ReadFileBytes(outside));
    ASSERT_GT(wall->GetTileCount(), 0);
    EXPECT_TRUE(wall->GetTile(0)->m_coverPicture.IsLoaded());
    again.OnOK();
    // The counterpart of the first half: a picture picked in the dialog does replace the path, and
    // what the document then holds is the name of the copy and not the path that was picked.
    EXPECT_EQ(document.picturePath, kept) << "the picked picture replaces the one held";
}

// Converting an activity whose pages show pictures into a quiz: a picture of the program's own
// (one a word list took) becomes the question's picture, kept as the activity's own media; one
// that came with a file and may not be opened stays a name, never read, and is written back.
TEST_F(CreateDlgTest, ConvertingToAQuizKeepsThePagesOwnPicturesAndNeverOpensAFilesPaths) {
    QImage green(40, 30, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString own = temp + QStringLiteral("~zkwizopen1.dat");
    // The format is given explicitly, because the ending .dat does not tell Qt which one to write.
    ASSERT_TRUE(green.save(own, "PNG"));
    const QString outside = sandbox.Path() + QStringLiteral("/secret.png");
    QImage blue(40, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(outside));
    CwImage listPicture;
    ASSERT_TRUE(listPicture.Load(own, CwImage::AspectFit));
    CwImage filePicture;
    // This image knows its path but has no pixels. It stands for a picture that came with a file,
    // in contrast to listPicture above, which is loaded.
    filePicture.SetUnopenedFile(CwImage::AspectFit, outside);

    document.kind = WizardKind::GroupSort;
    document.groupLines = QStringLiteral("birds\r\nfish");
    document.groupCount = 2;
    document.AddEntry(QStringLiteral("owl"), 0);
    // The entry holds a bare pointer to an image owned by this test, so both images have to live
    // while the dialog converts the record. back() is the entry just added, which makes the order
    // of AddEntry and this line matter.
    document.entries.back().pictures[wiztile::Cover] = &listPicture;
    document.AddEntry(QStringLiteral("cod"), 1);
    document.entries.back().pictures[wiztile::Cover] = &filePicture;
    CCreateDlg& d = Open(WizardOpenMode::Convert);
    // The convert mode leaves kinds out, so the quiz's row is looked up and not taken from its
    // index. If it is not listed the search gives -1, no kind gets chosen, and the assertion below
    // stops the test.
    ClickAndRelease(d.GetKindList()->viewport(), RowCentre(d.GetKindList(), [&] {
                        for (int row = 0; row < d.GetKindRowCount(); ++row)
                            if (d.GetKindAtRow()[size_t(row)] == WizardKind::Quiz)
                                return row;
                        return -1;
                    }()));
    ASSERT_EQ(d.GetChosenKind(), WizardKind::Quiz);
    const QList<CQuestion>& questions = d.GetKindSettings(WizardKind::Quiz).questions;
    // Each entry becomes a question of its own, in order: owl is question 0 and cod is question 1.
    // The checks on pictures below rely on that.
    ASSERT_EQ(questions.size(), 2);
    const QString kept = questions[0].picturePath;
    EXPECT_TRUE(IsOwnMediaName(kept)) << kept.toStdString();
    // The question's picture is a byte for byte copy in the page's media folder, so it no longer
    // depends on the temporary file it came from.
    EXPECT_EQ(ReadFileBytes(wall->m_folder + kept), ReadFileBytes(own));
    const CWizardSettings::QuizWallList* pages = d.GetKindSettings(WizardKind::Quiz).quizWalls.get();
    ASSERT_TRUE(pages && pages->size() == 2u);
    // Code 34 is the tile that carries the question's picture. On the first page it has to exist
    // and be loaded.
    const tile* shown = pages->front()->FindTileByCode(34);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->m_coverPicture.IsLoaded());
    const tile* held = pages->back()->FindTileByCode(34);
    // Both outcomes are fine for the second page: no picture tile at all, or one whose picture is
    // not loaded.
    EXPECT_TRUE(!held || !held->m_coverPicture.IsLoaded()) << "the file's path is never read";
    // Comparing contents and not names also catches a copy of the outside file that was stored
    // under a new name.
    for (const QString& name : QDir(wall->m_folder).entryList(QDir::Files))
        EXPECT_NE(ReadFileBytes(wall->m_folder + name), ReadFileBytes(outside)) << name.toStdString();
    d.OnOK();
    ASSERT_EQ(document.questions.size(), 2);
    EXPECT_EQ(document.questions[0].picturePath, kept);
    // The path travels through the dialog as plain text: it was not loaded or copied, yet OK
    // writes it back, so the activity loses nothing.
    EXPECT_EQ(document.questions[1].picturePath, outside) << "kept as read";
}

TEST_F(CreateDlgTest, AfterOkNoEntryOfTheDocumentsRecordPointsAtAPictureOfTheDialog) {
    const QString path = sandbox.Path() + QStringLiteral("/smile.png");
    QImage yellow(40, 30, QImage::Format_RGB32);
    yellow.fill(Qt::yellow);
    ASSERT_TRUE(yellow.save(path));
    CCreateDlg& d = Open(WizardKind::Track);
    // The file dialog is answered by a handler again, and it is cleared once the action has run,
    // since it refers to the local path.
    CFileDialog::SetHandler([&path](CFileDialog& dialog) {
        dialog.SetChosenPath(path);
        return true;
    });
    d.GetPictureAction(CCreateDlg::ID_PICTURE_FROM_FILE)->trigger();
    CFileDialog::SetHandler({});
    const QList<wiztile>& entries = d.GetKindSettings(WizardKind::Track).entries;
    // Picking a picture on this page creates an entry, and its text is the file's name without
    // folder and ending: smile.png gives "smile".
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].text, QStringLiteral("smile"));
    // In the dialog the entry does point to a picture. This makes the null pointers after OK
    // meaningful: they were cleared on the way out and not empty all along.
    EXPECT_NE(entries[0].pictures[wiztile::Cover], nullptr);
    d.OnOK();
    ASSERT_EQ(document.entries.size(), 1);
    EXPECT_EQ(document.entries[0].text, QStringLiteral("smile"));
    // All three sides are checked, for pictures and for drawings, because one pointer left over
    // would dangle as soon as the dialog is gone.
    for (int side = 0; side < 3; ++side) {
        EXPECT_EQ(document.entries[0].pictures[side], nullptr) << side;
        EXPECT_EQ(document.entries[0].drawings[side], nullptr) << side;
    }
    dialog.reset(); // the pictures go with the dialog; the record must not notice
    EXPECT_EQ(document.entries[0].text, QStringLiteral("smile"));
}

namespace {
QStringList WallTexts(const CWall& wall) {
    QStringList texts;
    for (const tile* t : wall.Tiles())
        texts << t->m_faceText;
    return texts;
}

// The helper needs an open editor. An ASSERT leaves this function alone and not the test that
// called it, so the caller carries on after a failure. The editor is not touched after Return,
// which may close it.
void TypeAndEnter(CWizListCtrl* list, const QString& text) {
    CWizListEdit* editor = list->GetEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &enter);
}
} // namespace

TEST_F(CreateDlgTest, AnEditedListRegeneratesAtTheNextTickAndOkNeverHandsBackAStaleWall) {
    CCreateDlg& grid = Open(WizardKind::WordGrid);
    TypeAndEnter(grid.GetEntryList(), QStringLiteral("apple"));
    // Return by itself does not lay out the wall anew; it leaves the list flagged as changed, and
    // the next tick of timer 100 reads the list and regenerates.
    EXPECT_FALSE(WallTexts(*wall).contains(QStringLiteral("apple")));
    grid.OnTimer(100);
    EXPECT_TRUE(WallTexts(*wall).contains(QStringLiteral("apple")));
    // TakeChanged reports the flag, which the tick has already used up. Were it still set, each
    // later tick would lay out the wall again.
    EXPECT_FALSE(grid.GetEntryList()->TakeChanged()) << "the read clears the flag";

    // A choice typed into the opinion board's second list, then OK before the timer ticks.
    CCreateDlg& board = Open(WizardKind::OpinionBoard);
    CWizListCtrl* choices = board.GetColourList();
    // An editor is opened on the second list explicitly, since TypeAndEnter types into whichever
    // editor is open and does not open one.
    ASSERT_NE(choices->BeginCellEdit(1, 0), nullptr);
    TypeAndEnter(choices, QStringLiteral("Maybe"));
    // No tick has run since the typing, so OnOK has to read the list and regenerate by itself;
    // otherwise the wall would lack a choice that the record holds.
    board.OnOK();
    EXPECT_TRUE(WallTexts(*wall).contains(QStringLiteral("Maybe")));
    EXPECT_TRUE(document.colourText1.contains(QStringLiteral("Maybe")));
}

TEST_F(CreateDlgTest, TheQuestionLayoutSpinStepsRoundAndKeepsTheTypedQuestion) {
    CCreateDlg& d = Open(WizardKind::Quiz);
    d.GetQuestionEdit()->setPlainText(QStringLiteral("Typed, not yet read"));
    CSpinButtons* layout = d.GetSpin(CCreateDlg::IDC_QUESTION_LAYOUT_SPIN);
    ASSERT_NE(layout, nullptr);
    // The step rewrites the page's controls, so the typed question has to be read into the record
    // first. Without that the edit would go back to the older text.
    layout->Right()->click();
    const CQuestion& q = d.GetKindSettings(WizardKind::Quiz).questions[0];
    EXPECT_EQ(q.layout, 1);
    EXPECT_EQ(q.question, QStringLiteral("Typed, not yet read"));
    EXPECT_EQ(d.GetQuestionEdit()->toPlainText(), QStringLiteral("Typed, not yet read"));
    layout->Left()->click();
    // The layouts run from 0 to 4 in a ring: from 1 the two clicks to the left go to 0 and then
    // round to 4, and the click to the right after them leads back to 0.
    layout->Left()->click();
    EXPECT_EQ(d.GetKindSettings(WizardKind::Quiz).questions[0].layout, 4) << "0 steps down to 4";
    layout->Right()->click();
    EXPECT_EQ(d.GetKindSettings(WizardKind::Quiz).questions[0].layout, 0) << "4 steps up to 0";
}

TEST_F(CreateDlgTest, QuestionButtonsAddMoveAndDeleteQuestions) {
    CCreateDlg& d = Open(WizardKind::Quiz);
    auto* remove = qobject_cast<QPushButton*>(d.GetControl(CCreateDlg::IDC_DELETE_QUESTION));
    auto* add = qobject_cast<QPushButton*>(d.GetControl(CCreateDlg::IDC_NEW_QUESTION));
    auto* up = qobject_cast<QPushButton*>(d.GetControl(CCreateDlg::IDC_QUESTION_UP));
    ASSERT_TRUE(remove && add && up);
    EXPECT_FALSE(remove->isEnabled()) << "the only question stays";
    // The handler is called directly, past the disabled button, to show that it keeps the last
    // question itself; a quiz always has at least one.
    d.OnDeleteQuestion();
    EXPECT_EQ(d.GetKindSettings(WizardKind::Quiz).questions.size(), 1);

    // The button is pressed after the first and second text only. It must take in the text on show
    // before it makes the new question current, or "first" and "second" would be lost; "third" is
    // taken in by ReadControls.
    for (const char* text : {"first", "second", "third"}) {
        d.GetQuestionEdit()->setPlainText(QString::fromLatin1(text));
        if (QString::fromLatin1(text) != QStringLiteral("third"))
            add->click();
    }
    d.ReadControls();
    ASSERT_EQ(d.GetKindSettings(WizardKind::Quiz).questions.size(), 3);
    EXPECT_EQ(d.GetQuestionCounter()->text(), GetText(1617) + QStringLiteral(" 3 / 3"));
    EXPECT_EQ(d.GetQuestionList()->topLevelItemCount(), 3);
    // The second question up: it becomes the first and stays current.
    QTreeWidget* questions = d.GetQuestionList();
    // The click on the second row makes that question current, which is what the buttons for
    // moving and deleting work on.
    ClickAndRelease(questions->viewport(), questions->visualItemRect(questions->topLevelItem(1)).center());
    ASSERT_EQ(d.GetCurrentQuestion(), 1);
    up->click();
    // The selection moves along with the question, so a repeated click on the button would go on
    // moving the same one.
    EXPECT_EQ(d.GetCurrentQuestion(), 0);
    EXPECT_EQ(d.GetKindSettings(WizardKind::Quiz).questions[0].question, QStringLiteral("second"));
    EXPECT_EQ(d.GetKindSettings(WizardKind::Quiz).questions[1].question, QStringLiteral("first"));
    EXPECT_EQ(d.GetQuestionEdit()->toPlainText(), QStringLiteral("second"));
    EXPECT_TRUE(remove->isEnabled());
    // Deletion takes the current question, "second", which now stands first. "first" moves up into
    // its place and two questions remain.
    remove->click();
    EXPECT_EQ(d.GetKindSettings(WizardKind::Quiz).questions.size(), 2);
    EXPECT_EQ(d.GetKindSettings(WizardKind::Quiz).questions[0].question, QStringLiteral("first"));
}

TEST_F(CreateDlgTest, OpeningAPageResetsItsStyleModeOrSideWhateverTheRecordHeld) {
    // Each case writes a value that differs from the one expected after opening, so a reset can be
    // told from a value left alone. The track starts on side 1, the other two on 0.
    const struct {
        WizardKind kind;
        std::function<void(CWizardSettings&)> set;
        std::function<int(const CWizardSettings&)> get;
        int expected;
    } cases[] = {
        {WizardKind::StyledGrid, [](CWizardSettings& r) { r.gridStyle = 2; },
         [](const CWizardSettings& r) { return int(r.gridStyle); }, 0},
        {WizardKind::RandomNumbers, [](CWizardSettings& r) { r.numberMode = 3; },
         [](const CWizardSettings& r) { return int(r.numberMode); }, 0},
        {WizardKind::Track, [](CWizardSettings& r) { r.trackSide = 4; },
         [](const CWizardSettings& r) { return int(r.trackSide); }, 1},
    };
    for (const auto& c : cases) {
        wall->SetType(c.kind);
        document.kind = c.kind;
        // The value goes into the document's record, which is what the dialog copies when it
        // reopens an activity. The copy is reset on opening, in contrast to the number ranges,
        // which a reopened page keeps.
        c.set(document);
        CCreateDlg& d = Open(WizardOpenMode::Reopen);
        EXPECT_EQ(c.get(d.GetKindSettings(c.kind)), c.expected) << StoredValue(c.kind);
    }
}

TEST_F(CreateDlgTest, GroupLayoutRadiosChangeTheRecordWithoutANewPreview) {
    CCreateDlg& d = Open(WizardKind::GroupSort);
    // A QImage gets a new cache key when it is replaced or altered, so an equal key later proves
    // that the preview was not drawn again, which a comparison of pixels could not.
    const qint64 before = d.GetPreviewPane()->picture.cacheKey();
    auto* both = qobject_cast<QRadioButton*>(d.GetControl(CCreateDlg::IDC_GROUP_LAYOUT_2));
    ASSERT_NE(both, nullptr);
    both->click();
    // The record opens with mark mode 1, so the 2 comes from this click.
    EXPECT_EQ(d.GetKindSettings(WizardKind::GroupSort).groupMarkMode, 2);
    EXPECT_TRUE(both->isChecked());
    EXPECT_FALSE(qobject_cast<QRadioButton*>(d.GetControl(CCreateDlg::IDC_GROUP_LAYOUT_1))->isChecked());
    EXPECT_EQ(d.GetPreviewPane()->picture.cacheKey(), before);
}

TEST_F(CreateDlgTest, EveryKindOpensOnItsDefaultsAndItsFirstPreviewShowsThem) {
    const QString groups = GetText(1941) + QStringLiteral("\r\n") + GetText(1942);
    // The numbers after the kind are rows and then columns, so the region board's 9, 12 means 9
    // rows of 12. An empty check means that the kind has no further defaults to compare.
    const struct {
        WizardKind kind;
        int rows;
        int columns;
        std::function<void(const CWizardSettings&)> check;
    } cases[] = {
        {WizardKind::BlankGrid, 4, 4, {}},
        {WizardKind::WordGrid, 0, 0, {}},
        {WizardKind::RegionBoard, 9, 12, {}},
        {WizardKind::WordSearch, 0, 0,
         [](const CWizardSettings& r) {
             EXPECT_EQ(r.upperCase, 1);
             EXPECT_EQ(r.allowBackwards, 0);
         }},
        {WizardKind::GroupSort, 0, 0,
         [&groups](const CWizardSettings& r) {
             EXPECT_EQ(r.groupCount, 2);
             EXPECT_EQ(r.groupLines, groups);
             EXPECT_EQ(r.groupMarkMode, 1);
         }},
        {WizardKind::Columns, 0, 0, {}},
        {WizardKind::MatchPairs, 0, 0, [](const CWizardSettings& r) { EXPECT_EQ(r.pairLayout, 2); }},
        {WizardKind::Quiz, 0, 0, {}},
        {WizardKind::Crossword, 0, 0, [](const CWizardSettings& r) { EXPECT_EQ(r.crosswordNumbers, 1); }},
        {WizardKind::Track, 0, 0, [](const CWizardSettings& r) { EXPECT_EQ(r.trackSide, 1); }},
        {WizardKind::Passage, 0, 0, {}},
        {WizardKind::HiddenLetters, 0, 0, [](const CWizardSettings& r) { EXPECT_EQ(r.letterLabels, 1); }},
        {WizardKind::Sequence, 4, 5,
         [](const CWizardSettings& r) {
             // The six terms are compared one by one with their index in the message, so a failure
             // tells which term has moved.
             const int32_t terms[6] = {0, 1, 0, 0, 2, 0};
             for (int i = 0; i < 6; ++i)
                 EXPECT_EQ(r.sequenceTerms[i], terms[i]) << "term " << i;
             EXPECT_EQ(r.sequenceFlags[0], 0);
             EXPECT_EQ(r.sequenceFlags[1], 1);
         }},
        {WizardKind::Sums, 5, 4,
         [](const CWizardSettings& r) {
             EXPECT_EQ(r.sumLevels[0], 1);
             EXPECT_EQ(r.sumLevels[1], 0);
             for (int i = 0; i < 4; ++i)
                 EXPECT_EQ(r.sumOperations[i], 1) << "operation " << i;
         }},
        {WizardKind::RandomNumbers, 5, 3,
         [](const CWizardSettings& r) {
             EXPECT_EQ(r.numberMode, 0);
             EXPECT_EQ(r.intMinimum, 0);
             EXPECT_EQ(r.intMaximum, 10);
             EXPECT_EQ(r.decimalPlaces, 2);
             // The doubles are compared exactly. That works because they are stored defaults and
             // not results of a calculation.
             EXPECT_EQ(r.decimalMinimum, 0.0);
             EXPECT_EQ(r.decimalMaximum, 10.0);
             EXPECT_EQ(r.mean, 10.0);
             EXPECT_EQ(r.spread, 1.0);
         }},
        {WizardKind::PictureGrid, 3, 3,
         [](const CWizardSettings& r) {
             EXPECT_EQ(r.pictureFrame, 1);
             EXPECT_EQ(r.pictureShuffle, 1);
         }},
        {WizardKind::Table, 0, 0,
         [](const CWizardSettings& r) {
             EXPECT_EQ(r.headerRow, 1);
             EXPECT_EQ(r.headerColumn, 1);
         }},
        {WizardKind::OpinionBoard, 0, 0, [](const CWizardSettings& r) { EXPECT_EQ(r.colourCount, 5); }},
        {WizardKind::StyledGrid, 0, 0, [](const CWizardSettings& r) { EXPECT_EQ(r.gridStyle, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StoredValue(c.kind));
        CCreateDlg& d = Open(c.kind);
        // The wrong page would make all comparisons below meaningless, so this one stops the test.
        ASSERT_EQ(d.GetChosenKind(), c.kind);
        const CWizardSettings& r = d.GetKindSettings(c.kind);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.rows, c.rows);
        EXPECT_EQ(r.columns, c.columns);
        if (c.check)
            c.check(r);
        EXPECT_FALSE(d.GetPreviewPane()->picture.isNull()) << "the page opens with its preview";
    }

    // The number page shows the ranges it starts from, and its first preview draws from them.
    CCreateDlg& numbers = Open(WizardKind::RandomNumbers);
    // The seven edits follow the record's defaults: 0 and 10 for the whole numbers, one left
    // empty, 0 and 10 for the decimals, then 10 and 1 for mean and spread.
    const QStringList shown = {QStringLiteral("0"), QStringLiteral("10"), QString(),
                               QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("10"),
                               QStringLiteral("1")};
    const int edits[7] = {12035, 12036, 12037, 12038, 12039, 12040, 12041};
    for (int i = 0; i < 7; ++i) {
        auto* edit = qobject_cast<QLineEdit*>(numbers.GetControl(edits[i]));
        ASSERT_NE(edit, nullptr) << edits[i];
        EXPECT_EQ(edit->text(), shown[i]) << edits[i];
    }
    // 5 rows of 3 columns make 15 tiles.
    ASSERT_EQ(wall->GetTileCount(), 15);
    QSet<QString> values;
    for (int i = 0; i < wall->GetTileCount(); ++i) {
        bool number = false;
        // toInt gives 0 for a text that is no number, and 0 lies within the range, so the flag is
        // needed to tell an empty tile from a drawn 0.
        const int value = wall->GetTile(i)->m_faceText.toInt(&number);
        EXPECT_TRUE(number && value >= 0 && value <= 10) << wall->GetTile(i)->m_faceText.toStdString();
        values.insert(wall->GetTile(i)->m_faceText);
    }
    // With eleven possible values, fifteen equal draws are so unlikely that a single value means
    // the numbers were not drawn from the range at all.
    EXPECT_GT(values.size(), 1) << "fifteen draws from 0 to 10 are not all one number";

    // Reopened on an activity, the page keeps the activity's own ranges.
    wall->SetType(WizardKind::RandomNumbers);
    document.kind = WizardKind::RandomNumbers;
    document.intMinimum = 3;
    document.intMaximum = 7;
    document.mean = 4.5;
    // The activity's own 3 to 7 and mean 4.5 must win over the defaults 0 to 10 and 10, and the
    // wall made on opening must draw from them.
    CCreateDlg& again = Open(WizardOpenMode::Reopen);
    EXPECT_EQ(again.GetKindSettings(WizardKind::RandomNumbers).intMinimum, 3);
    EXPECT_EQ(again.GetKindSettings(WizardKind::RandomNumbers).intMaximum, 7);
    EXPECT_EQ(again.GetKindSettings(WizardKind::RandomNumbers).mean, 4.5);
    for (int i = 0; i < wall->GetTileCount(); ++i) {
        // No flag is needed this time: a text that is no number gives 0, which already falls
        // outside 3 to 7.
        const int value = wall->GetTile(i)->m_faceText.toInt();
        EXPECT_TRUE(value >= 3 && value <= 7) << wall->GetTile(i)->m_faceText.toStdString();
    }
}
