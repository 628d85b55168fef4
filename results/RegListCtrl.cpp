/*
 * Keeps the view pointer it is given and passes left-button presses to CMFCListCtrl with flags and
 * point unchanged.
 */
#include "results/RegListCtrl.h"

CRegListCtrl::CRegListCtrl(CRegistrationView* view, QWidget* parent) : CMFCListCtrl(parent), m_view(view) {}
CRegListCtrl::~CRegListCtrl() = default;
void CRegListCtrl::InitHeader() {}
void CRegListCtrl::OnLButtonDown(UINT flags, CPoint point) {
    CMFCListCtrl::OnLButtonDown(flags, point);
}
