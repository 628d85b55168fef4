#include "wizard/WizListCtrl.h"

#include "wizard/WizListEdit.h"

#include <QMenu>

CWizListCtrl::CWizListCtrl(QWidget* parent) : QTableWidget(parent), CWnd(this) {
    m_snapshots.append(QStringList());
}
CWizListCtrl::~CWizListCtrl() = default;
void CWizListCtrl::BindEntries(QList<wiztile>* entries) {
    m_entries = entries;
    m_binding = EntryPairs;
}
void CWizListCtrl::BindGroups(QList<wiztile>* entries) {
    m_entries = entries;
    m_binding = EntryGroups;
}
void CWizListCtrl::Unbind() {
    m_entries = nullptr;
    m_binding = Unbound;
}
void CWizListCtrl::SetupImageList() {}
void CWizListCtrl::EnableCheckBoxes(bool single) {
    m_checkBoxes = true;
    m_singleCheck = single;
}
void CWizListCtrl::SetGridLook() {}
void CWizListCtrl::ResetRows(int count) {
    setRowCount(0);
    setRowCount(count);
}
void CWizListCtrl::SetCloseOnCommit(bool flag) {
    m_closeOnCommit = flag;
}
void CWizListCtrl::SetEditLabels(bool on) {
    m_editLabels = on;
}
int CWizListCtrl::InsertColumn(int column, const QString&, int, Qt::Alignment) {
    insertColumn(column);
    return column;
}
bool CWizListCtrl::DeleteColumn(int column) {
    removeColumn(column);
    return true;
}
void CWizListCtrl::DeleteAllColumns() {
    setColumnCount(0);
}
QString CWizListCtrl::GetColumnHeading(int) const {
    return {};
}
void CWizListCtrl::SetColumnHeading(int, const QString&) {}
QString CWizListCtrl::GetItemText(int, int) const {
    return {};
}
void CWizListCtrl::SetItemText(int, int, const QString&) {}
bool CWizListCtrl::GetCheck(int) const {
    return false;
}
void CWizListCtrl::SetCheck(int, bool) {}
int CWizListCtrl::GetCellIcon(int, int) const {
    return 0;
}
CWizListEdit* CWizListCtrl::BeginCellEdit(int, int) {
    return nullptr;
}
bool CWizListCtrl::CommitEdit() {
    return m_changed;
}
bool CWizListCtrl::TakeChanged() {
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}
bool CWizListCtrl::StoreCellText(const QString&, int, int) {
    return false;
}
void CWizListCtrl::OnEndLabelEdit(int, int, const QString&, bool) {}
CWizListCtrl::CellHit CWizListCtrl::HitTestCell(const QPoint&) {
    return {};
}
QString CWizListCtrl::GetColumnText(int) const {
    return {};
}
void CWizListCtrl::SetColumnText(int, const QString&) {}
void CWizListCtrl::Refresh() {}
void CWizListCtrl::RefreshEntries() {}
void CWizListCtrl::RefreshGroups() {}
void CWizListCtrl::PushSnapshot() {}
void CWizListCtrl::RestoreSnapshot() {}
void CWizListCtrl::OnEditUndo() {}
void CWizListCtrl::OnEditRedo() {}
void CWizListCtrl::OnEditCopy() {}
void CWizListCtrl::OnEditCut() {}
void CWizListCtrl::OnEditClear() {}
void CWizListCtrl::OnSelectAll() {}
void CWizListCtrl::OnInsertSymbol() {}
void CWizListCtrl::OnEditPaste() {}
void CWizListCtrl::OnCutColumn() {}
void CWizListCtrl::OnCopyColumn() {}
void CWizListCtrl::OnPasteColumn() {}
void CWizListCtrl::OnCloseColumnGaps() {}
void CWizListCtrl::OnCutAll() {}
void CWizListCtrl::OnCopyAll() {}
void CWizListCtrl::OnPasteAll() {}
void CWizListCtrl::OnRemoveEmptyRows() {}
void CWizListCtrl::OnSwapColumns() {}
void CWizListCtrl::OnSortAlphabetical() {}
void CWizListCtrl::OnSortNumerical() {}
void CWizListCtrl::OnChoosePicture(int) {}
void CWizListCtrl::OnPastePicture(int) {}
void CWizListCtrl::OnRemovePicture(int) {}
int CWizListCtrl::GetCurrentColumn() const {
    return -1;
}
wiztile* CWizListCtrl::GetEditedEntry() const {
    return nullptr;
}
CWizListCtrl::ClipboardShape CWizListCtrl::GetClipboardShape() {
    return {};
}
QMenu* CWizListCtrl::CreateContextMenu() {
    return new QMenu;
}
void CWizListCtrl::ShowContextMenu(const QPoint&) {}
bool CWizListCtrl::AskPictureAspect(CwImage*) {
    return false;
}
int CWizListCtrl::LastPictureNumber() {
    return 0;
}
void CWizListCtrl::mousePressEvent(QMouseEvent* event) {
    QTableWidget::mousePressEvent(event);
}
void CWizListCtrl::scrollContentsBy(int dx, int dy) {
    QTableWidget::scrollContentsBy(dx, dy);
}
void CWizListCtrl::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
}
