/*
 * Makes a document, its frame and its view from three factories and keeps the list of open
 * documents. OpenDocumentFile drives the sequence: create and list the document, build the frame
 * around a view, fill the document, and only then show it through InitialUpdateFrame. The list and
 * each document's m_pDocTemplate are changed together, since a document's destructor uses that
 * pointer to take itself off the list.
 */
#include "platform/framework/DocTemplate.h"

#include "platform/framework/Document.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <QFileInfo>

// Empty fields survive the split, so each DocStringIndex value keeps its place: in "A\n\nB" the
// text B is still field 2.
CDocTemplate::CDocTemplate(UINT resourceId, const QString& docString, DocumentFactory document,
                           FrameFactory frame, ViewFactory view)
    : m_resourceId(resourceId), m_docStrings(docString.split('\n')), m_makeDocument(std::move(document)),
      m_makeFrame(std::move(frame)), m_makeView(std::move(view)) {}

CDocTemplate::~CDocTemplate() {
    while (!m_documents.isEmpty()) {
        CDocument* document = m_documents.takeLast();
        // The document is off the list already; without this its destructor would call back into
        // the template being destroyed.
        document->m_pDocTemplate = nullptr;
        // Read before closing: an auto-deleting document is gone once OnCloseDocument returns.
        const bool deletesItself = document->m_bAutoDelete;
        document->OnCloseDocument();
        // One that does not end itself was left to its template: it goes with it.
        if (!deletesItself)
            delete document;
    }
}

QString CDocTemplate::GetDocString(DocStringIndex index) const {
    return m_docStrings.value(int(index));
}

// One leading star is dropped from each entry: "*.abc; .def;*" gives ".abc" and ".def", and the
// bare star, left empty, is skipped.
QStringList CDocTemplate::GetFilterExtensions() const {
    QStringList extensions;
    for (QString e : GetDocString(filterExt).split(';', Qt::SkipEmptyParts)) {
        e = e.trimmed();
        if (e.startsWith('*'))
            e.remove(0, 1);
        if (!e.isEmpty())
            extensions.append(e);
    }
    return extensions;
}

// Paths are compared with case, extensions without it. noAttempt is not among the answers here, so
// a file of an unknown kind still finds a template to try it.
CDocTemplate::Confidence CDocTemplate::MatchDocType(const QString& path, CDocument*& match) const {
    match = nullptr;
    const QString full = QFileInfo(path).absoluteFilePath();
    for (CDocument* document : m_documents) {
        if (!document->GetPathName().isEmpty() && document->GetPathName() == full) {
            match = document;
            return yesAlreadyOpen;
        }
    }
    for (const QString& extension : GetFilterExtensions()) {
        if (path.endsWith(extension, Qt::CaseInsensitive))
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument() {
    CDocument* document = m_makeDocument ? m_makeDocument() : nullptr;
    if (document)
        AddDocument(document);
    return document;
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* document) {
    if (!m_makeFrame)
        return nullptr;
    CMDIChildWnd* frame = m_makeFrame();
    if (!frame)
        return nullptr;
    if (CView* view = m_makeView ? m_makeView() : nullptr) {
        frame->SetActiveView(view);
        document->AddView(view);
    }
    // The frame joins the main window in InitialUpdateFrame, once its document is ready: a file
    // refused meanwhile leaves no empty tab and no title behind its message.
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible) {
    if (!frame)
        return;
    if (CMDIFrameWnd* main = AfxGetMainWnd(); main && !frame->mdiArea())
        main->AddChildFrame(frame);
    if (CView* view = frame->GetActiveView())
        view->OnInitialUpdate();
    frame->OnUpdateFrameTitle();
    if (makeVisible)
        frame->ActivateFrame();
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& path, bool addToRecentFiles, bool makeVisible,
                                          const NewDocumentStart& start) {
    CDocument* document = CreateNewDocument();
    if (!document)
        return nullptr;
    // The document must outlive a frame that fails half-way.
    const bool autoDelete = document->m_bAutoDelete;
    // While the flag is off, losing its last view does not make the document close and delete
    // itself.
    document->m_bAutoDelete = false;
    CMDIChildWnd* frame = CreateNewFrame(document);
    document->m_bAutoDelete = autoDelete;

    const auto discard = [document] {
        // Forced on so that OnCloseDocument frees the document whatever its own flag says; the
        // destructor then unlists it.
        document->m_bAutoDelete = true;
        document->OnCloseDocument();
    };
    if (path.isEmpty()) {
        SetDefaultTitle(document);
        if (!(start ? start(*document) : document->OnNewDocument())) {
            discard();
            return nullptr;
        }
        // Counted only on success: when the new document numbered 3 is refused, the next one is
        // numbered 3 again.
        ++m_untitledCount;
    } else {
        if (!document->OnOpenDocument(path)) {
            discard();
            return nullptr;
        }
        document->SetPathName(path, addToRecentFiles);
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

void CDocTemplate::SetDefaultTitle(CDocument* document) {
    QString name = GetDocString(docName);
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    document->SetTitle(name + QString::number(m_untitledCount + 1));
}

void CDocTemplate::AddDocument(CDocument* document) {
    if (document->m_pDocTemplate == this)
        return;
    if (document->m_pDocTemplate)
        document->m_pDocTemplate->RemoveDocument(document);
    document->m_pDocTemplate = this;
    m_documents.append(document);
}

void CDocTemplate::RemoveDocument(CDocument* document) {
    if (m_documents.removeOne(document))
        document->m_pDocTemplate = nullptr;
}

bool CDocTemplate::SaveAllModified() {
    // SaveModified can ask the user, and the list may change meanwhile. The loop therefore walks a
    // copy and checks the live list before it touches a pointer.
    const QList<CDocument*> documents = m_documents;
    for (CDocument* document : documents) {
        if (m_documents.contains(document) && !document->SaveModified())
            return false;
    }
    return true;
}

void CDocTemplate::CloseAllDocuments(bool endSession) {
    // Closing an auto-deleting document removes it from m_documents through its destructor, so the
    // live list cannot be walked directly.
    const QList<CDocument*> documents = m_documents;
    for (CDocument* document : documents) {
        if (m_documents.contains(document))
            document->OnCloseDocument();
    }
}
