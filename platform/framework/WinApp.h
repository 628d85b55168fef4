#pragma once
// The application's framework side: the end of every command chain, the document manager with the
// registered templates, the recent-file list, the main window and the idle processing.

#include "platform/InstalledSlot.h"
#include "platform/framework/CmdTarget.h"

#include <QString>
#include <memory>

class CDocManager;
class CDocTemplate;
class CDocument;
class CMDIFrameWnd;
class CRecentFileList;

// The one way to the application object for code that no owner hands it to: AfxGetApp() answers
// the application installed (InstalledSlot<CWinApp>). The program's application installs itself
// once it is whole, for as long as it lives; a test installs the one it makes. The lower floors'
// views of it (CAppServices::Instance(), CFrameApp::Instance()) are this object seen as what each
// floor knows of it.
class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const QString& profileName = QStringLiteral("Zephkora"));
    ~CWinApp() override;

    // Null for the stand-in.
    CDocManager* GetDocManager() const { return m_docManager.get(); }
    // The document manager keeps the template; answers it (null for none, or for the stand-in,
    // which keeps none).
    CDocTemplate* AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    virtual CDocument* OpenDocumentFile(const QString& path, bool addToRecentFiles = true);
    // A new document of the first registered template.
    virtual void OnFileNew();
    // Asks every modified document; false when the user cancelled.
    virtual bool SaveAllModified();
    virtual void CloseAllDocuments(bool endSession);
    // The Exit command: the main window is asked to close, as its close button does (the save
    // questions, then every document closes and the message loop ends).
    virtual void OnAppExit();

    // The idle work: every shared command action is brought up to date. True asks for more calls.
    virtual bool OnIdle(int count);
    // The framework's part of the shut-down: writes the recent-file list back. The exit code.
    virtual int ExitInstance();

    // --- recent files ---
    // Takes ownership; the list's entries open through commands ID_FILE_MRU_FILE1 + n.
    void SetRecentFileList(std::unique_ptr<CRecentFileList> list);
    CRecentFileList* GetRecentFileList() const { return m_recentFiles.get(); }
    virtual void AddToRecentFileList(const QString& path);
    // Opens recent entry n (0-based); an entry that fails to open leaves the list.
    virtual bool OnOpenRecentFile(int index);

    // --- registry profile ---
    void SetRegistryKey(const QString& company) { m_registryKey = company; }
    // "Software\<company>\<profile name>\"; the recent-file list lives under it.
    QString GetProfileKey() const;

protected:
    // A stand-in for the application where none is built: never installed, it tracks no keys,
    // handles no commands and keeps nothing (no document manager: it takes no template and opens
    // no document).
    struct StandIn {};
    explicit CWinApp(StandIn);

private:
    std::unique_ptr<CDocManager> m_docManager;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    QString m_profileName;
    QString m_registryKey = QStringLiteral("Zephkora");
};

// The application installed; null while none is.
CWinApp* AfxGetApp();
// The main frame: set by the application, or the first frame made while none is set.
CMDIFrameWnd* AfxGetMainWnd();
void AfxSetMainWnd(CMDIFrameWnd* frame);
