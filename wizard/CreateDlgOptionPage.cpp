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

void CCreateDlg::Place(QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(x, y, width, height);
    w->raise();
}

void CCreateDlg::Move(QWidget* w, int x, int y) {
    w->move(x, y);
    w->raise();
}

void CCreateDlg::Show(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets)
        w->show();
}

void CCreateDlg::SelectKind(WizardKind kind) {
    if (kind == ChosenKind || !IsWizardKind(kind))
        return;
    ChosenKind = kind;
    if (OpenMode == WizardOpenMode::Convert && DocumentSettings) {
        Chosen().CopyFrom(*DocumentSettings);
        HoldForeignPaths(Chosen());
        Chosen().ConvertTo(kind);
        WriteControls();
        RefreshQuestionList();
    }
    GetKindList()->hide();
    if (QPushButton* ok = GetOkButton()) {
        ok->show();
        ok->setEnabled(false);
    }
    ShowKindOptions();
    const bool regenerates = kind == WizardKind::WordSearch || kind == WizardKind::Crossword ||
                             kind == WizardKind::RandomNumbers || kind == WizardKind::StyledGrid;
    RegenerateButton->setEnabled(regenerates);
    // The option page has just generated the word search and drawn it: generating it once more
    // here would hand out on OK a grid the teacher never saw.
}

void CCreateDlg::ShowKindOptions() {
    const WizardKind k = ChosenKind;
    if (k == WizardKind::None)
        return;
    const CRect o = OptionsRect();
    const int L = o.left, T = o.top;
    // The kind list's area becomes the option area.
    if (ShownPage == Page::Kinds)
        update();
    ShownPage = Page::Options;
    SetDlgItemText(IDC_KIND_FRAME, GetText(114) + QStringLiteral(" - ") + KindName(k));
    SetDlgItemText(IDC_PREVIEW_FRAME, GetText(110));
    SetPreviewPicture(QImage());
    Show({RegenerateButton, SchemeSpin, SchemeLabel});
    ShowSharedKindControls(k);
    // Then each kind's own controls, in their places.
    switch (k) {
    case WizardKind::Table:
        Place(EntryList, L + 10, T + 60, 442, 317);
        for (int c = 0; c < 25; ++c)
            EntryList->InsertColumn(c, QString(), 100);
        EntryList->ResetRows(25);
        EntryList->SetGridLook();
        break;
    case WizardKind::OpinionBoard:
        ShowOpinionBoardOptions();
        break;
    case WizardKind::StyledGrid:
        Place(EntryList, L + 10, T + 60, 442, 317);
        Show({StyleRadios[0], StyleRadios[1], StyleRadios[2], StyleRadios[3]});
        OnStyle(IDC_STYLE_0);
        EntryList->InsertColumn(0, GetText(115), 160);
        EntryList->ResetRows(100);
        break;
    case WizardKind::Passage:
        PassageEdit->show();
        break;
    case WizardKind::WordGrid:
        Place(EntryList, L + 10, T + 60, 442, 317);
        EntryList->InsertColumn(0, GetText(115), 160);
        EntryList->InsertColumn(1, GetText(116), 160);
        EntryList->ResetRows(100);
        break;
    case WizardKind::MatchPairs:
        Show({PairLayoutRadios[0], PairLayoutRadios[1], PairLayoutRadios[2]});
        Place(EntryList, L + 10, T + 110, 442, 267);
        EntryList->InsertColumn(0, GetText(1600), 160);
        EntryList->InsertColumn(1, GetText(1601), 160);
        EntryList->ResetRows(30);
        break;
    case WizardKind::RandomNumbers:
        OnNumberMode(IDC_NUMBER_INTEGERS);
        for (QWidget* w : NumberModeRadios)
            w->show();
        for (QWidget* w : NumberEdits)
            w->show();
        for (QWidget* w : NumberStatics)
            w->show();
        Show({DecimalsSpin, DecimalsValue});
        break;
    case WizardKind::HiddenLetters:
        for (int i = 0; i < 3; ++i) {
            PairLayoutRadios[i]->setText(GetText(1614 + i));
            PairLayoutRadios[i]->show();
        }
        Move(PassageEdit, L + 10, T + 110);
        PassageEdit->show();
        break;
    case WizardKind::Sums:
        for (QWidget* w : SumChecks)
            w->show();
        break;
    case WizardKind::Sequence:
        for (QWidget* w : SequenceStatics)
            w->show();
        for (QWidget* w : SequenceEdits)
            w->show();
        Show({SequenceCheck1, SequenceCheck2, FirstSequenceLabel, SecondSequenceLabel});
        break;
    case WizardKind::GroupSort:
        ShowGroupSortOptions();
        break;
    case WizardKind::RegionBoard:
        Place(EntryList, L + 10, T + 60, 442, 317);
        EntryList->InsertColumn(0, GetText(126), 160);
        EntryList->ResetRows(100);
        break;
    case WizardKind::Crossword:
        Place(EntryList, L + 10, T + 10, 442, 367);
        EntryList->InsertColumn(0, GetText(1619), 150);
        EntryList->InsertColumn(1, GetText(1650), 250);
        EntryList->ResetRows(40);
        break;
    case WizardKind::WordSearch:
        Place(EntryList, L + 10, T + 40, 442, 337);
        EntryList->InsertColumn(0, GetText(1600), 160);
        EntryList->ResetRows(40);
        Show({UpperCaseCheck, BackwardsCheck});
        break;
    case WizardKind::Columns:
        EntryList->InsertColumn(0, GetText(1605), 80);
        for (int n = 1; n <= 20; ++n)
            EntryList->InsertColumn(n, GetText(1606) + IntToString(n), 80);
        Place(EntryList, L + 10, T + 10, 442, 367);
        EntryList->ResetRows(20);
        break;
    case WizardKind::Track:
        OnTrackSide(IDC_TRACK_SIDE_1);
        for (QWidget* w : TrackSideRadios)
            w->show();
        Move(PictureMenuButton, L + 15, T + 15);
        Place(EntryList, L + 10, T + 70, 442, 307);
        EntryList->InsertColumn(0, GetText(1810), 250);
        EntryList->ResetRows(40);
        break;
    case WizardKind::Quiz:
        ShowQuizOptions();
        break;
    default:
        break;
    }
    // The controls show the record, the preview follows them, and typing starts at the top.
    WriteControls();
    RefreshQuestionList();
    OptionsShown = true;
    RegeneratePreview();
    if (!PassageEdit->isHidden()) {
        PassageEdit->moveCursor(QTextCursor::Start);
        PassageEdit->ensureCursorVisible();
    }
    if (!EntryList->isHidden())
        EntryList->BeginCellEdit(0, 0);
}

// The controls several kinds share: the grid size, the picture menu, the table's header checks
// and the entry list (emptied, its columns made by the kind).
void CCreateDlg::ShowSharedKindControls(WizardKind kind) {
    using enum WizardKind;
    const auto is = [kind](std::initializer_list<WizardKind> kinds) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    if (is({BlankGrid, WordGrid, RegionBoard, Sequence, Sums, RandomNumbers, PictureGrid, Table,
            StyledGrid})) {
        Show({ColumnsLabel, RowsLabel, ColumnsValue, RowsValue, RowsSpin, ColumnsSpin});
        UpdateGridSizeTexts();
    }
    if (is({Quiz, Track, PictureGrid})) {
        BuildPictureMenu();
        PictureMenuButton->show();
    }
    if (kind == Table)
        Show({HeaderChecks[0], HeaderChecks[1]});
    if (is({WordGrid, RegionBoard, WordSearch, GroupSort, Columns, MatchPairs, Quiz, Crossword, Track, Table,
            OpinionBoard, StyledGrid})) {
        EntryList->ResetRows(0);
        EntryList->DeleteAllColumns();
        EntryList->show();
    }
}

// The opinion board: its entries beside the list of choices, filled from a preset the first time.
void CCreateDlg::ShowOpinionBoardOptions() {
    const CRect o = OptionsRect();
    const int L = o.left, T = o.top;
    Place(EntryList, L + 10, T + 10, 180, 367);
    Show({ColourCountSpin, ColourCountLabel, ColourCountValue, ColourCombo, ColourList});
    ColourCountLabel->setText(GetText(1645));
    ColourList->ResetRows(0);
    ColourList->DeleteAllColumns();
    ColourList->InsertColumn(0, GetText(1644), 160);
    ColourList->ResetRows(10);
    ColourList->SetColumnText(0, Chosen().colourText1);
    EntryList->InsertColumn(0, GetText(1600), 160);
    EntryList->ResetRows(20);
    EntryList->SetColumnText(0, Chosen().entryText);
    ColourCountValue->setText(IntToString(Chosen().colourCount));
    ColourCombo->clear();
    for (int id = 1240; id <= 1245; ++id)
        ColourCombo->addItem(GetText(id));
    if (Chosen().colourText1.isEmpty()) {
        Chosen().colourText1 = QStringLiteral("1\n2\n3\n4\n5");
        ColourCombo->setCurrentIndex(0);
        OnChoicePreset();
    } else {
        ColourCombo->setCurrentIndex(-1);
    }
}

// Group sorting: the groups' names above the entries of each group.
void CCreateDlg::ShowGroupSortOptions() {
    const CRect o = OptionsRect();
    const int L = o.left, T = o.top;
    EntryList->InsertColumn(0, GetText(1602), 160);
    GroupList->show();
    EntryList->ResetRows(8);
    EntryList->SetColumnText(0, Chosen().groupLines);
    QStringList lines = Chosen().groupLines.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A last line break ends the last line; it starts none.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    SetGroupColumns(lines, std::max(1, int(Chosen().groupCount)));
    GroupList->ResetRows(50);
    Show({GroupLayoutRadios[0], GroupLayoutRadios[1], GroupLayoutRadios[2], GroupLayoutLabel});
    Place(EntryList, L + 10, T + 10, 220, 155);
    Place(GroupList, L + 10, T + 175, 442, 200);
}

// The quiz: the question list, the question and its answers, and the buttons that add, remove and
// move questions.
void CCreateDlg::ShowQuizOptions() {
    const CRect o = OptionsRect();
    const int L = o.left, T = o.top;
    Move(PictureMenuButton, L + 100, T + 120);
    QuestionList->setColumnCount(3);
    QuestionList->setHeaderLabels({QStringLiteral("#"), GetText(1617), GetText(1619)});
    QuestionList->setColumnWidth(0, 35);
    QuestionList->setColumnWidth(1, 175);
    QuestionList->setColumnWidth(2, 175);
    QuestionList->show();
    if (QPushButton* ok = GetOkButton())
        ok->setText(GetText(102));
    EntryList->SetCloseOnCommit(true);
    EntryList->InsertColumn(0, GetText(1619), 160);
    EntryList->ResetRows(6);
    Show({QuestionEdit, QuestionLayoutSpin, AnswerPresetButtonA, AnswerPresetButtonB});
    const std::pair<QPushButton*, int> images[4] = {{NewQuestionButton, 233},
                                                    {DeleteQuestionButton, 188},
                                                    {MoveQuestionUpButton, 231},
                                                    {MoveQuestionDownButton, 232}};
    for (const auto& [button, bitmap] : images) {
        const QPixmap picture = WizardBitmap(bitmap);
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        button->show();
    }
    Show({QuestionCounter, QuestionLayoutLabel});
    EntryList->EnableCheckBoxes(false);
    QuestionEdit->moveCursor(QTextCursor::Start);
    Place(EntryList, L + 250, T + 25, 202, 145);
}

void CCreateDlg::SetGroupColumns(const QStringList& lines, int count) {
    GroupList->DeleteAllColumns();
    const int width = 400 / std::max(count, 1);
    for (int k = 0; k < lines.size(); ++k)
        GroupList->InsertColumn(k, lines[k], width);
    m_shownGroupColumns = int(lines.size());
}

void CCreateDlg::UpdateGridSizeTexts() {
    if (ChosenKind == WizardKind::None)
        return;
    const auto text = [](int value) { return value == 0 ? GetText(927) : IntToString(value); };
    RowsValue->setText(text(Chosen().rows));
    ColumnsValue->setText(text(Chosen().columns));
}
