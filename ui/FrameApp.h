#pragma once
// What the main window, its ribbon and its panes need of the application object: the document
// templates and opening files, the web activity list, the colour schemes, the sounds, the language,
// the log for the about box, the printer and the settings the window shows. The application object
// answers it and keeps what it is asked to keep: Instance() is the application installed
// (AfxGetApp()) seen as what the window needs. Without one (a window test) Instance() answers a
// plain stand-in that holds nothing: it opens, fetches, plays and logs nothing, has no templates,
// schemes, sounds or printer, and answers the window's settings at their defaults, keeping none of
// the changes, so that what one window test sets never reaches the next.

#include "platform/Geometry.h"
#include "platform/Types.h"
#include "platform/framework/WinApp.h"
#include "services/AppServices.h"
#include "services/Upload.h"
#include "services/WebWizLink.h"
#include "ui/BankPanes.h"
#include "ui/results/RegisterLayout.h"
#include "wall/WizardKind.h"

#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class CDocTemplate;
class CDocument;
class CScheme;
class CTextResource;
class CZephkoraDoc;
class QPrinter;

// The settings the window shows and the application keeps between runs.
struct CWindowSettings {
    QString qatLayout;
    bool viewStatus = true;
    bool viewBanks = true;
    // The help pane starts hidden; written from the pane's state when the window closes.
    bool hideHelp = false;

    // The floating toolbar's settings: shown, dock side (0 floating), the floating place, width and
    // image size in the normal set and in the set of full screen and the overlay, and the buttons
    // the teacher wants shown.
    bool viewFloating = true;
    int floatPos = 0x2000;
    CPoint floatPoint{20, 250};
    int floatWidth = 0;
    int floatSize = 0;
    CPoint fsFloatPoint{20, 250};
    int fsFloatWidth = 77;
    int fsFloatSize = 0;
    QString floatCommands;
    const CPoint& GetFloatPoint(bool fullScreen) const { return fullScreen ? fsFloatPoint : floatPoint; }
    void SetFloatPoint(bool fullScreen, CPoint p) { (fullScreen ? fsFloatPoint : floatPoint) = p; }
    int GetFloatWidth(bool fullScreen) const { return fullScreen ? fsFloatWidth : floatWidth; }
    void SetFloatWidth(bool fullScreen, int w) { (fullScreen ? fsFloatWidth : floatWidth) = w; }
    int GetFloatSize(bool fullScreen) const { return fullScreen ? fsFloatSize : floatSize; }
    void SetFloatSize(bool fullScreen, int s) { (fullScreen ? fsFloatSize : floatSize) = s; }
};

struct LanguageCommand {
    UINT id;
    const char* code;
    int textId; // the menu entry's label in the program's language; 0: a handler but no menu entry
};

class CFrameApp : public CWinApp, public CAppServices {
public:
    explicit CFrameApp(const QString& profileName);
    ~CFrameApp() override;

    // The one application object; the plain stand-in before it is built and after it is gone.
    static CFrameApp& Instance();
    // True while an application object of the program's kind is installed: only it keeps the
    // settings the window changes and offers the commands that need an application.
    static bool IsInstalled();

    // --- documents ---
    virtual CDocument* OpenActivity(const QString& path) = 0;
    virtual void OpenClassRecord(const QString& path) = 0;
    // Downloads with the progress dialog and opens the result.
    virtual CDocument* DownloadAndOpenActivity(const QString& address, const QString& localPath) = 0;
    // A new activity made by the creation wizard started on kind 0..18; the new document closes
    // again when the wizard is cancelled. Without an application nothing happens.
    virtual void NewActivityOfKind(WizardKind kind) {}

    // --- web service ---
    // Replaces the web-wizard list with the folder's list on a worker thread: done runs on this
    // thread once the list is in.
    virtual void FetchWebWizLinksAsync(const QString& folder, std::function<void()> done = {}) = 0;
    // The service's base address ending in "/"; empty while none is configured.
    virtual QString GetWebServiceBase() const { return QString(); }
    virtual QString GetInstallNumber() const { return QString(); }
    virtual int GetReleaseNumber() const { return 0; }
    // Downloads an activity address to the temporary folder and opens it.
    virtual void OpenActivityFromUrl(const QString& address) {}
    // Shows the address in a new web window (replacing the open one).
    virtual void OpenWebPage(const QString& address) {}
    // Searches the image bank or the text bank for the text of that pane's box (the activity bank
    // has no search here).
    virtual void SearchBank(CBankPanes::Pane bank) {}
    // The open web window's document, or null; the stand-in keeps none.
    virtual CDocument* GetWebDocument() const = 0;
    virtual void SetWebDocument(CDocument* document) = 0;
    // Uploads a file to a page of the service; true when the service accepted it.
    virtual bool PostFileToWeb(const QString& page, const QString& localFile, const QString& pathValue,
                               bool showReply) {
        return false;
    }
    // Appends a prepared activity upload to the queue; the plain answer drops it.
    virtual void QueueUpload(const UploadInfo& info) {}
    // The number of the next upload's copy: 1 for the first of this application's run, then one
    // more per upload. The stand-in counts nothing: each of its copies is the first.
    virtual int NextUploadNumber() = 0;
    // The service's activity list for the welcome pane, as last fetched; the stand-in's is empty.
    virtual const QList<CWebWizLink>& GetWebWizLinks() const = 0;
    virtual void SetWebWizLinks(const QList<CWebWizLink>& links) = 0;

    // --- colour schemes ---
    virtual void BuildSchemes() = 0;
    virtual CScheme* GetRandomScheme() const = 0;
    virtual const CScheme* GetScheme(int index) const = 0;
    virtual QList<QImage> GetSchemePictures() const = 0;

    // --- diagnostic log ---
    virtual bool LogFileExists() const = 0;
    virtual void ExportLog() = 0;
    virtual QString GetVersionLabel() const = 0;

    // --- language ---
    virtual QString GetLanguageCode() const = 0;

    // --- handsets ---
    virtual bool IsReceiverConnected() const { return false; }
    // The text bank takes a text game's entry over; without an application it is let go.
    virtual void AddTextBankEntry(std::unique_ptr<CTextResource> entry);

    // --- the class register ---
    // Brings up the class register (the open one, or a new one) in a column layout (none keeps
    // its layout); false when none could be shown.
    virtual bool BringUpClassRegister(std::optional<RegisterLayout> layout) { return false; }
    // The open class register is the active document.
    virtual bool IsClassRegisterShown() const { return false; }
    // The language commands, English first; those with a menu label make the language menu.
    static const QList<LanguageCommand>& LanguageCommands();

    // --- sounds ---
    virtual void InitSoundEngine() = 0;
    virtual int GetSoundCount() const = 0;
    virtual QString GetSoundName(int number) const = 0;

    // --- document templates ---
    // The templates of activities, web windows, analysis windows and class registers; null while
    // the application has made none. The document manager keeps the activities' and the class
    // registers' (they open files); the application keeps the others and answers them itself.
    virtual CDocTemplate* GetActivityTemplate() const { return nullptr; }
    virtual CDocTemplate* GetWebTemplate() const { return nullptr; }
    virtual CDocTemplate* GetAnalysisTemplate() const { return nullptr; }
    virtual CDocTemplate* GetRegisterTemplate() const { return nullptr; }
    // Every living activity made with the application's hosts, in order of construction (one no
    // template has shown yet among them); the stand-in knows none.
    virtual const QList<CZephkoraDoc*>& GetLiveActivities() const;

    // --- the window's settings ---
    // The application's settings; the stand-in answers the defaults.
    virtual const CWindowSettings& GetWindowSettings() const;
    // Keeps the changed settings; the stand-in keeps nothing.
    virtual void SetWindowSettings(const CWindowSettings& settings) {}

    // --- the character picker ---
    // The set the next character picker opens on: the one shown last in this run. The stand-in
    // keeps none: its picker always opens on the first set.
    virtual int GetCharacterPickerSet() const = 0;
    virtual void SetCharacterPickerSet(int set) = 0;

    // --- printing ---
    // The one printer of the application's run: the page set-up, the print dialog, printing and
    // the print preview all use it, so a choice made in one holds for the next. The stand-in has
    // none (null): a window without an application prints each job on a printer of its own.
    virtual QPrinter* GetPrinter() = 0;

protected:
    explicit CFrameApp(StandIn standIn);
};
