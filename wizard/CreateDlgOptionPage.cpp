// The wizard dialog's option page: the kind list gives way to the chosen kind's controls, each
// put in its place, with the controls several kinds share, the kind's record copied in when an
// activity is converted, and the grid size shown.

#include "wizard/CreateDlg.h"

#include "services/TextHelpers.h"
#include "wall/Wall.h"
#include "wizard/SymbolEdit.h"
#include "wizard/WizListCtrl.h"
#include "wizard/WizListEdit.h"
#include "wizard/WizardBitmaps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <initializer_list>

// Turns the dialog from its kind list into the option page of one kind. SelectKind stores the
// choice, fills the kind's record from the document's when converting, and hands over to
// ShowKindOptions. That method empties and shows the shared controls first, lets the kind's own
// case add columns and places, then writes the record into the controls and generates the preview.
// The steps share m_chosenKind, the record behind Chosen() and the one m_entryList that most kinds
// fill differently, so their order matters.
void CCreateDlg::Place(QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(x, y, width, height);
    w->raise();
}

// Unlike Place, this leaves the widget's size as it is. Both raise the widget so that it is not
// covered by siblings lying in the same area.
void CCreateDlg::Move(QWidget* w, int x, int y) {
    w->move(x, y);
    w->raise();
}

void CCreateDlg::Show(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets)
        w->show();
}

// Choosing the present kind again, or a value that IsWizardKind rejects, changes nothing.
void CCreateDlg::SelectKind(WizardKind kind) {
    if (kind == m_chosenKind || !IsWizardKind(kind))
        return;
    // Set before the calls below: ShowKindOptions returns at once while the kind is None, and
    // BuildPictureMenu reads the kind to decide which items are enabled.
    m_chosenKind = kind;
    // Converting starts from the document's record, copied whole and then turned into the new
    // kind. The document's own record is written only in OnOK, so Cancel leaves it alone.
    if (m_openMode == WizardOpenMode::Convert && m_documentSettings) {
        Chosen().CopyFrom(*m_documentSettings);
        // The conversion may name pictures of the activity's pages; those are admitted with the
        // record's own.
        Chosen().ConvertTo(kind);
        AdmitRecordPictures(Chosen());
        WriteControls();
        RefreshQuestionList();
    }
    GetKindList()->hide();
    if (QPushButton* ok = GetOkButton()) {
        ok->show();
        // OK starts disabled. RegeneratePreview, reached through ShowKindOptions, enables it once
        // a wall has been generated; without m_newWall it returns earlier and the button stays
        // disabled.
        ok->setEnabled(false);
    }
    ShowKindOptions();
    // ShowKindOptions shows the new-layout button for every kind, so the kinds not named here keep
    // it visible but disabled.
    const bool regenerates = kind == WizardKind::WordSearch || kind == WizardKind::Crossword ||
                             kind == WizardKind::RandomNumbers || kind == WizardKind::StyledGrid;
    m_regenerateButton->setEnabled(regenerates);
    // The option page has just generated the word search and drawn it: generating it once more
    // here would hand out on OK a grid the teacher never saw.
}

// Can run again for the same choice, because ShowHoverKind calls it when the kind under the mouse
// differs from the chosen one. Whatever is added here must therefore be cleared first, or it would
// appear twice.
void CCreateDlg::ShowKindOptions() {
    const WizardKind k = m_chosenKind;
    if (k == WizardKind::None)
        return;
    const CRect o = OptionsRect();
    const int L = o.left, T = o.top;
    // The kind list's area becomes the option area.
    if (m_shownPage == Page::Kinds)
        update();
    // update() only queues the repaint, so painting already finds the new page. The value also
    // stops OnTimer from animating the hover sample.
    m_shownPage = Page::Options;
    SetDlgItemText(IDC_KIND_FRAME, GetText(114) + QStringLiteral(" - ") + KindName(k));
    SetDlgItemText(IDC_PREVIEW_FRAME, GetText(110));
    SetPreviewPicture(QImage());
    Show({m_regenerateButton, m_schemeSpin, m_schemeLabel});
    // Must come before the switch: it deletes the entry list's rows and columns, and would
    // otherwise remove those the cases insert.
    ShowSharedKindControls(k);
    // Then each kind's own controls, in their places.
    switch (k) {
    case WizardKind::Table:
        // The full-width entry lists share one bottom edge, T + 377, whatever their top: 60 + 317
        // here, 110 + 267 for MatchPairs, 40 + 337 for WordSearch. Change the offset and the
        // height together.
        Place(m_entryList, L + 10, T + 60, 442, 317);
        for (int c = 0; c < 25; ++c)
            m_entryList->InsertColumn(c, QString(), 100);
        m_entryList->ResetRows(25);
        m_entryList->SetGridLook();
        break;
    case WizardKind::OpinionBoard:
        ShowOpinionBoardOptions();
        break;
    case WizardKind::StyledGrid:
        Place(m_entryList, L + 10, T + 60, 442, 317);
        Show({m_styleRadios[0], m_styleRadios[1], m_styleRadios[2], m_styleRadios[3]});
        // The first style goes through its handler before WriteControls runs below the switch;
        // OnNumberMode and OnTrackSide are called in the same order.
        OnStyle(IDC_STYLE_0);
        m_entryList->InsertColumn(0, GetText(115), 160);
        m_entryList->ResetRows(100);
        break;
    case WizardKind::Passage:
        m_passageEdit->show();
        break;
    case WizardKind::WordGrid:
        Place(m_entryList, L + 10, T + 60, 442, 317);
        m_entryList->InsertColumn(0, GetText(115), 160);
        m_entryList->InsertColumn(1, GetText(116), 160);
        m_entryList->ResetRows(100);
        break;
    case WizardKind::MatchPairs:
        Show({m_pairLayoutRadios[0], m_pairLayoutRadios[1], m_pairLayoutRadios[2]});
        Place(m_entryList, L + 10, T + 110, 442, 267);
        m_entryList->InsertColumn(0, GetText(1600), 160);
        m_entryList->InsertColumn(1, GetText(1601), 160);
        m_entryList->ResetRows(30);
        break;
    case WizardKind::RandomNumbers:
        OnNumberMode(IDC_NUMBER_INTEGERS);
        for (QWidget* w : m_numberModeRadios)
            w->show();
        for (QWidget* w : m_numberEdits)
            w->show();
        for (QWidget* w : m_numberStatics)
            w->show();
        Show({m_decimalsSpin, m_decimalsValue});
        break;
    case WizardKind::HiddenLetters:
        for (int i = 0; i < 3; ++i) {
            // The three radio buttons of MatchPairs serve here under other captions, texts 1614,
            // 1615 and 1616.
            m_pairLayoutRadios[i]->setText(GetText(1614 + i));
            m_pairLayoutRadios[i]->show();
        }
        Move(m_passageEdit, L + 10, T + 110);
        m_passageEdit->show();
        break;
    case WizardKind::Sums:
        for (QWidget* w : m_sumChecks)
            w->show();
        break;
    case WizardKind::Sequence:
        for (QWidget* w : m_sequenceStatics)
            w->show();
        for (QWidget* w : m_sequenceEdits)
            w->show();
        Show({m_sequenceCheck1, m_sequenceCheck2, m_firstSequenceLabel, m_secondSequenceLabel});
        break;
    case WizardKind::GroupSort:
        ShowGroupSortOptions();
        break;
    case WizardKind::RegionBoard:
        Place(m_entryList, L + 10, T + 60, 442, 317);
        m_entryList->InsertColumn(0, GetText(126), 160);
        m_entryList->ResetRows(100);
        break;
    case WizardKind::Crossword:
        Place(m_entryList, L + 10, T + 10, 442, 367);
        m_entryList->InsertColumn(0, GetText(1619), 150);
        m_entryList->InsertColumn(1, GetText(1650), 250);
        m_entryList->ResetRows(40);
        break;
    case WizardKind::WordSearch:
        Place(m_entryList, L + 10, T + 40, 442, 337);
        m_entryList->InsertColumn(0, GetText(1600), 160);
        m_entryList->ResetRows(40);
        Show({m_upperCaseCheck, m_backwardsCheck});
        break;
    case WizardKind::Columns:
        m_entryList->InsertColumn(0, GetText(1605), 80);
        // Makes 21 columns in all: column 0 has a heading of its own, and columns 1 to 20 share
        // text 1606 with their number behind it, so column 3 ends in "3".
        for (int n = 1; n <= 20; ++n)
            m_entryList->InsertColumn(n, GetText(1606) + IntToString(n), 80);
        Place(m_entryList, L + 10, T + 10, 442, 367);
        m_entryList->ResetRows(20);
        break;
    case WizardKind::Track:
        OnTrackSide(IDC_TRACK_SIDE_1);
        for (QWidget* w : m_trackSideRadios)
            w->show();
        Move(m_pictureMenuButton, L + 15, T + 15);
        Place(m_entryList, L + 10, T + 70, 442, 307);
        m_entryList->InsertColumn(0, GetText(1810), 250);
        m_entryList->ResetRows(40);
        break;
    case WizardKind::Quiz:
        ShowQuizOptions();
        break;
    // BlankGrid and PictureGrid have no case because the shared controls are all they show.
    default:
        break;
    }
    // The controls show the record, the preview follows them, and typing starts at the top.
    WriteControls();
    RefreshQuestionList();
    m_optionsShown = true;
    // Runs after WriteControls and also decides whether OK is enabled. Later edits in the lists
    // come back to it through OnTimer.
    RegeneratePreview();
    // isHidden() tells whether the widget itself was hidden, so the test holds even while the
    // dialog is not yet on screen; isVisible() would then be false.
    if (!m_passageEdit->isHidden()) {
        m_passageEdit->moveCursor(QTextCursor::Start);
        m_passageEdit->ensureCursorVisible();
    }
    if (!m_entryList->isHidden())
        m_entryList->BeginCellEdit(0, 0);
}

// The controls several kinds share: the grid size, the picture menu, the table's header checks
// and the entry list (emptied, its columns made by the kind).
void CCreateDlg::ShowSharedKindControls(WizardKind kind) {
    using enum WizardKind;
    // Tests whether the kind is in the given list, so each group of controls names its kinds in
    // one place.
    const auto is = [kind](std::initializer_list<WizardKind> kinds) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    if (is({BlankGrid, WordGrid, RegionBoard, Sequence, Sums, RandomNumbers, PictureGrid, Table,
            StyledGrid})) {
        Show({m_columnsLabel, m_rowsLabel, m_columnsValue, m_rowsValue, m_rowsSpin, m_columnsSpin});
        UpdateGridSizeTexts();
    }
    if (is({Quiz, Track, PictureGrid})) {
        // Builds a new menu each time, with the aspect and remove items enabled for the quiz
        // alone. The clipboard item starts disabled until the timer finds a picture.
        BuildPictureMenu();
        m_pictureMenuButton->show();
    }
    if (kind == Table)
        Show({m_headerChecks[0], m_headerChecks[1]});
    if (is({WordGrid, RegionBoard, WordSearch, GroupSort, Columns, MatchPairs, Quiz, Crossword, Track, Table,
            OpinionBoard, StyledGrid})) {
        // Without this a second pass would insert the kind's columns beside the old ones. Every
        // kind that inserts columns into m_entryList has to be in the list above.
        m_entryList->ResetRows(0);
        m_entryList->DeleteAllColumns();
        m_entryList->show();
    }
}

// The opinion board: its entries beside the list of choices, filled from a preset the first time.
void CCreateDlg::ShowOpinionBoardOptions() {
    const CRect o = OptionsRect();
    const int L = o.left, T = o.top;
    Place(m_entryList, L + 10, T + 10, 180, 367);
    Show({m_colourCountSpin, m_colourCountLabel, m_colourCountValue, m_colourCombo, m_colourList});
    m_colourCountLabel->setText(GetText(1645));
    m_colourList->ResetRows(0);
    m_colourList->DeleteAllColumns();
    m_colourList->InsertColumn(0, GetText(1644), 160);
    m_colourList->ResetRows(10);
    m_colourList->SetColumnText(0, Chosen().colourText1);
    m_entryList->InsertColumn(0, GetText(1600), 160);
    m_entryList->ResetRows(20);
    m_entryList->SetColumnText(0, Chosen().entryText);
    m_colourCountValue->setText(IntToString(Chosen().colourCount));
    // Cleared first so that a repeated call does not double the six presets, texts 1240 to 1245 at
    // indexes 0 to 5.
    m_colourCombo->clear();
    for (int id = 1240; id <= 1245; ++id)
        m_colourCombo->addItem(GetText(id));
    // An empty choice text means that no choices exist yet, so five numbered lines and the first
    // preset are put in. Existing choices are kept.
    if (Chosen().colourText1.isEmpty()) {
        Chosen().colourText1 = QStringLiteral("1\n2\n3\n4\n5");
        m_colourCombo->setCurrentIndex(0);
        OnChoicePreset();
    } else {
        // Adding the first item to an empty combo box selects it, so the selection is removed: the
        // existing choices need not match any preset.
        m_colourCombo->setCurrentIndex(-1);
    }
}

// Group sorting: the groups' names above the entries of each group.
void CCreateDlg::ShowGroupSortOptions() {
    const CRect o = OptionsRect();
    const int L = o.left, T = o.top;
    m_entryList->InsertColumn(0, GetText(1602), 160);
    m_groupList->show();
    m_entryList->ResetRows(8);
    m_entryList->SetColumnText(0, Chosen().groupLines);
    // "\r\n" stands first in the pattern so that it counts as one break; otherwise each would add
    // an empty group. "A\r\nB\n" splits into "A", "B" and "", and the empty end is dropped below.
    // An empty text leaves no lines, hence no columns.
    QStringList lines = Chosen().groupLines.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A last line break ends the last line; it starts none.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    SetGroupColumns(lines, std::max(1, int(Chosen().groupCount)));
    m_groupList->ResetRows(50);
    Show({m_groupLayoutRadios[0], m_groupLayoutRadios[1], m_groupLayoutRadios[2], m_groupLayoutLabel});
    Place(m_entryList, L + 10, T + 10, 220, 155);
    Place(m_groupList, L + 10, T + 175, 442, 200);
}

// The quiz: the question list, the question and its answers, and the buttons that add, remove and
// move questions.
void CCreateDlg::ShowQuizOptions() {
    const CRect o = OptionsRect();
    const int L = o.left, T = o.top;
    Move(m_pictureMenuButton, L + 100, T + 120);
    // Only the headings and widths are set here; ShowKindOptions calls RefreshQuestionList after
    // the switch.
    m_questionList->setColumnCount(3);
    m_questionList->setHeaderLabels({QStringLiteral("#"), GetText(1617), GetText(1619)});
    m_questionList->setColumnWidth(0, 35);
    m_questionList->setColumnWidth(1, 175);
    m_questionList->setColumnWidth(2, 175);
    m_questionList->show();
    if (QPushButton* ok = GetOkButton())
        ok->setText(GetText(102));
    m_entryList->SetCloseOnCommit(true);
    m_entryList->InsertColumn(0, GetText(1619), 160);
    m_entryList->ResetRows(6);
    Show({m_questionEdit, m_questionLayoutSpin, m_answerPresetButtonA, m_answerPresetButtonB});
    const std::pair<QPushButton*, int> images[4] = {{m_newQuestionButton, 233},
                                                    {m_deleteQuestionButton, 188},
                                                    {m_moveQuestionUpButton, 231},
                                                    {m_moveQuestionDownButton, 232}};
    for (const auto& [button, bitmap] : images) {
        const QPixmap picture = WizardBitmap(bitmap);
        button->setIcon(QIcon(picture));
        // The icon size follows the picture, since a button would otherwise scale a larger picture
        // down to its default icon size.
        button->setIconSize(picture.size());
        button->show();
    }
    Show({m_questionCounter, m_questionLayoutLabel});
    m_entryList->EnableCheckBoxes(false);
    m_questionEdit->moveCursor(QTextCursor::Start);
    Place(m_entryList, L + 250, T + 25, 202, 145);
}

// The number of columns comes from the lines, their width from count: 400 / 3 gives 133 for each.
// The two may differ, so two lines with a count of 4 make two columns of 100. A count below 1 is
// taken as 1, which avoids dividing by zero.
void CCreateDlg::SetGroupColumns(const QStringList& lines, int count) {
    m_groupList->DeleteAllColumns();
    const int width = 400 / std::max(count, 1);
    for (int k = 0; k < lines.size(); ++k)
        m_groupList->InsertColumn(k, lines[k], width);
    m_shownGroupColumns = int(lines.size());
}

void CCreateDlg::UpdateGridSizeTexts() {
    if (m_chosenKind == WizardKind::None)
        return;
    // A size of 0 is shown as text 927 instead of a digit; 12 is shown as "12".
    const auto text = [](int value) { return value == 0 ? GetText(927) : IntToString(value); };
    m_rowsValue->setText(text(Chosen().rows));
    m_columnsValue->setText(text(Chosen().columns));
}
