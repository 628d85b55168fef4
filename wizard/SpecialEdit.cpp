/*
 * Holds one symbol picker for the whole program in a function-local static, where a pick gives 0
 * while none is set, and an edit box whose key and menu events go straight to QPlainTextEdit.
 */
#include "wizard/SpecialEdit.h"

#include <QMenu>

namespace {
WizardSymbolPicker& Picker() {
    static WizardSymbolPicker picker;
    return picker;
}
} // namespace

void SetWizardSymbolPicker(WizardSymbolPicker picker) {
    Picker() = std::move(picker);
}
uint PickWizardSymbol(QWidget* parent) {
    return Picker() ? Picker()(parent) : 0;
}

CSpecialEdit::CSpecialEdit(QWidget* parent) : QPlainTextEdit(parent), CWnd(this) {}
QMenu* CSpecialEdit::CreateContextMenu() {
    return new QMenu;
}
void CSpecialEdit::OnInsertSymbol() {}
void CSpecialEdit::contextMenuEvent(QContextMenuEvent* event) {
    QPlainTextEdit::contextMenuEvent(event);
}
void CSpecialEdit::keyPressEvent(QKeyEvent* event) {
    QPlainTextEdit::keyPressEvent(event);
}
