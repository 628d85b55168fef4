#include "ui/MainFrameHosts.h"

#include "document/Session.h"
#include "document/ZephkoraDoc.h"
#include "games/Interactive.h"
#include "ui/FrameApp.h"
#include "ui/MainFrame.h"
#include "ui/MainFrameFormat.h"
#include "ui/ZephkoraStatusBar.h"
#include "ui/NotesDlg.h"
#include "ui/SidePanes.h"
#include "ui/framework/RibbonControls.h"
#include "wall/WallGrid.h"

#include <QSignalBlocker>
#include <QSlider>

bool CFrameWallHost::IsDesktopOverlay() const {
    return m_frame && m_frame->IsDesktopOverlay();
}

bool CFrameWallHost::IsSessionIdle() const {
    const CSession* session = CDocumentHost::GetSession();
    return !session || session->IsMode(0);
}

int CFrameWallHost::GetCurrentGameType() const {
    const CSession* session = CDocumentHost::GetSession();
    return session ? session->GetCurrentGameType() : 0;
}

CPenStyle CFrameSketchHost::PenStyle() const {
    return m_frame ? m_frame->m_penStyle : CSketchHost::PenStyle();
}

CPenStyle CFrameSketchHost::HighlightStyle() const {
    return m_frame ? m_frame->m_highlighterStyle : CSketchHost::HighlightStyle();
}

// The shape tool draws the frame's current shape.
int CFrameSketchHost::GetShapeGalleryIndex() const {
    return m_frame ? m_frame->m_nCurrentShape : CSketchHost::GetShapeGalleryIndex();
}

void CFrameSketchHost::AddRecentPenColour() {
    if (m_frame)
        m_frame->AddRecentPenColour();
}

void CFrameSketchHost::ShowObjectMiniToolBar(CSketchObject* obj) {
    if (m_frame)
        m_frame->ShowObjectMiniToolBar(obj);
}

void CFrameSketchHost::ShowColourMiniToolBar(CSketchObject* obj) {
    if (m_frame)
        m_frame->ShowColourMiniToolBar(obj);
}

void CFrameSketchHost::ClearSketchContext() {
    if (m_frame)
        m_frame->ClearSketchContext();
}

void CFrameSketchEditHost::SetProgress(const QString& text, int position, int total) {
    CSketchEditHost::SetProgress(text, position, total);
    if (m_frame)
        m_frame->SetProgress(text, position, total);
}

void CFrameDocumentHost::SetGridText(const QString& text) {
    CDocumentHost::SetGridText(text);
    if (m_frame)
        m_frame->SetGridText(text);
}

void CFrameDocumentHost::SelectTextStyle(int item) {
    if (m_frame)
        m_frame->SelectTextStyle(item);
}

CDocument* CFrameDocumentHost::GetActiveChildDocument() const {
    return m_frame ? m_frame->GetActiveChildDocument() : nullptr;
}

void CFrameDocumentHost::ShowCaptionBar(bool show) {
    if (m_frame)
        m_frame->ShowCaptionBar(show);
}

void CFrameDocumentHost::ForgetActiveView(CDocument* document) {
    if (m_frame)
        m_frame->ForgetActiveDocument(document);
}

bool CFrameDocumentHost::IsClosing() const {
    const CFrameApp* app = CFrameApp::Instance();
    return app && app->IsClosing();
}

const CScheme* CFrameDocumentHost::GetRandomScheme() const {
    const CFrameApp* app = CFrameApp::Instance();
    return app ? app->GetRandomScheme() : nullptr;
}

COLORREF CFrameDocumentHost::GetBackgroundColour() const {
    return m_frame ? m_frame->GetBackgroundColour() : RGB(255, 255, 255);
}

void CFrameDocumentHost::SyncMarginSlider(CZephkoraDoc& document) {
    CZephkoraStatusBar* bar = m_frame ? m_frame->GetStatusBar() : nullptr;
    CWall* wall = document.GetWall();
    if (!bar || !bar->m_pZoomSlider || !wall || wall->GetTileCount() == 0)
        return;
    // Only the teacher's own moves of the slider change the margin.
    const QSignalBlocker quiet(bar->m_pZoomSlider);
    bar->m_pZoomSlider->setValue(6 - CWallGridOps(*wall).GetFreeMargin());
    bar->m_pZoomSlider->update();
}

int CFrameDocumentHost::GetMarginSliderPosition() const {
    const CZephkoraStatusBar* bar = m_frame ? m_frame->GetStatusBar() : nullptr;
    return bar && bar->m_pZoomSlider ? bar->m_pZoomSlider->value() : CDocumentHost::GetMarginSliderPosition();
}

void UninstallFrameHosts(CWallHost* wall, CSketchHost* sketch, CSketchEditHost* edit,
                         CDocumentHost* document) {
    if (wall && &CWallHost::Instance() == wall)
        CWallHost::SetInstance(nullptr);
    if (sketch && &CSketchHost::Instance() == sketch)
        CSketchHost::SetInstance(nullptr);
    if (edit && &CSketchEditHost::Instance() == edit)
        CSketchEditHost::SetInstance(nullptr);
    if (document && &CDocumentHost::Instance() == document)
        CDocumentHost::SetInstance(nullptr);
}

void CFrameDocumentHost::SyncRibbonToSelection(CZephkoraDoc& document) {
    if (m_frame)
        ShowSelectionFormat(*m_frame, document);
}

void CFrameDocumentHost::LeaveOverview() {
    if (m_frame)
        m_frame->LeaveOverview();
}

void CFrameDocumentHost::UpdateMouseHook() {
    if (m_frame)
        m_frame->UpdateMouseHook();
}

void CFrameDocumentHost::UpdateFloatBarButtons(bool wallHasTiles) {
    const CFrameApp* app = CFrameApp::Instance();
    if (m_frame)
        m_frame->UpdateFloatBarButtons(0, wallHasTiles, app && app->IsReceiverConnected());
}

bool CFrameDocumentHost::EditNotes(CWizardSettings& wizard) {
    CNotesDlg dialog(&wizard, m_frame);
    return dialog.DoModal() == IDOK;
}

QString CFrameDocumentHost::GetLinkText() const {
    return m_frame ? m_frame->GetLinkText() : QString();
}

CInteractive* FrameSession() {
    return dynamic_cast<CInteractive*>(CDocumentHost::GetSession());
}

bool CFrameDocumentHost::IsSessionFreeFor(const CVoteDoc* document) const {
    const CInteractive* session = FrameSession();
    return !session || session->IsFreeForDoc(document);
}

void CFrameDocumentHost::SetWallArea(const CRect& wallRect) {
    if (CInteractive* session = FrameSession())
        session->SetWallArea(wallRect);
}

void CFrameDocumentHost::AlignChipColumn() {
    if (CInteractive* session = FrameSession())
        session->LayoutChipColumn();
}

void CFrameDocumentHost::ReplaceChips(CWall* wall) {
    if (CInteractive* session = FrameSession())
        session->RefileChips(wall);
}

void CFrameDocumentHost::SetWallRedrawNeeded() {
    if (CInteractive* session = FrameSession())
        session->SetWallRedrawNeeded();
}

void CFrameDocumentHost::RecordWallQuestion(CWall* wall, int page) {
    if (CInteractive* session = FrameSession())
        session->StoreWallAnswers(wall, page);
}

void CFrameDocumentHost::SetPage(CWall* wall, int page) {
    if (CInteractive* session = FrameSession())
        session->RestoreWallAnswers(wall, page);
}

void CFrameSessionHost::ShowSetupProgress(int position, int total, const QString& label) {
    if (m_frame)
        m_frame->SetProgress(label, position, total);
}

void CFrameSessionHost::HideSetupProgress(const QString& label) {
    if (m_frame)
        m_frame->SetProgress(label, -1, 100);
}

void CFrameSessionHost::SetProgress(const QString& text, int position, int total) {
    if (m_frame)
        m_frame->SetProgress(text, position, total);
}

void CFrameSessionHost::ShowConnectionStatus() {
    if (CInteractive* session = m_frame ? m_frame->GetSession() : nullptr)
        session->ShowConnectionStatus();
}

void CFrameSessionHost::SetStatusMessage(const QString& text, int state) {
    if (m_frame)
        m_frame->SetStatusMessage(text, state != 0);
}

void CFrameSessionHost::ShowCaptionBar(bool show) {
    if (m_frame)
        m_frame->ShowCaptionBar(show);
}

bool CFrameSessionHost::IsSidePanelShown() const {
    const QWidget* pane = m_frame ? m_frame->GetHelpPane() : nullptr;
    return pane && pane->isVisibleTo(m_frame);
}

CDocument* CFrameSessionHost::GetActiveDocument() const {
    return m_frame ? m_frame->GetActiveDocument() : nullptr;
}

void CFrameSessionHost::FillTextBank() {
    if (m_frame)
        m_frame->FillTextBank();
}

void CFrameSessionHost::SetTextBankMode(int mode) {
    if (m_frame)
        m_frame->SetTextBankMode(mode);
}

void CFrameSessionHost::UpdateFloatBarButtons(int kind, bool hasTiles, bool receiverConnected) {
    if (m_frame)
        m_frame->UpdateFloatBarButtons(kind, hasTiles, receiverConnected);
}

void CFrameSessionHost::UpdateMouseHook() {
    if (m_frame)
        m_frame->UpdateMouseHook();
}

void CFrameSessionHost::NotifyResultSetDeleted(CResultSet* set) {
    // A document letting go may stop its game: walk a copy of the list.
    const QList<CZephkoraDoc*> documents = CZephkoraDoc::LiveDocuments();
    for (CZephkoraDoc* document : documents)
        document->OnRecordSetDeleted(set);
}
