// The web window: opened empty by its command, or on a page of the service (the welcome pane's
// page entries).

#include "app/ZephkoraApp.h"

#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "services/TextHelpers.h"
#include "ui/ChildFrame.h"
#include "ui/WebDoc.h"

std::unique_ptr<CDocTemplate> CZephkoraApp::MakeWebTemplate() {
    return CMultiDocTemplate::Make<CWebDoc, CChildFrame, CWebView>(132, QString());
}

CWebDoc* CZephkoraApp::NewWebDocument() {
    // At most one web document is kept, so an open one is closed before the next is made. The
    // pointer is cleared before OnCloseDocument() runs, so it no longer leads to a document on its
    // way out.
    if (GetWebDocument()) {
        CDocument* open = GetWebDocument();
        SetWebDocument(nullptr);
        open->OnCloseDocument();
    }
    if (!m_webTemplate)
        m_webTemplate = MakeWebTemplate();
    if (!m_webTemplate)
        return nullptr;
    // If the open fails or yields another type, the cast gives null; that null is recorded and
    // returned, and both callers test for it.
    auto* document = dynamic_cast<CWebDoc*>(m_webTemplate->OpenDocumentFile(QString(), false, true));
    SetWebDocument(document);
    return document;
}

void CZephkoraApp::OnNewWebWindow() {
    if (CWebDoc* document = NewWebDocument())
        document->SetTitle(GetText(154));
}

void CZephkoraApp::OpenWebPage(const QString& address) {
    CWebDoc* document = NewWebDocument();
    if (!document)
        return;
    QString target = address;
    // With language code "en", "page.php" becomes "page.php?loc=en"; an address that already has a
    // query goes out unchanged.
    if (!target.contains('?') && !GetLanguageCode().isEmpty())
        target += QStringLiteral("?loc=") + GetLanguageCode();
    document->Navigate(target);
    document->SetTitle(GetText(154));
}
