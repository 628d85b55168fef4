/*
 * Lets the user edit copies of the predictive-text settings and writes them back only after OK.
 * RunPredictiveTextOptions fills the dialog's members, OnInitDialog turns them into controls, and
 * OnOK reads the controls back into the members. While the dialog is open, m_bEnable follows its
 * check box and decides whether the word list and the default box can be used.
 */
#include "ui/games/DictDlg.h"
#include "platform/framework/WaitCursor.h"

#include "services/AppServices.h"
#include "services/TextHelpers.h"
#include "session/Dictionary.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>

namespace {

DlgTemplate DictTemplate() {
    using K = DlgItemKind;
    DlgTemplate t;
    t.cx = 200;
    t.cy = 172;
    t.items = {
        DlgItem::Make(CDictDlg::IDC_DICTIONARY_GROUP, K::GroupBox, 7, 7, 186, 95),
        DlgItem::Make(CDictDlg::IDC_DICTIONARIES, K::ListBox, 14, 19, 172, 76, QString(), DlgStyle::VScroll),
        DlgItem::Make(CDictDlg::IDC_OPTIONS_GROUP, K::GroupBox, 7, 107, 186, 40),
        DlgItem::Make(CDictDlg::IDC_ENABLE, K::CheckBox, 14, 118, 172, 10),
        DlgItem::Make(CDictDlg::IDC_DEFAULT, K::CheckBox, 14, 131, 172, 10),
        DlgItem::Make(IDOK, K::DefPushButton, 86, 152, 50, 14),
        DlgItem::Make(IDCANCEL, K::PushButton, 143, 152, 50, 14),
    };
    return t;
}

} // namespace

CDictDlg::CDictDlg(QWidget* parent) : CDialog(DictTemplate(), parent) {
    OnCommand(IDC_ENABLE, [this] {
        // EnableChoices looks at the member and not at the check box, so the member has to be
        // updated first.
        m_bEnable = IsDlgButtonChecked(IDC_ENABLE) ? 1 : 0;
        EnableChoices();
    });
}

QStringList CDictDlg::DictionaryTitles() {
    QDir folder(CDictionary::TextingFolder());
    const QFileInfoList files =
        folder.entryInfoList({QStringLiteral("*.dic")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    QStringList titles;
    for (const QFileInfo& file : files) {
        // Only names the dictionary will open again.
        const QString title = file.completeBaseName();
        if (CDictionary::IsSafeName(title) && !titles.contains(title))
            titles.append(title);
    }
    // The folder was sorted by file name, which can differ from the order of titles: "a b.dic"
    // comes before "a.dic", but "a" comes before "a b".
    titles.sort();
    return titles;
}

bool CDictDlg::OnInitDialog() {
    setWindowTitle(GetText(1014));
    SetDlgItemText(IDC_DICTIONARY_GROUP, GetText(335));
    SetDlgItemText(IDC_OPTIONS_GROUP, GetText(1111));
    SetDlgItemText(IDC_ENABLE, GetText(336));
    SetDlgItemText(IDC_DEFAULT, GetText(337));
    SetDlgItemText(IDOK, GetText(100));
    SetDlgItemText(IDCANCEL, GetText(101));

    m_list = GetDlgItem<QListWidget>(IDC_DICTIONARIES);
    if (m_list) {
        m_list->clear();
        int selected = -1;
        const QStringList titles = DictionaryTitles();
        for (int i = 0; i < titles.size(); ++i) {
            m_list->addItem(titles[i]);
            // The stored name may carry the suffix: "english.dic" selects the row "english", and
            // OK then hands back "english".
            if (titles[i] == m_strName || titles[i] + QStringLiteral(".dic") == m_strName)
                selected = i;
        }
        if (selected >= 0)
            m_list->setCurrentRow(selected);
        else
            m_list->setCurrentRow(-1);
    }
    CheckDlgButton(IDC_ENABLE, m_bEnable ? 1 : 0);
    CheckDlgButton(IDC_DEFAULT, m_bDefault ? 1 : 0);
    EnableChoices();
    return true;
}

void CDictDlg::EnableChoices() {
    // Disabling keeps the selected row and the tick, so switching the option off and on again
    // loses neither, and OnOK still reads both.
    if (m_list)
        m_list->setEnabled(m_bEnable != 0);
    if (QWidget* box = GetDlgItem(IDC_DEFAULT))
        box->setEnabled(m_bEnable != 0);
}

void CDictDlg::OnOK() {
    // Qt can make a row current without selecting it, so both are tested. With nothing selected
    // m_strName keeps the value it came with, even when no listed file matches it.
    if (m_list && m_list->currentItem() && m_list->currentItem()->isSelected())
        m_strName = m_list->currentItem()->text();
    m_bEnable = IsDlgButtonChecked(IDC_ENABLE) ? 1 : 0;
    m_bDefault = IsDlgButtonChecked(IDC_DEFAULT) ? 1 : 0;
    CDialog::OnOK();
}

bool RunPredictiveTextOptions(QWidget* parent) {
    // The dialog edits the application's settings: without an application there are none.
    if (!CAppServices::IsInstalled())
        return false;
    CAppServices& services = CAppServices::Instance();
    CDictDlg dialog(parent);
    dialog.m_strName = services.GetDictionaryName();
    dialog.m_bEnable = services.IsPredictiveTextOn() ? 1 : 0;
    dialog.m_bDefault = services.IsPredictiveTextDefault() ? 1 : 0;
    if (dialog.DoModal() != IDOK)
        return false;

    {
        // The inner block ends the wait cursor's life before the message box below opens.
        CWaitCursor wait;
        services.SetPredictiveTextOn(dialog.m_bEnable != 0);
        services.SetPredictiveTextDefault(dialog.m_bDefault != 0);
        services.SetDictionaryName(dialog.m_strName);
        // The new name is stored before the dictionary is fetched and initialised. With predictive
        // text off, the name is still stored but nothing is loaded here.
        if (dialog.m_bEnable) {
            if (CDictionary* dictionary = services.GetDictionary())
                dictionary->Initialise();
        }
    }
    if (dialog.m_bEnable)
        AfxMessageBox(338, MB_ICONINFORMATION);
    services.SaveSettings();
    return true;
}
