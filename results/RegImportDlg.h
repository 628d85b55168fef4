#pragma once
// The pupil-list import: the text shown as a grid of columns, with a choice of the columns that
// hold forenames, surnames and codes and whether the first line is a header; OK fills the class's
// vacant pupils.

#include "platform/framework/Dialog.h"

#include <QString>

class CRegImportDlg : public CDialog {
    Q_OBJECT
public:
    explicit CRegImportDlg(const QString& text, QWidget* parent = nullptr);
    ~CRegImportDlg() override;

    const QString& GetText() const { return m_text; }

private:
    QString m_text;
};
