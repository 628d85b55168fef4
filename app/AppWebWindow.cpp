// The web window: opened empty by its command, or on a page of the service (the welcome pane's
// page entries).

#include "app/ZephkoraApp.h"

#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "services/TextHelpers.h"
#include "ui/ChildFrame.h"
#include "ui/WebDoc.h"

CDocTemplate* CZephkoraApp::MakeWebTemplate() {
    return CMultiDocTemplate::Make<CWebDoc, CChildFrame, CWebView>(132, QString());
}

namespace {
CWebDoc* NewWebDocument(CZephkoraApp& app, std::unique_ptr<CDocTemplate>& owned) {
    if (app.GetWebDocument()) {
        CDocument* open = app.GetWebDocument();
        app.SetWebDocument(nullptr);
        open->OnCloseDocument();
    }
    if (!app.GetWebTemplate()) {
        owned.reset(app.MakeWebTemplate());
        app.SetWebTemplate(owned.get());
    }
    if (!app.GetWebTemplate())
        return nullptr;
    auto* document = dynamic_cast<CWebDoc*>(app.GetWebTemplate()->OpenDocumentFile(QString(), false, true));
    app.SetWebDocument(document);
    return document;
}
} // namespace

void CZephkoraApp::OnNewWebWindow() {
    if (CWebDoc* document = NewWebDocument(*this, m_webTemplate))
        document->SetTitle(GetText(154));
}

void CZephkoraApp::OpenWebPage(const QString& address) {
    CWebDoc* document = NewWebDocument(*this, m_webTemplate);
    if (!document)
        return;
    QString target = address;
    if (!target.contains('?') && !GetLanguageCode().isEmpty())
        target += QStringLiteral("?loc=") + GetLanguageCode();
    document->Navigate(target);
    document->SetTitle(GetText(154));
}
