/*
 * Keeps the text in m_text and builds the dialog on an empty DlgTemplate.
 */
#include "results/RegImportDlg.h"

CRegImportDlg::CRegImportDlg(const QString& text, QWidget* parent)
    : CDialog(DlgTemplate{}, parent), m_text(text) {}
CRegImportDlg::~CRegImportDlg() = default;
