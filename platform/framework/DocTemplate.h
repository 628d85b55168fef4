#pragma once
// A document template: makes the documents of one kind together with their child frames and views,
// keeps the open ones, and knows the kind's file extension from its template string
// ("window title\ndocument name\nnew-file name\nfilter name\nfilter extension\n...").

#include "platform/Types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CDocument;
class CMDIChildWnd;
class CView;

class CDocTemplate {
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen
    };

    using DocumentFactory = std::function<CDocument*()>;
    using FrameFactory = std::function<CMDIChildWnd*()>;
    using ViewFactory = std::function<CView*()>;
    // How a new document starts in place of its own OnNewDocument: a caller that fills it at once
    // (a copy of another) skips the set-up of an empty one. False discards the document.
    using NewDocumentStart = std::function<bool(CDocument& document)>;

    CDocTemplate(UINT resourceId, const QString& docString, DocumentFactory document, FrameFactory frame,
                 ViewFactory view);
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;
    // Deletes the documents still open (their frames go with them).
    virtual ~CDocTemplate();

    UINT GetResourceId() const { return m_resourceId; }
    // One field of the template string; empty when it has none.
    QString GetDocString(DocStringIndex index) const;
    // The filter extensions with their dots (".zkf"), first the default one.
    QStringList GetFilterExtensions() const;

    // How well the template fits a file: already open (match set), its own extension, or foreign.
    virtual Confidence MatchDocType(const QString& path, CDocument*& match) const;

    virtual CDocument* CreateNewDocument();
    // A child frame with a new view of the document, not yet in the main frame's MDI area; null
    // when the template makes no frames.
    virtual CMDIChildWnd* CreateNewFrame(CDocument* document);
    // The frame joins the main frame's MDI area, the view gets its initial update, then the frame
    // is shown and activated when asked.
    virtual void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible = true);
    // An empty path makes a new document (OnNewDocument, or the start given), any other opens the
    // file (OnOpenDocument, then SetPathName). Null when that fails; the document is then gone.
    virtual CDocument* OpenDocumentFile(const QString& path, bool addToRecentFiles = true,
                                        bool makeVisible = true, const NewDocumentStart& start = {});
    // The title of a new document: the template's document name (or "Untitled") and a number.
    virtual void SetDefaultTitle(CDocument* document);

    const QList<CDocument*>& GetDocuments() const { return m_documents; }
    void AddDocument(CDocument* document);
    void RemoveDocument(CDocument* document);
    bool SaveAllModified();
    void CloseAllDocuments(bool endSession);

private:
    UINT m_resourceId;
    QStringList m_docStrings;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    QList<CDocument*> m_documents;
    int m_untitledCount = 0;
};

// The template of documents that each open in their own tab of the main frame.
class CMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;

    // Each document is made with what the template is handed here (kept by the template): what its
    // maker gives the documents of the kind, such as the hosts of the window they are shown in.
    template <class Document, class Frame, class View, class... Handed>
    static std::unique_ptr<CMultiDocTemplate> Make(UINT resourceId, const QString& docString,
                                                   const Handed&... handed) {
        return std::make_unique<CMultiDocTemplate>(
            resourceId, docString, [handed...] { return new Document(handed...); }, [] { return new Frame; },
            [] { return new View; });
    }
};
