/*
 * Carries one text to the user and back: the caller fills the text and caption fields before the
 * dialog opens, and accepting it overwrites the same text field.
 */
#include "ui/results/EditDlg.h"

#include <QLineEdit>

namespace {

DlgTemplate EditTemplate() {
    DlgTemplate t;
    t.cx = 158;
    t.cy = 28;
    using K = DlgItemKind;
    t.items = {
        DlgItem::Make(CEditDlg::IDC_TEXT, K::Edit, 7, 7, 87, 16),
        DlgItem::Make(IDOK, K::DefPushButton, 103, 7, 51, 16, QStringLiteral("OK")),
    };
    return t;
}

} // namespace

CEditDlg::CEditDlg(QWidget* parent) : CDialog(EditTemplate(), parent) {}

CEditDlg::~CEditDlg() = default;

bool CEditDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_TEXT, m_strText);
    // The caller's caption, even an empty one: the dialog then has no title text.
    setWindowTitle(m_strCaption);
    if (auto* edit = GetDlgItem<QLineEdit>(IDC_TEXT)) {
        edit->setFocus();
        edit->selectAll();
    }
    return true;
}

void CEditDlg::OnOK() {
    // The box is read before EndDialog, so a caller told of IDOK finds the new text already in
    // m_strText.
    m_strText = GetDlgItemText(IDC_TEXT);
    EndDialog(IDOK);
}
