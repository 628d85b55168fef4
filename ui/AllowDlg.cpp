/*
 * Shows a dialog that asks for a subject, an age group and notes, and keeps them in the wizard
 * settings. OnInitDialog builds the lists and loads the stored values, and StoreChoices writes
 * them back whichever button closes the dialog. List positions tie the two together: entry 0
 * stands for no choice in both the lists and the boxes.
 */
#include "ui/AllowDlg.h"

#include "services/TextHelpers.h"
#include "wizard/WizardSettings.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace {
// The controls start at x = 150, leaving the left side to the two buttons that OnInitDialog
// creates.
DlgTemplate AllowTemplate() {
    DlgTemplate t;
    t.cx = 330;
    t.cy = 150;
    t.items = {
        DlgItem::Make(CAllowDlg::IDC_TEXT1, DlgItemKind::Static, 150, 8, 172, 26),
        DlgItem::Make(CAllowDlg::IDC_TEXT2, DlgItemKind::Static, 150, 36, 172, 18),
        DlgItem::Make(CAllowDlg::IDC_SUBJECT_LABEL, DlgItemKind::Static, 150, 58, 60, 10),
        DlgItem::Make(CAllowDlg::IDC_SUBJECT, DlgItemKind::DropDownList, 212, 56, 110, 13),
        DlgItem::Make(CAllowDlg::IDC_AGE_LABEL, DlgItemKind::Static, 150, 74, 60, 10),
        DlgItem::Make(CAllowDlg::IDC_AGE, DlgItemKind::DropDownList, 212, 72, 110, 13),
        DlgItem::Make(CAllowDlg::IDC_NOTES_LABEL, DlgItemKind::Static, 150, 90, 172, 10),
        DlgItem::Make(CAllowDlg::IDC_NOTES, DlgItemKind::Edit, 150, 101, 172, 42, QString(),
                      DlgStyle::MultiLine | DlgStyle::VScroll),
    };
    return t;
}

// Item 0 shows a text of its own in place of the list's empty entry, so box and list indices stay
// equal.
void Fill(QComboBox* box, const QStringList& list, const QString& current) {
    if (!box)
        return;
    box->clear();
    box->addItem(GetText(350));
    for (qsizetype i = 1; i < list.size(); ++i)
        box->addItem(list[i]);
    const qsizetype found = list.indexOf(current);
    // An empty value is found at 0 and an unknown one gives -1; both select item 0.
    box->setCurrentIndex(found > 0 ? int(found) : 0);
}

// Returns the choice in lower case, or an empty string for item 0, no selection or a missing box.
QString Chosen(const QComboBox* box, const QStringList& list) {
    const int item = box ? box->currentIndex() : -1;
    return item > 0 && item < list.size() ? list[item].toLower() : QString();
}
} // namespace

// Puts an empty entry in front, so "a|b" becomes "", "a", "b" and real choices start at 1.
QStringList AllowDlgList(const QString& text) {
    return QStringList{QString()} + text.split('|');
}

CAllowDlg::CAllowDlg(QWidget* parent) : CDialog(AllowTemplate(), parent) {}

bool CAllowDlg::OnInitDialog() {
    setWindowTitle(GetText(346));
    // The two big buttons at fixed client positions.
    auto* ok = new QPushButton(GetText(343), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    // The two points are inclusive corners, so the button is 197 by 39 pixels.
    ok->setGeometry(QRect(QPoint(16, 17), QPoint(212, 55)));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    auto* cancel = new QPushButton(GetText(344), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    cancel->setGeometry(QRect(QPoint(16, 65), QPoint(212, 103)));
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });

    SetDlgItemText(IDC_TEXT1, GetText(354));
    SetDlgItemText(IDC_TEXT2, GetText(355));
    SetDlgItemText(IDC_SUBJECT_LABEL, GetText(352));
    SetDlgItemText(IDC_AGE_LABEL, GetText(353));
    SetDlgItemText(IDC_NOTES_LABEL, GetText(345));
    // Kept as members because StoreChoices later looks up the selected index in the same lists.
    m_subjects = AllowDlgList(GetText(363));
    m_ages = AllowDlgList(GetText(364));
    // Without settings the boxes stay empty, and StoreChoices saves nothing.
    if (m_pWizard) {
        SetDlgItemText(IDC_NOTES, m_pWizard->notes);
        Fill(GetDlgItem<QComboBox>(IDC_SUBJECT), m_subjects, m_pWizard->subject);
        Fill(GetDlgItem<QComboBox>(IDC_AGE), m_ages, m_pWizard->target);
    }
    return true;
}

void CAllowDlg::StoreChoices() {
    if (!m_pWizard)
        return;
    m_pWizard->subject = Chosen(GetDlgItem<QComboBox>(IDC_SUBJECT), m_subjects);
    m_pWizard->target = Chosen(GetDlgItem<QComboBox>(IDC_AGE), m_ages);
    m_pWizard->notes = GetDlgItemText(IDC_NOTES);
}

void CAllowDlg::OnOK() {
    StoreChoices();
    CDialog::OnOK();
}

// Cancelling stores the choices as well, before the base class closes the dialog.
void CAllowDlg::OnCancel() {
    StoreChoices();
    CDialog::OnCancel();
}
