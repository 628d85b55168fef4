/*
 * Leaves creating and closing a document to CVoteDoc and answers the other calls with fixed
 * results. Opening, reading, writing and saving to a path return false, and the lookups of set,
 * view, session and class return null, so callers must test what they get.
 */
#include "results/RegistrationDoc.h"

#include <QMenu>

CRegistrationDoc::CRegistrationDoc() = default;
CRegistrationDoc::~CRegistrationDoc() = default;
// The list is empty, so a loop over it runs no times.
QList<CRegistrationDoc*> CRegistrationDoc::LiveDocuments() {
    return {};
}
bool CRegistrationDoc::OnNewDocument() {
    return CVoteDoc::OnNewDocument();
}
bool CRegistrationDoc::OnOpenDocument(const QString&) {
    return false;
}
bool CRegistrationDoc::ReadDocument(QIODevice&) {
    return false;
}
bool CRegistrationDoc::WriteDocument(QIODevice&) {
    return false;
}
// Returns true at once, without asking or writing.
bool CRegistrationDoc::SaveModified() {
    return true;
}
void CRegistrationDoc::OnCloseDocument() {
    CVoteDoc::OnCloseDocument();
}
void CRegistrationDoc::MakeDefaultTitle() {}
void CRegistrationDoc::OnFileSave() {}
void CRegistrationDoc::OnFileSaveAs() {}
void CRegistrationDoc::EnsureRegisterExtension() {}
void CRegistrationDoc::ActivateView() {}
void CRegistrationDoc::RebuildView() {}
void CRegistrationDoc::RebuildViewAs(int) {}
void CRegistrationDoc::SetSignInMode(int) {}
void CRegistrationDoc::UpdateSession() {}
void CRegistrationDoc::RefreshResults() {}
void CRegistrationDoc::SortPupils() {}
// 0 ranks every pair of rows as equal, whatever the column or direction.
int CRegistrationDoc::ComparePupilRows(CStudent*, CStudent*, int, int, bool) {
    return 0;
}
CRecordSet* CRegistrationDoc::GetMenuSet() const {
    return nullptr;
}
CRegistrationView* CRegistrationDoc::GetRegistrationView() const {
    return nullptr;
}
CInteractive* CRegistrationDoc::Session() const {
    return nullptr;
}
CClass* CRegistrationDoc::Class() const {
    return nullptr;
}
bool CRegistrationDoc::SaveTo(const QString&) {
    return false;
}
