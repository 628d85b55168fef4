#include "wizard/WizListEdit.h"

#include "wizard/WizListCtrl.h"

CWizListEdit::CWizListEdit(CWizListCtrl* list, int row, int column, const QString& text)
    : QLineEdit(text, list->viewport()), CWnd(this), m_list(list), m_row(row), m_column(column),
      m_initialText(text) {}
CWizListEdit::~CWizListEdit() = default;
void CWizListEdit::InsertSymbol() {}
void CWizListEdit::Close() {}
bool CWizListEdit::event(QEvent* event) {
    return QLineEdit::event(event);
}
void CWizListEdit::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
}
void CWizListEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
}
void CWizListEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
}
void CWizListEdit::contextMenuEvent(QContextMenuEvent* event) {
    QLineEdit::contextMenuEvent(event);
}
void CWizListEdit::EndWith(int) {}
void CWizListEdit::End() {}
void CWizListEdit::Widen() {}
