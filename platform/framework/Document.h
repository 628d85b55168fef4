#pragma once
// The base of every document: its file path and title, the modified flag, the views that show it,
// and the new/open/save/close steps, each a virtual operation a document kind may replace.

#include "platform/framework/CmdTarget.h"
#include "platform/framework/CommandIds.h"

#include <QList>
#include <QString>

class CDocTemplate;
class CMDIChildWnd;
class CView;
class QIODevice;

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    // --- path and title ---
    const QString& GetPathName() const { return m_strPathName; }
    // Makes the path absolute, takes its file name as the title and, when asked, adds it to the
    // application's recent-file list.
    virtual void SetPathName(const QString& path, bool addToRecentFiles = true);
    void ClearPathName();
    const QString& GetTitle() const { return m_strTitle; }
    // The title up to its first full stop: what open titles are compared by.
    QString GetTitleStem() const { return m_strTitle.section(u'.', 0, 0); }
    // Sets the title and shows it on the frames of the document's views.
    virtual void SetTitle(const QString& title);

    // --- modified flag ---
    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // --- views ---
    const QList<CView*>& GetViews() const { return m_views; }
    CView* GetFirstView() const { return m_views.isEmpty() ? nullptr : m_views.first(); }
    void AddView(CView* view);
    void RemoveView(CView* view);
    // Every view but the sender gets OnUpdate with the hint.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, void* hintObject = nullptr);
    // Called after a view came or went: a document that loses its last view closes itself.
    virtual void OnChangedViewList();

    // --- lifecycle ---
    // Empties the document and clears the modified flag.
    virtual bool OnNewDocument();
    // Empties the document and reads the file through ReadDocument. Reports nothing itself: each
    // document kind tells the user in its own words why a file did not open.
    virtual bool OnOpenDocument(const QString& path);
    // Writes the file through WriteDocument; the previous file stays intact until the new one is
    // complete. Reports a failure and keeps the modified flag.
    virtual bool OnSaveDocument(const QString& path);
    // Tells the user that OnSaveDocument could not write path; document kinds use their own words.
    virtual void OnSaveFailed(const QString& path);
    // Closes every frame showing the document, empties it and, when it deletes itself on close
    // (m_bAutoDelete), deletes it. Nothing may touch the document after this returns.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}

    // Asks whether to save a modified document: Yes saves (DoFileSave), No goes on, Cancel answers
    // false.
    virtual bool SaveModified();
    // The Close command: the save question first; Cancel (or a failed save) keeps the document
    // open, otherwise it closes with all its frames.
    virtual void OnFileClose();
    // The save question only comes when the frame shows the document's last view.
    virtual bool CanCloseFrame(CMDIChildWnd* frame);
    // Saves to the path, or, when it is empty, to a name asked for with the save dialog (starting
    // from the path name, or the title plus the template's first extension). With replace the
    // document takes the new path.
    virtual bool DoSave(const QString& path, bool replace = true);
    // Saves to the document's own file, through the dialog when it has none or the file is missing
    // or read-only.
    virtual bool DoFileSave();
    // The save dialog for DoSave; false when cancelled.
    virtual bool DoPromptFileName(QString& fileName);

    // --- the file's content ---
    virtual bool ReadDocument(QIODevice& file) { return true; }
    virtual bool WriteDocument(QIODevice& file) { return true; }

    // False keeps the document alive when its last view closes.
    bool m_bAutoDelete = true;

protected:
    QString m_strPathName;
    QString m_strTitle;
    bool m_bModified = false;

private:
    friend class CDocTemplate;
    CDocTemplate* m_pDocTemplate = nullptr;
    QList<CView*> m_views;
    bool m_bClosing = false;
};
