/*
 * Passes a default-constructed template to the base dialog, adding no setup.
 */
#include "results/EditDlg.h"

CEditDlg::CEditDlg(QWidget* parent) : CDialog(DlgTemplate{}, parent) {}
CEditDlg::~CEditDlg() = default;
