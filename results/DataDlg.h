#pragma once
// The Collect Data dialog: the session's data-collection questions (their names, kinds and
// options) that handsets answer in sign-in mode 6.

#include "platform/framework/Dialog.h"

class CInteractive;

class CDataDlg : public CDialog {
    Q_OBJECT
public:
    explicit CDataDlg(CInteractive& session, QWidget* parent = nullptr);
    ~CDataDlg() override;

    // True when the dialog changed the session's data-collection sets.
    bool IsChanged() const { return m_changed; }

private:
    CInteractive& m_session;
    bool m_changed = false;
};
