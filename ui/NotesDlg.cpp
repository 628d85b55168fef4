/*
 * Edits three values of a wizard settings record through two lists and a notes field. OnInitDialog
 * loads the texts and fills the controls from the record, and OnOK copies the choices back.
 * Between them, m_subjects and m_ageRanges translate a list row into the stored value, so their
 * order must match the rows in the boxes. The event filter on the notes field routes Enter to
 * OnOK.
 */
#include "ui/NotesDlg.h"

#include "services/TextHelpers.h"
#include "wall/WordList.h"
#include "wizard/WizardSettings.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

using K = DlgItemKind;

// The labels above the subject, the age range and the notes.
constexpr int kTextSubjectLabel = 352;
constexpr int kTextAgeRangeLabel = 353;
constexpr int kTextNotesLabel = 1888;

DlgTemplate NotesTemplate() {
    DlgTemplate t;
    t.cx = 130;
    t.cy = 170;
    t.fontName = QStringLiteral("Microsoft Sans Serif");
    t.pointSize = 8;
    t.items = {
        DlgItem::Make(CNotesDlg::IDC_SUBJECT_LABEL, K::Static, 13, 8, 102, 8, QStringLiteral("Subject")),
        DlgItem::Make(CNotesDlg::IDC_SUBJECT, K::DropDownList, 9, 18, 113, 13),
        DlgItem::Make(CNotesDlg::IDC_AGE_LABEL, K::Static, 13, 36, 100, 8, QStringLiteral("Age Range")),
        DlgItem::Make(CNotesDlg::IDC_AGE, K::DropDownList, 9, 47, 113, 13),
        DlgItem::Make(CNotesDlg::IDC_NOTES_LABEL, K::Static, 13, 68, 105, 8, QStringLiteral("Notes")),
        DlgItem::Make(CNotesDlg::IDC_NOTES, K::Edit, 9, 79, 113, 85, QString(),
                      DlgStyle::MultiLine | DlgStyle::VScroll),
    };
    return t;
}

// The empty entry, then the language's entries.
QStringList ListOf(int textId) {
    QStringList entries;
    SplitAtBars(GetText(textId), entries);
    // Added after the split, so the empty entry is at index 0 whatever the text holds.
    entries.prepend(QString());
    return entries;
}

} // namespace

CNotesDlg::CNotesDlg(CWizardSettings* wizard, QWidget* parent)
    : CDialog(NotesTemplate(), parent), m_wizard(wizard) {
    // Enter in the notes confirms, as in the rest of the dialog; Ctrl+Enter starts a new line.
    if (QWidget* notes = GetDlgItem(IDC_NOTES))
        notes->installEventFilter(this);
}

bool CNotesDlg::OnInitDialog() {
    setWindowTitle(GetText(345));
    SetDlgItemText(IDC_SUBJECT_LABEL, GetText(kTextSubjectLabel));
    SetDlgItemText(IDC_AGE_LABEL, GetText(kTextAgeRangeLabel));
    SetDlgItemText(IDC_NOTES_LABEL, GetText(kTextNotesLabel));
    m_subjects = ListOf(363);
    m_ageRanges = ListOf(364);
    // Without a record the dialog still opens, with nothing preselected and empty notes.
    const QString subject = m_wizard ? m_wizard->subject : QString();
    const QString ageRange = m_wizard ? m_wizard->target : QString();
    FillList(IDC_SUBJECT, m_subjects, subject);
    FillList(IDC_AGE, m_ageRanges, ageRange);
    if (auto* notes = GetDlgItem<QPlainTextEdit>(IDC_NOTES)) {
        // Long lines wrap at the edit's width; only the vertical bar scrolls.
        notes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        notes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        notes->setPlainText(m_wizard ? m_wizard->notes : QString());
    }
    return true;
}

// Row i of the box must stand for entries[i], since ChosenEntry looks the row up in the same list.
// With the entries empty, "Maths" and "Art", a current value of "art" selects row 2.
void CNotesDlg::FillList(int id, const QStringList& entries, const QString& current) {
    auto* box = GetDlgItem<QComboBox>(id);
    if (!box)
        return;
    box->clear();
    // Row 0 shows this text in place of the empty entry, which is why the loop starts at 1.
    box->addItem(GetText(350));
    // Row 0 stays selected when the current value is empty or matches no entry. Of entries that
    // differ only in case, the first match wins.
    int selected = 0;
    for (int i = 1; i < entries.size(); ++i) {
        box->addItem(entries[i]);
        // The record holds the entry in lower case, whatever case the language file gives it.
        if (selected == 0 && !current.isEmpty() && entries[i].compare(current, Qt::CaseInsensitive) == 0)
            selected = i;
    }
    box->setCurrentIndex(selected);
}

// Gives the value to store for the chosen row. A missing box or a box without a selection keeps
// the current value, so OK does not erase it.
QString CNotesDlg::ChosenEntry(int id, const QStringList& entries, const QString& current) const {
    const auto* box = GetDlgItem<QComboBox>(id);
    if (!box || box->currentIndex() < 0)
        return current;
    // Row 0 yields the empty string, not the text shown there. Lower case is the form the record
    // keeps, so "Art" is stored as "art".
    return entries.value(box->currentIndex()).toLower();
}

void CNotesDlg::OnOK() {
    if (m_wizard) {
        m_wizard->subject = ChosenEntry(IDC_SUBJECT, m_subjects, m_wizard->subject);
        m_wizard->target = ChosenEntry(IDC_AGE, m_ageRanges, m_wizard->target);
        // If the notes field is missing, the record's notes stay as they were.
        if (const auto* notes = GetDlgItem<QPlainTextEdit>(IDC_NOTES))
            m_wizard->notes = notes->toPlainText();
    }
    EndDialog(IDOK);
}

bool CNotesDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == GetDlgItem(IDC_NOTES)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && key->modifiers() == Qt::NoModifier) {
            // OnOK is called directly, and the event ends here so that the edit does not also act
            // on the key.
            OnOK();
            return true;
        }
        // Enter on the keypad carries the keypad modifier as well; masking it out lets Ctrl with
        // either Enter key count. Ctrl with Shift or Alt does not match and goes to the base
        // class.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            // The edit itself passes Ctrl+Enter over: the line break is put in here.
            if (auto* notes = GetDlgItem<QPlainTextEdit>(IDC_NOTES))
                notes->insertPlainText(QStringLiteral("\n"));
            return true;
        }
    }
    return CDialog::eventFilter(watched, event);
}
