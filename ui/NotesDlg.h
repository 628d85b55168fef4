#pragma once
// The activity's description: a subject and an age range chosen from lists, and free notes. The
// three values live in the activity's wizard settings record; the dialog writes them there only
// when it ends with OK (Enter), never when it is cancelled (Escape or the close box).

#include "platform/framework/Dialog.h"

#include <QStringList>

class CWizardSettings;

class CNotesDlg : public CDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 219,
        IDC_SUBJECT_LABEL = 1509,
        IDC_SUBJECT = 1281,
        IDC_AGE_LABEL = 1115,
        IDC_AGE = 1116,
        IDC_NOTES_LABEL = 1114,
        IDC_NOTES = 1050,
    };

    explicit CNotesDlg(CWizardSettings* wizard, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // The list entries, the empty entry first.
    const QStringList& Subjects() const { return m_subjects; }
    const QStringList& AgeRanges() const { return m_ageRanges; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList(int id, const QStringList& entries, const QString& current);
    QString ChosenEntry(int id, const QStringList& entries, const QString& current) const;

    CWizardSettings* m_wizard; // not owned
    QStringList m_subjects;
    QStringList m_ageRanges;
};
