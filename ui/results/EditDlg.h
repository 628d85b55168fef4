#pragma once
// A small dialog that edits one text under a caption; Cancel leaves the text as the caller set it.

#include "platform/framework/Dialog.h"

#include <QString>

class CEditDlg : public CDialog {
    Q_OBJECT
public:
    enum : int { IDD = 264, IDC_TEXT = 1093 };

    explicit CEditDlg(QWidget* parent = nullptr);
    ~CEditDlg() override;

    // Puts the text into the edit box and the caption into the title bar.
    bool OnInitDialog() override;
    // Takes the edit box's text, then ends with OK.
    void OnOK() override;

    QString m_strText;
    QString m_strCaption;
};
