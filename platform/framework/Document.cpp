/*
 * Carries a document through opening, saving and closing, and keeps its views and their frames in
 * step. The content itself is left to DeleteContents, ReadDocument and WriteDocument, around which
 * the code here sets the modified flag. Saving runs from DoFileSave through DoSave, with a name
 * prompt where needed, to OnSaveDocument. Closing ends in OnCloseDocument, which may delete the
 * object, so a caller must not use the document afterwards unless auto-delete is off.
 */
#include "platform/framework/Document.h"

#include "platform/framework/DocTemplate.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

CDocument::CDocument() {
    OnCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
}

CDocument::~CDocument() {
    for (CView* view : std::as_const(m_views))
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetPathName(const QString& path, bool addToRecentFiles) {
    m_strPathName = QFileInfo(path).absoluteFilePath();
    SetTitle(QFileInfo(m_strPathName).fileName());
    if (addToRecentFiles) {
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName);
    }
}

// Without a path MatchDocType no longer finds the document by its file, and DoFileSave prompts for
// a name; the title stays as it was.
void CDocument::ClearPathName() {
    m_strPathName.clear();
}

void CDocument::SetTitle(const QString& title) {
    m_strTitle = title;
    for (CView* view : std::as_const(m_views)) {
        if (CMDIChildWnd* frame = view->GetParentFrame())
            frame->OnUpdateFrameTitle();
    }
}

void CDocument::AddView(CView* view) {
    if (!view || m_views.contains(view))
        return;
    // A view has one document at a time. Taking the last view from an auto-deleting document also
    // closes and deletes that document.
    if (view->m_pDocument)
        view->m_pDocument->RemoveView(view);
    m_views.append(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
    if (!m_views.removeOne(view))
        return;
    view->m_pDocument = nullptr;
    // This may delete the document, so it has to stay the last statement.
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, void* hintObject) {
    // A copy, because OnUpdate may add or remove views; a null sender leaves no view out.
    const QList<CView*> views = m_views;
    for (CView* view : views) {
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
    }
}

void CDocument::OnChangedViewList() {
    // m_bClosing keeps views that go during OnCloseDocument from starting a second close.
    if (m_views.isEmpty() && m_bAutoDelete && !m_bClosing)
        OnCloseDocument();
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const QString& path) {
    QFile file(path);
    // Opened before DeleteContents, so a file that cannot be opened leaves the present content
    // alone.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    DeleteContents();
    // Half-read content counts as changed until the read has finished.
    SetModifiedFlag(true);
    if (!ReadDocument(file)) {
        DeleteContents();
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const QString& path) {
    // Only a regular file is ever replaced: a save must not turn a device or folder into a file.
    const QFileInfo target(path);
    QSaveFile file(path);
    bool ok = (!target.exists() || target.isFile()) &&
              file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && WriteDocument(file);
    // A write cut short (a full disk, a file-size limit) must not pass as a save.
    ok = ok && file.error() == QFileDevice::NoError && file.size() == file.pos();
    ok = ok && file.commit();
    if (!ok) {
        file.cancelWriting();
        OnSaveFailed(path);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnSaveFailed(const QString& path) {
    AfxMessageBox(QStringLiteral("The file %1 could not be saved.").arg(QFileInfo(path).fileName()),
                  MB_OK | MB_ICONEXCLAMATION);
}

void CDocument::OnCloseDocument() {
    if (m_bClosing)
        return;
    m_bClosing = true;
    const QList<CView*> views = m_views;
    for (CView* view : views) {
        // Detached before its frame is destroyed, so a view going down with the frame no longer
        // points at this document.
        m_views.removeOne(view);
        view->m_pDocument = nullptr;
        if (CMDIChildWnd* frame = view->GetParentFrame())
            frame->DestroyFrame();
    }
    m_bClosing = false;
    DeleteContents();
    // A document owns itself: its template and views only point at it, and closing ends it, also
    // from its own command handler.
    if (m_bAutoDelete)
        delete this;
}

// True means the caller may go on. Answering no gives true with the changes still unsaved;
// answering yes gives the result of the save, so cancelling the file prompt also stops the close.
bool CDocument::SaveModified() {
    if (!IsModified())
        return true;
    const QString name = m_strPathName.isEmpty() ? m_strTitle : QFileInfo(m_strPathName).fileName();
    switch (
        AfxMessageBox(QStringLiteral("Save changes to %1?").arg(name), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return DoFileSave();
    default:
        return true;
    }
}

void CDocument::OnFileClose() {
    if (!SaveModified())
        return;
    // The command's handler runs from a copy, so the document may delete itself here.
    OnCloseDocument();
}

// A view in a second frame answers true at once, without asking about changes.
bool CDocument::CanCloseFrame(CMDIChildWnd* frame) {
    for (CView* view : std::as_const(m_views)) {
        if (view->GetParentFrame() != frame)
            return true; // another frame still shows the document
    }
    return SaveModified();
}

// A given path is written without a prompt. With replace the document takes over the new name
// after a successful save; without it, path and title stay as they were.
bool CDocument::DoSave(const QString& path, bool replace) {
    QString newName = path;
    if (newName.isEmpty()) {
        newName = m_strPathName;
        if (replace && newName.isEmpty()) {
            newName = m_strTitle;
            // The title is cut at its first colon, slash or backslash: "Plan: draft" becomes
            // "Plan", and with ".abc" as the first extension "Plan.abc" is proposed.
            const qsizetype bad = newName.indexOf(QRegularExpression(QStringLiteral("[:/\\\\]")));
            if (bad >= 0)
                newName.truncate(bad);
            if (m_pDocTemplate) {
                const QStringList extensions = m_pDocTemplate->GetFilterExtensions();
                if (!extensions.isEmpty())
                    newName += extensions.first();
            }
        }
        if (!DoPromptFileName(newName))
            return false;
    }
    // The save goes through a temporary file, so a failed save leaves nothing to clean up and an
    // earlier file of that name intact.
    if (!OnSaveDocument(newName))
        return false;
    if (replace)
        SetPathName(newName);
    return true;
}

bool CDocument::DoFileSave() {
    // A file that has vanished or become read-only cannot simply be rewritten; the empty path
    // makes DoSave prompt, with the old path as its proposal.
    const QFileInfo info(m_strPathName);
    if (m_strPathName.isEmpty() || !info.exists() || !info.isWritable())
        return DoSave(QString());
    return DoSave(m_strPathName);
}

bool CDocument::DoPromptFileName(QString& fileName) {
    QString filter;
    QString extension;
    if (m_pDocTemplate) {
        const QStringList extensions = m_pDocTemplate->GetFilterExtensions();
        if (!extensions.isEmpty()) {
            extension = extensions.first();
            QString name = m_pDocTemplate->GetDocString(CDocTemplate::filterName);
            QStringList patterns;
            for (const QString& e : extensions)
                patterns.append('*' + e);
            // The name "Text" with ".abc" and ".def" gives "Text|*.abc;*.def||"; without a filter
            // name the patterns serve as the label too.
            filter = (name.isEmpty() ? patterns.join(';') : name) + '|' + patterns.join(';') +
                     QStringLiteral("||");
        }
    }
    CFileDialog dialog(false, extension, fileName, OFN_OVERWRITEPROMPT, filter);
    if (dialog.DoModal() != IDOK)
        return false;
    fileName = dialog.GetPathName();
    return true;
}
