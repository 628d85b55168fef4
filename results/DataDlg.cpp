/*
 * Builds the dialog on an empty template around a borrowed session, which must outlive it.
 */
#include "results/DataDlg.h"

CDataDlg::CDataDlg(CInteractive& session, QWidget* parent)
    : CDialog(DlgTemplate{}, parent), m_session(session) {}
CDataDlg::~CDataDlg() = default;
