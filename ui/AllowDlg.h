#pragma once
// "Web Sharing Permission": asked when an activity is saved under a new name. The teacher allows
// or refuses sharing it through the web service and chooses its subject, age range and notes,
// which both buttons store in the activity's wizard settings.

#include "platform/framework/Dialog.h"

#include <QStringList>

class CWizardSettings;

class CAllowDlg : public CDialog {
    Q_OBJECT
public:
    enum {
        IDD = 284,
        IDC_SUBJECT = 1281,
        IDC_AGE = 1116,
        IDC_NOTES = 1050,
        IDC_TEXT1 = 1038,
        IDC_TEXT2 = 1039,
        IDC_SUBJECT_LABEL = 1509,
        IDC_AGE_LABEL = 1115,
        IDC_NOTES_LABEL = 1114
    };

    explicit CAllowDlg(QWidget* parent = nullptr);

    CWizardSettings* m_pWizard = nullptr;
    QStringList m_subjects;
    QStringList m_ages;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Both buttons store the choices first.
    void StoreChoices();
};

// The list of a "|"-separated text with an empty entry in front: item i stands for entry i.
QStringList AllowDlgList(const QString& text);
