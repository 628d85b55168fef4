/*
 * Forwards activation and resizing to CView with their arguments unchanged; the list pointer keeps
 * its null initial value from the header.
 */
#include "results/RegistrationView.h"

CRegistrationView::CRegistrationView(QWidget* parent) : CView(parent) {}
CRegistrationView::~CRegistrationView() = default;
void CRegistrationView::OnInitialUpdate() {}
void CRegistrationView::OnActivateView(bool activate, CView* activated, CView* deactivated) {
    CView::OnActivateView(activate, activated, deactivated);
}
void CRegistrationView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
}
