/*
 * Passes an edit's outcome to the list, which uses up the pending move inside OnEndLabelEdit; a
 * move must therefore be set before NotifyOwner.
 */
#include "ui/results/RegListEdit.h"

#include "ui/results/RegListCtrl.h"

CRegListEdit::CRegListEdit(CRegListCtrl* list, int row, int column, const QString& text)
    : CListEdit(list, row, column, text), m_list(list) {}

CRegListEdit::~CRegListEdit() = default;

void CRegListEdit::SetOwnerPendingMove(int move) {
    m_list->SetPendingMove(move);
}

void CRegListEdit::NotifyOwner(const QString& text, bool cancelled) {
    m_list->OnEndLabelEdit(GetRow(), GetColumn(), text, cancelled);
}
