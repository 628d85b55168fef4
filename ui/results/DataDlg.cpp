/*
 * Edits the session's list of saved result sets: adds data questions, deletes sets and moves them
 * up or down. The kind, maximum, list text and confidential choice live in the session and are
 * reached through Last, so they outlast the dialog. The buttons act on m_selected, the row last
 * selected; deleting and moving change the session first and then refill the list from it, which
 * clears the selection. Each change to the session's sets also sets m_changed.
 */
#include "ui/results/DataDlg.h"

#include "platform/framework/ListCtrl.h"
#include "results/DataSet.h"
#include "services/TextHelpers.h"
#include "session/Interactive.h"
#include "wall/WordList.h"

#include <QIcon>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>

#include <memory>

namespace {

DlgTemplate DataTemplate() {
    DlgTemplate t;
    t.cx = 320;
    t.cy = 196;
    using K = DlgItemKind;
    // Positions are in dialog units. The maximum field stands beside the score button and the list
    // text under the list button. The left side stays free for the table and the picture buttons,
    // which are made in code.
    t.items = {
        DlgItem::Make(CDataDlg::IDC_NAME_LABEL, K::Static, 180, 7, 130, 10),
        DlgItem::Make(CDataDlg::IDC_NAME, K::Edit, 180, 18, 130, 14),
        DlgItem::Make(CDataDlg::IDC_CONFIDENTIAL, K::CheckBox, 180, 36, 130, 10),
        DlgItem::Make(CDataDlg::IDC_KIND_TEXT, K::RadioButton, 180, 52, 80, 11, QString(), DlgStyle::Group),
        DlgItem::Make(CDataDlg::IDC_KIND_NUMBER, K::RadioButton, 180, 65, 80, 11),
        DlgItem::Make(CDataDlg::IDC_KIND_SCORE, K::RadioButton, 180, 78, 80, 11),
        DlgItem::Make(CDataDlg::IDC_KIND_DATE, K::RadioButton, 180, 91, 80, 11),
        DlgItem::Make(CDataDlg::IDC_KIND_YES_NO, K::RadioButton, 180, 104, 80, 11),
        DlgItem::Make(CDataDlg::IDC_KIND_TRUE_FALSE, K::RadioButton, 180, 117, 80, 11),
        DlgItem::Make(CDataDlg::IDC_KIND_LIST, K::RadioButton, 180, 130, 130, 11),
        DlgItem::Make(CDataDlg::IDC_MAXIMUM, K::Edit, 264, 77, 46, 13),
        DlgItem::Make(CDataDlg::IDC_LIST_TEXT, K::Edit, 190, 144, 120, 14),
        DlgItem::Make(IDOK, K::DefPushButton, 250, 172, 60, 16),
    };
    return t;
}

// The pictures of the image buttons: a plus, an arrow up, an arrow down and a cross.
QIcon ButtonPicture(int id) {
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter dc(&picture);
    dc.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case CDataDlg::IDC_ADD:
        // The round caps reach 2 pixels beyond the line ends, so lines from 4 to 20 stay inside
        // the 24 pixel picture.
        dc.setPen(QPen(QColor(0, 128, 0), 4, Qt::SolidLine, Qt::RoundCap));
        dc.drawLine(12, 4, 12, 20);
        dc.drawLine(4, 12, 20, 12);
        break;
    case CDataDlg::IDC_MOVE_UP:
    case CDataDlg::IDC_MOVE_DOWN: {
        QPainterPath arrow;
        if (id == CDataDlg::IDC_MOVE_UP) {
            arrow.moveTo(12, 3);
            arrow.lineTo(21, 14);
            arrow.lineTo(3, 14);
        } else {
            arrow.moveTo(12, 21);
            arrow.lineTo(21, 10);
            arrow.lineTo(3, 10);
        }
        arrow.closeSubpath();
        dc.fillPath(arrow, QColor(0, 64, 160));
        break;
    }
    default:
        dc.setPen(QPen(QColor(192, 0, 0), 4, Qt::SolidLine, Qt::RoundCap));
        dc.drawLine(5, 5, 19, 19);
        dc.drawLine(19, 5, 5, 19);
        break;
    }
    return QIcon(picture);
}

} // namespace

CDataQuestionChoices& CDataDlg::Last() {
    return m_session.LastDataQuestionChoices();
}

CDataDlg::CDataDlg(CInteractive& session, QWidget* parent)
    : CDialog(DataTemplate(), parent), m_session(session) {
    // The position in kKindButtons is the kind's number. It is captured by value, so each button
    // keeps its own.
    for (int kind = 0; kind < 7; ++kind)
        OnCommand(UINT(kKindButtons[kind]), [this, kind] { OnKind(kind); });
    OnCommand(IDC_CONFIDENTIAL, [this] { OnConfidential(); });
    OnCommand(IDC_ADD, [this] { OnAdd(); });
    OnCommand(IDC_DELETE, [this] { OnDelete(); });
    OnCommand(IDC_MOVE_UP, [this] { OnMoveUp(); });
    OnCommand(IDC_MOVE_DOWN, [this] { OnMoveDown(); });

    m_list = new CMFCListCtrl(this);
    m_list->Create(WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, MapDialogRect(CRect(7, 7, 147, 188)),
                   this, IDC_QUESTIONS);
    m_list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Only a row that became selected counts; losing the selection keeps the index.
        const int row = m_list->GetNextItem(-1, LVNI_SELECTED);
        if (row >= 0) {
            // The index is kept here because a click on a button may come after the list has
            // dropped its selection.
            m_selected = row;
            UpdateButtons();
        }
    });
}

CDataDlg::~CDataDlg() = default;

QPushButton* CDataDlg::GetImageButton(int id) const {
    switch (id) {
    case IDC_ADD:
        return m_add;
    case IDC_MOVE_UP:
        return m_up;
    case IDC_MOVE_DOWN:
        return m_down;
    case IDC_DELETE:
        return m_delete;
    default:
        return nullptr;
    }
}

bool CDataDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    setWindowTitle(GetText(1741));
    SetDlgItemText(IDC_NAME_LABEL, GetText(1617));
    SetDlgItemText(IDC_CONFIDENTIAL, GetText(1130));
    for (int kind = 0; kind < 7; ++kind)
        SetDlgItemText(kKindButtons[kind], CDataSet::GetKindName(kind));
    SetDlgItemText(IDOK, GetText(102));
    for (int kind = 0; kind < 7; ++kind)
        CheckDlgButton(kKindButtons[kind], kind == Last().kind ? 1 : 0);
    SetDlgItemText(IDC_MAXIMUM, IntToString(Last().maximum));
    CheckDlgButton(IDC_CONFIDENTIAL, Last().confidential ? 1 : 0);
    SetDlgItemText(IDC_LIST_TEXT, Last().listText);
    SetDlgItemText(IDC_NAME, m_name);

    const auto makeButton = [this](int id, int top) {
        auto* button = new QPushButton(this);
        // These are pixels, unlike the template's dialog units.
        button->setGeometry(225, top, 30, 30);
        button->setIcon(ButtonPicture(id));
        button->setIconSize(QSize(24, 24));
        // An auto-default button would take the Enter key from OK while it has the focus.
        button->setAutoDefault(false);
        button->show();
        connect(button, &QPushButton::clicked, this, [this, id] { ExecuteCommand(UINT(id)); });
        return button;
    };
    m_add = makeButton(IDC_ADD, 20);
    m_up = makeButton(IDC_MOVE_UP, 60);
    m_down = makeButton(IDC_MOVE_DOWN, 100);
    m_delete = makeButton(IDC_DELETE, 140);
    m_up->setEnabled(false);
    m_down->setEnabled(false);
    m_delete->setEnabled(false);

    m_list->InsertColumn(0, QStringLiteral("#"), LVCFMT_LEFT, 25);
    m_list->InsertColumn(1, GetText(1617), LVCFMT_LEFT, 100);
    m_list->InsertColumn(2, GetText(1619), LVCFMT_LEFT, 80);
    m_changed = false;
    // The columns must exist before the rows' texts are set. Filling also brings the fields for
    // the maximum and the list text in line with the stored kind.
    FillList();
    return true;
}

void CDataDlg::FillList() {
    m_list->DeleteAllItems();
    for (int i = 0; i < m_session.GetSavedResultSetCount(); ++i) {
        const CDataSet* set = m_session.GetSavedResultSet(i);
        if (!set)
            continue;
        const int row = m_list->InsertItem(m_list->GetItemCount(), IntToString(i + 1));
        m_list->SetItemText(row, 1, set->GetName());
        m_list->SetItemText(row, 2, set->GetDescription());
    }
    // The old index may now point at another set or past the end. A caller that wants a selection
    // afterwards must call SelectRow.
    m_selected = -1;
    UpdateButtons();
}

void CDataDlg::UpdateButtons() {
    const int count = m_list->GetItemCount();
    // The count is checked as well, as the list may have become shorter. With three rows, row 0
    // can only move down, row 1 both ways and row 2 only up.
    const bool selected = m_selected >= 0 && m_selected < count;
    // The picture buttons are made in OnInitDialog, while the selection handler that calls this is
    // connected in the constructor, so they may still be null.
    if (m_delete)
        m_delete->setEnabled(selected);
    if (m_up)
        m_up->setEnabled(selected && m_selected > 0);
    if (m_down)
        m_down->setEnabled(selected && m_selected < count - 1);
    // The list text matters only for a question answered from a list, the maximum only for a
    // score.
    if (QWidget* list = GetDlgItem(IDC_LIST_TEXT))
        list->setEnabled(Last().kind == CDataSet::FromList);
    if (QWidget* maximum = GetDlgItem(IDC_MAXIMUM))
        maximum->setEnabled(Last().kind == CDataSet::Score);
}

void CDataDlg::OnKind(int kind) {
    Last().kind = kind;
    for (int k = 0; k < 7; ++k)
        CheckDlgButton(kKindButtons[k], k == kind ? 1 : 0);
    UpdateButtons();
}

void CDataDlg::OnConfidential() {
    // The stored value is flipped and the box then set from it, so the two cannot drift apart.
    Last().confidential = !Last().confidential;
    CheckDlgButton(IDC_CONFIDENTIAL, Last().confidential ? 1 : 0);
}

void CDataDlg::OnAdd() {
    // A name of blanks only would give a column without a heading.
    m_name = GetDlgItemText(IDC_NAME).trimmed();
    if (m_name.isEmpty() || m_session.HasResultSetNamed(m_name)) {
        AfxMessageBox(GetText(1617), MB_ICONERROR);
        return;
    }
    // Both fields are stored before they are checked, so a refused entry is still remembered. The
    // checks apply only to the kind that uses the field.
    Last().listText = GetDlgItemText(IDC_LIST_TEXT);
    Last().maximum = StringToInt(GetDlgItemText(IDC_MAXIMUM));
    // A score's maximum must lie between 1 and 999: 0 and 1000 are refused.
    if (Last().kind == CDataSet::Score && (Last().maximum < 1 || Last().maximum > 999)) {
        AfxMessageBox(GetText(161), MB_ICONERROR);
        return;
    }
    if (Last().kind == CDataSet::FromList) {
        QStringList words;
        // A list must offer a choice, so fewer than two words are refused.
        if (SplitWordList(Last().listText, words) < 2) {
            AfxMessageBox(GetText(1635), MB_ICONERROR);
            return;
        }
    }
    auto made =
        std::make_unique<CDataSet>(m_name, Last().confidential, Last().kind, Last().maximum, Last().listText);
    // Taken before the move, which leaves the unique pointer empty; the row's texts below still
    // need the set.
    CDataSet* set = made.get();
    set->SetPictureFromView(nullptr, CWallDrawContext::Plain());
    m_session.AddResultSet(std::move(made));
    // The session's count already includes the new set, so it is the new row's number: the fourth
    // set gets "4".
    const int row =
        m_list->InsertItem(m_list->GetItemCount(), IntToString(m_session.GetSavedResultSetCount()));
    m_list->SetItemText(row, 1, set->GetName());
    m_list->SetItemText(row, 2, set->GetDescription());
    if (auto* name = GetDlgItem<QLineEdit>(IDC_NAME)) {
        name->setFocus();
        // With the old name selected, typing the next one replaces it.
        name->selectAll();
    }
    m_changed = true;
    // The selected row is unchanged, but it may no longer be the last. With row 2 of three
    // selected, moving down becomes possible once a fourth row is there.
    UpdateButtons();
}

void CDataDlg::OnDelete() {
    if (m_selected < 0)
        return;
    m_session.DeleteSavedResultSet(m_selected);
    FillList();
    m_changed = true;
}

void CDataDlg::OnMoveUp() {
    if (m_selected <= 0)
        return;
    // The target row is worked out first, because FillList sets m_selected to -1.
    const int row = m_selected - 1;
    m_session.MoveSavedResultSetUp(m_selected);
    FillList();
    SelectRow(row);
    m_changed = true;
}

void CDataDlg::OnMoveDown() {
    // The last set cannot move down: of three sets, index 2 stops here.
    if (m_selected < 0 || m_selected >= m_session.GetSavedResultSetCount() - 1)
        return;
    const int row = m_selected + 1;
    m_session.MoveSavedResultSetDown(m_selected);
    FillList();
    SelectRow(row);
    m_changed = true;
}

void CDataDlg::SelectRow(int row) {
    m_list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Set here as well, so the index is right without relying on the list to report the change.
    m_selected = row;
    UpdateButtons();
}
