#include "app/AppWizardSources.h"

#include "app/ZephkoraApp.h"
#include "ui/CharacterPickerDlg.h"

// The wizard dialog draws from the application's three scheme lists, names help pages only by the
// codes of installed languages, and its word lists and text boxes insert symbols through the
// program's character picker.
const CScheme* CAppWizardSources::Scheme(int group) const {
    return group == 2   ? m_app.GetRandomScheme2()
           : group == 3 ? m_app.GetRandomScheme3()
                        : m_app.GetRandomScheme();
}

bool CAppWizardSources::HasLanguage(const QString& code) const {
    return m_app.HasLanguage(code);
}

uint CAppWizardSources::PickSymbol(QWidget* parent) const {
    CSpecialCharDlg picker(parent);
    return picker.DoModal() == IDOK ? picker.m_chosen : 0u;
}
