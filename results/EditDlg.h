#pragma once
// A small dialog that edits one text under a caption; Cancel leaves the text as the caller set it.

#include "platform/framework/Dialog.h"

#include <QString>

class CEditDlg : public CDialog {
    Q_OBJECT
public:
    explicit CEditDlg(QWidget* parent = nullptr);
    ~CEditDlg() override;

    QString m_strText;
    QString m_strCaption;
};
