#pragma once
// The program's one application object: its services (log, texts, settings) and the session engine.

#include "app/SoundEngine.h"
#include "app/TextBank.h"
#include "document/DocHosts.h"
#include "document/LiveDocuments.h"
#include "document/PlainDocHosts.h"
#include "platform/Geometry.h"
#include "platform/PageReader.h"
#include "platform/QtTranslations.h"
#include "platform/Types.h"
#include "platform/framework/WinApp.h"
#include "results/AnalysisDisplay.h"
#include "results/Class.h"
#include "services/Translation.h"
#include "services/WebService.h"
#include "services/WebWizLink.h"
#include "session/Dictionary.h"
#include "session/Interactive.h"
#include "ui/FrameApp.h"
#include "wall/SchemeLibrary.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class CAnalysisDoc;
class CCmdUI;
class CDocTemplate;
class CRegistrationDoc;
class CDocument;
class CReceiverDlgWindows;
class CAppWizardSources;
class CWizardSources;
class CGameMaker;
class CReceiverMaker;
class CMainFrame;
class CRecordSet;
class CSingleInstance;
class CSplashDlg;
class CTileClipboard;
enum class FirmwareCheck;
class CWebDoc;
class CZKFileList;
class CZephkoraDoc;
class QPrinter;
class QThread;
class CTextResource;
class tile;

// What the command line asks for: a new document, a file to open, or nothing.
struct CCommandLineInfo {
    enum Shell { FileNew, FileOpen, FileNothing };
    Shell m_nShellCommand = FileNew;
    QString m_strFileName;
};

class CZephkoraApp : public QObject, public CFrameApp {
    Q_OBJECT
public:
    CZephkoraApp();
    ~CZephkoraApp() override;

    // --- start-up and shut-down ---
    // The whole start-up: single instance, log, splash, language, settings, templates, recent
    // files, main frame, command line. False when the program must end at once.
    bool InitInstance();
    // The command line the program was started with (without the program's own name).
    QStringList m_commandLine;
    // True when another copy runs; a file to open has then been handed over to it.
    bool IsSecondInstance();
    // Saves the settings and the recent-file list, removes this run's temporary files, may show
    // the news; the exit code.
    int ExitInstance() override;
    // The program from start to end: InitInstance, the event loop while the window is open,
    // ExitInstance. afterStart runs once the start succeeded. The process's exit status: 0 also
    // for a copy that handed its file to the running one (its work is done there), 1 for a start
    // that failed.
    int Run(const std::function<void()>& afterStart = {});
    // The first file named: arguments beginning with "-" are options, except after "--".
    static CCommandLineInfo ParseCommandLine(const QStringList& arguments);
    // Runs what the command line asks for; false when a file to open did not open.
    bool ProcessShellCommand(const CCommandLineInfo& info);
    // "Open" shell commands (the path in quotes inside parentheses); others are not understood.
    bool OnDDECommand(const QString& command);

    // Starts queued uploads, then the framework's idle work.
    bool OnIdle(int count) override;
    // The framework's question for every modified document, then the question about uploads.
    bool SaveAllModified() override;
    // Saves no workspace state.
    bool SaveState() { return true; }

    // Desktop composition of the window system. Nothing here can switch it, so the query answers
    // false and switching does nothing, as when the system offers no such switch.
    bool IsDesktopCompositionEnabled() const { return false; }
    void EnableDesktopComposition(bool) {}

    // The templates make their documents with the hosts given (DocumentHosts(): those of the main
    // window the documents are shown in).
    // The activity template: activity documents in child frames with an activity view.
    virtual std::unique_ptr<CDocTemplate> MakeActivityTemplate(const CDocHosts& hosts);
    // The class register's template (app/AppRegister.cpp): registers in child frames, ".zcr".
    virtual std::unique_ptr<CDocTemplate> MakeRegisterTemplate(const CDocHosts& hosts);
    // The analysis window's template (app/AppAnalysis.cpp; not registered for opening files).
    virtual std::unique_ptr<CDocTemplate> MakeAnalysisTemplate(const CDocHosts& hosts);
    // The hosts the documents shown in a main window are made with: the window's own, with the
    // application's session engine, tile clipboard and list of living activities.
    CDocHosts DocumentHostsFor(const CMainFrame& frame);
    // Those of the application's own main window; without one, the application's plain hosts.
    CDocHosts DocumentHosts();
    // Every living activity document made with the application's hosts, in order of construction.
    const QList<CZephkoraDoc*>& GetLiveActivities() const override { return m_liveDocuments.Documents(); }
    // The application keeps the analysis window's template it is given (null lets it go) and
    // answers it.
    CDocTemplate* SetAnalysisTemplate(std::unique_ptr<CDocTemplate> made);
    CDocTemplate* GetAnalysisTemplate() const override { return m_analysisTemplate.get(); }
    // The analysis of the set in a grouping: the help page, the normal window mode, the set's
    // open analysis bound again or a new one; null when none could be made or the window closed
    // at once (no answers, no listed pupils).
    CAnalysisDoc* ShowAnalysis(CRecordSet* set, AnalysisGrouping grouping);
    // The first open analysis window, when it shows the set, goes to the page's question.
    void ShowQuestionInAnalysis(CRecordSet* set, int page);

    // What the creation wizard takes from the application (its schemes, languages and symbol
    // picker), which the application hands to its main window.
    const CWizardSources& GetWizardSources() const;

    // --- application commands ---
    void RegisterCommands();
    void OnFileNew() override;
    // A new activity document holding copies of the source's pages and media; null when none
    // could be made.
    CZephkoraDoc* DuplicateActivity(CZephkoraDoc& source);
    // --- new activities through the creation wizard (app/AppWizard.cpp) ---
    // Command ID_NEW_WITH_WIZARD: a new activity document, then the wizard on it; the document closes again
    // when the wizard is cancelled.
    void OnNewWithWizard();
    // The same with the wizard started on kind 0..18.
    void NewActivityOfKind(WizardKind kind) override;
    // The activity rebuilt as another kind through the wizard, on a copy; null when cancelled.
    CZephkoraDoc* ConvertActivity(CZephkoraDoc& source);
    void OnFileOpen();
    void OnAppAbout();
    void OnSettings();
    void OnToggleSound() { m_soundOn = !m_soundOn; }
    void OnToggleAutoJoin();
    CDocument* OpenActivity(const QString& path) override;
    // --- the class register (app/AppRegister.cpp) ---
    // Settles the class's unsaved changes (Cancel ends it), then the register opens the file.
    void OpenClassRecord(const QString& path) override;
    // The open register, or null.
    CRegistrationDoc* FindOpenClassRegister() const;
    // The open register is the active document.
    bool IsClassRegisterActive() const;
    // Brings up the register (the open one, or a new one) and rebuilds it in a column layout
    // (none keeps the layout); null when none could be made.
    CRegistrationDoc* ShowClassRegister(std::optional<RegisterLayout> layout);
    // Activities and class records are known by their names' endings, in any case.
    static bool IsActivityPath(const QString& path);
    static bool IsClassRecordPath(const QString& path);
    // Class records open in the one register (OpenClassRecord); everything else goes to the
    // document manager.
    CDocument* OpenDocumentFile(const QString& path, bool addToRecentFiles = true) override;
    // Downloads the address to "~zkdownload<n>.zkf" in the temporary folder and opens it.
    void OpenActivityFromUrl(const QString& address) override;
    // Downloads with the progress dialog and opens the result; text 340 when that fails.
    CDocument* DownloadAndOpenActivity(const QString& address, const QString& localPath) override;
    bool IsDocumentTitleOpen(const QString& title) const;
    CDocument* GetActiveDocument() const;
    static COLORREF GetBackColour() { return 0xD9CAC4; }
    CMainFrame* GetMainFrame() const;
    QString GetVersionLabel() const override;
    // "Zephkora", the program's version and the given release number, in English (the command
    // line's answer to --version).
    static QString VersionLabel(int release);
    // The release number this build reports to the web service and in its version.
    static constexpr int kReleaseNumber = 99;
    QString GetLocaleQuery() const;
    bool IsResourceDragActive() const { return m_resourceDrag != 0; }
    void EndResourceDrag() { m_resourceDrag = 0; }
    void InitSoundEngine() override;

    // --- web service ---
    // Fetches a page of the web service ("http:" addresses as they are, others under the base
    // address); true with the body when a non-empty body came with status 200.
    bool HttpGetText(const QString& page, QString& text, bool decodeUtf8, int timeoutMs = 10000);
    // Uploads a file to a page of the service (multipart, with "path" and "size" added to the
    // query); true when the service accepted it. A refusal or a status other than 200 shows text
    // 145 with the service's message; with showReply the service's success text is shown too.
    bool PostFileToWeb(const QString& page, const QString& localFile, const QString& pathValue,
                       bool showReply) override;
    // The web service's root address ending in "/" (the setting "WebService"); empty while no
    // service is configured, and then every request fails at once.
    QString m_webServiceBase;
    QString GetWebServiceBase() const override { return m_webServiceBase; }
    QString GetInstallNumber() const override { return m_installNumber; }
    // The run's web account: its password is kept here, in memory only.
    CWebAccount* WebAccount() override { return &m_webAccount; }

    // --- web window (app/AppWebWindow.cpp) ---
    // Command ID_NEW_WEB_WINDOW: a new empty web window (closing the open one).
    void OnNewWebWindow();
    // Shows the address in a new web window; "?loc=" and the language code follow an address
    // without a query.
    void OpenWebPage(const QString& address) override;
    // The web window's template (not registered for opening files).
    virtual std::unique_ptr<CDocTemplate> MakeWebTemplate();
    CDocTemplate* GetWebTemplate() const override { return m_webTemplate.get(); }
    // Replaces the web-wizard list with the folder's list (empty on any failure).
    void FetchWebWizLinks(const QString& folder);
    // The same on a worker thread: done runs on this thread once the list is in.
    void FetchWebWizLinksAsync(const QString& folder, std::function<void()> done = {}) override;
    // The entries of a reply of the service's activity list, at most 500.
    static QList<CWebWizLink> ParseWebWizLinks(const QString& reply);
    // The reply of the news request at exit (well-formed UTF-8); answers width, height and the page,
    // which stays in the reply, when the reply offers a window.
    static bool ParseNewsReply(const QByteArray& reply, int& width, int& height, OutsidePage& page);
    void ShowNews();
    // Shows the news window (replaceable for tests).
    std::function<void(const OutsidePage& page, int width, int height)> m_showNewsWindow;

    // --- text bank and bank searches (app/AppTextBank.cpp) ---
    // Deletes every entry; the pane's caption becomes text 1202 and its list empties.
    void ClearTextBank() override;
    // Takes the entry over, lists it in the pane when it passes the Joypad Text filter, and puts
    // the number of entries in the caption.
    void AddTextBankEntry(std::unique_ptr<CTextResource> entry) override;

    // --- the window's settings, read and saved with the others ---
    CWindowSettings m_windowSettings;
    const CWindowSettings& GetWindowSettings() const override { return m_windowSettings; }
    void SetWindowSettings(const CWindowSettings& settings) override { m_windowSettings = settings; }

    // --- what the window has the application keep for the run ---
    CDocument* GetWebDocument() const override { return m_webDocument; }
    void SetWebDocument(CDocument* document) override { m_webDocument = document; }
    int NextUploadNumber() override { return m_uploadNumber++; }
    const QList<CWebWizLink>& GetWebWizLinks() const override { return m_webWizLinks; }
    void SetWebWizLinks(const QList<CWebWizLink>& links) override { m_webWizLinks = links; }
    CDocTemplate* GetActivityTemplate() const override { return m_activityTemplate; }
    void SetActivityTemplate(CDocTemplate* made) { m_activityTemplate = made; }
    CDocTemplate* GetRegisterTemplate() const override { return m_registerTemplate; }
    void SetRegisterTemplate(CDocTemplate* made) { m_registerTemplate = made; }
    int GetCharacterPickerSet() const override { return m_characterPickerSet; }
    void SetCharacterPickerSet(int set) override { m_characterPickerSet = set; }
    QPrinter* GetPrinter() override { return &Printer(); }
    // The run's printer, made on first use (app/AppSettings.cpp).
    QPrinter& Printer();
    int CountTextBankEntries(const tile* t) const override;
    // Lists again the entries of the tile and those without a tile (all for null).
    void RefillTextBankPane(const tile* t) override;
    // 1 the image bank, 3 the text bank: the pane's query, trimmed, opens its search page.
    void SearchBank(CBankPanes::Pane bank) override;
    CTextBank m_textBank;

    // --- maintenance commands (app/AppTextBank.cpp) ---
    void RegisterMaintenanceCommands();
    void OnFirmwareUpdate();
    // Both firmware images are there and pass every check; logs why not, once, and gives it in
    // reason.
    FirmwareCheck CheckFirmwareImagesLogged();
    void OnHardwareReset();
    void OnManualChannel();
    void OnSwitchOffReceiver();

    // --- colour schemes ---
    // (Re)builds the built-in schemes and the gallery strip that previews them (drawn on real
    // walls); the main window asks for it while it builds its ribbon.
    void BuildSchemes() override;
    // Random schemes of groups 1, 2 and 3; null while the schemes are not built.
    CScheme* GetRandomScheme() const override { return m_schemes.GetRandomScheme(); }
    CScheme* GetRandomScheme2() const { return m_schemes.GetRandomScheme2(); }
    CScheme* GetRandomScheme3() const { return m_schemes.GetRandomScheme3(); }
    // The wizard's names for the second and third groups; new wizard records take the second's.
    CScheme* GetRandomListScheme() const override { return GetRandomScheme2(); }
    CScheme* GetRandomGroupScheme() const { return GetRandomScheme3(); }
    // Scheme n of the list of all schemes (the scheme gallery's item n), or null.
    const CScheme* GetScheme(int index) const override { return m_schemes.GetScheme(index); }
    // The scheme gallery's pictures: one 64 x 48 cell of the strip per scheme.
    QList<QImage> GetSchemePictures() const override;
    CSchemeLibrary m_schemes;

    // --- temporary folder ---
    void CreateTempFolder();
    QString GetTempFolder() const override { return m_tempFolder; }
    // Deletes this run's files of the temporary folder, keeping "log.txt".
    void DeleteTemporaryFiles();

    // --- diagnostic log ---
    QString LogFilePath() const { return m_tempFolder + QStringLiteral("log.txt"); }
    // append 1 appends, 0 starts a new log and restarts its time base.
    void WriteLog(const QString& text, LogStart start = LogStart::Continue) override;
    void WriteLogOnce(const QString& text) override;
    // True when the previous run's log asks for an error report (see CheckPreviousExit).
    bool PreviousRunNeedsReport() const;
    void CheckPreviousExit();
    void LogOsVersion();
    bool NeedsWideScriptFont() const override;
    int GetSpinSpeed() const override { return m_spinSpeed; }
    QString GetReceiverName() const override { return m_receiverName; }
    int GetHandsetChannel() const override { return m_handsetChannel; }
    void SetHandsetChannel(int channel) override { m_handsetChannel = channel; }
    int GetAutoJoin() const override { return m_autoJoin; }
    int GetAnswerLockOutSetting() const override { return m_answerLockOutSetting; }
    int GetAnswerFlipSetting() const override { return m_answerFlipSetting; }
    int GetManualChannel() const override { return m_manualChannel; }
    int GetSpinDuration() const override { return m_spinDuration; }
    bool LogFileExists() const override;
    // Asks where to, then copies the log; a copy cut short is reported.
    void ExportLog() override;
    // True when the whole log was copied. writeFailed tells a failed or short write from a file
    // that could not be opened (which the export passes over quietly).
    bool ExportLogTo(const QString& path, bool* writeFailed = nullptr) const;
    // Shows the error report for the previous run's log; set by the user interface.
    std::function<void(const QString& logPath)> m_showErrorReport;

    // --- language ---
    bool LoadLanguage();
    // Runs the action with the English texts when no language is loaded yet (read quietly and
    // dropped again afterwards).
    void WithEnglishTexts(const std::function<void()>& action);
    bool ParseLanguageFile(const QString& path, const QString& wantedCode);
    bool HasLanguage(const QString& code) const;
    bool IsCurrentLanguage(const QString& code) const;
    QString GetLanguageCode() const override { return m_translation.code; }
    const CTranslation& GetTranslation() const override { return m_translation; }
    static const LanguageCommand* FindLanguageCommand(UINT id);
    void OnLanguageCommand(UINT id);
    void OnUpdateLanguageCommand(CCmdUI* cmdUI) const;

    bool IsReceiverConnected() const override { return m_session.IsReceiverConnected(); }
    bool BringUpClassRegister(std::optional<RegisterLayout> layout) override {
        return ShowClassRegister(layout) != nullptr;
    }
    bool IsClassRegisterShown() const override { return IsClassRegisterActive(); }

    // --- settings ---
    void ReadSettings();
    void SaveSettings() override;
    // Predictive text on the handsets (the settings EnablePredictive, DefaultPredictive and
    // PredictiveDictionary) and the one dictionary the handsets' text entry uses.
    bool IsPredictiveTextOn() const override { return m_enablePredictive; }
    void SetPredictiveTextOn(bool on) override { m_enablePredictive = on; }
    bool IsPredictiveTextDefault() const override { return m_defaultPredictive; }
    void SetPredictiveTextDefault(bool on) override { m_defaultPredictive = on; }
    QString GetDictionaryName() const override { return m_predictiveDictionary; }
    void SetDictionaryName(const QString& name) override { m_predictiveDictionary = name; }
    CDictionary* GetDictionary() override { return &m_dictionary; }
    void SetLanguage(const QString& code);

    // --- small members ---
    void SetReleaseNumber(int n) { m_releaseNumber = n; }
    int GetReleaseNumber() const override { return m_releaseNumber; }
    bool IsSoundOn() const { return m_soundOn; }
    void PlaySound(int number, int volume, int pan, int frequency) override;
    bool PlaySoundFile(const QString& path, QString* error = nullptr) override {
        return m_soundEngine.PlayFile(path, error);
    }
    int GetSoundCount() const override { return m_soundEngine.GetCount(); }
    QString GetSoundName(int number) const override;
    bool HasPendingUploads() const { return m_uploadInProgress || !m_uploadQueue.isEmpty(); }

    // --- activity uploads (app/AppUpload.cpp) ---
    void QueueUpload(const UploadInfo& info) override;
    // Starts the oldest queued upload on a worker thread unless one runs.
    void StartPendingUploads();
    // Asks a running upload to stop and waits for its thread (at most the given time).
    bool CancelUploads(int waitMs);
    // The transfer's progress on the main window's status bar (posted, never sent).
    void PostTransferStart(const QString& name);
    void PostTransferTotal(int total);
    void PostTransferProgress(int position);
    void PostTransferEnd(int code);
    // Replaces the status bar for tests: text, position, total.
    std::function<void(const QString&, int, int)> m_showTransferProgress;
    QList<UploadInfo> m_uploadQueue;
    QString m_transferName;
    std::atomic<int> m_transferTotal{0};
    void ToggleAutoJoin() { m_autoJoin = !m_autoJoin; }
    void OnImageOpened(const QString&) {}

    bool m_newsEnabled = false;
    int m_resourceDrag = 0;
    int m_downloadCounter = 1;
    // How long to wait for the news at exit, in milliseconds.
    int m_newsTimeoutMs = 3000;

    // Text table and languages.
    CTranslation m_translation;
    QStringList m_languageCodes;
    // Qt's own texts in the language of the table.
    CQtTranslations m_qtTranslations;

    // Log.
    QStringList m_logOnceTexts;
    int m_osMajorVersion = 0;

    // Settings.
    bool m_settingsRead = false;
    QString m_installNumber;
    int m_handsetChannel = 0;
    bool m_soundOn = true;
    QString m_receiverName;
    int m_spinSpeed = 2;
    int m_spinDuration = 2;
    bool m_enablePredictive = true;
    bool m_defaultPredictive = false;
    QString m_predictiveDictionary;
    int m_autoJoin = 0;
    // "AnswerLockOut" (0 or 1) and "AnswerFlip" as read; -1 when the registry holds none.
    int m_answerLockOutSetting = -1;
    int m_answerFlipSetting = -1;
    int m_manualChannel = -1;

    int m_releaseNumber = kReleaseNumber;
    std::atomic_bool m_uploadInProgress{false};
    QString m_tempFolder;

public:
    // The class list of pupils that handsets are bound to: the session is made with it, and it
    // outlives the session.
    CClass m_classList;

private:
    // What the session works with: made before it, ended after it.
    std::unique_ptr<CGameMaker> m_gameMaker;
    std::unique_ptr<CReceiverMaker> m_receiverMaker;
    std::unique_ptr<CReceiverDlgWindows> m_receiverWindows;
    std::unique_ptr<CAppWizardSources> m_wizardSources;

public:
    CInteractive m_session;
    CSoundEngine m_soundEngine;
    CDictionary m_dictionary;
    // The tile that Copy and Cut keep for Paste Tile in every open activity.
    std::unique_ptr<CTileClipboard> m_tileClipboard;

private:
    // The end of the run's threads, before anything they use goes: the session's receivers (the
    // current one shut down, every driver's link ended), the overview's workers of every living
    // activity and the upload.
    void EndThreads();
    // Every living activity's thumbnails not yet begun are dropped and those being drawn waited for.
    void StopOverviewWorkers();
    void GenerateInstallNumber();
    // A new web window's document in place of the open one's; the template is made when the first
    // window opens. Null when none could be made.
    CWebDoc* NewWebDocument();
    bool CreateMainFrame();
    void DestroySplash();

    std::unique_ptr<CSingleInstance> m_singleInstance;
    // Waits for the upload thread's end before it goes.
    struct ThreadJoiner {
        void operator()(QThread* thread) const;
    };
    std::unique_ptr<QThread, ThreadJoiner> m_uploadThread;
    std::atomic_bool m_uploadCancel{false};
    // The web window's template, made when the first web window opens.
    std::unique_ptr<CDocTemplate> m_webTemplate;
    // The analysis window's template, made at start-up.
    std::unique_ptr<CDocTemplate> m_analysisTemplate;
    // The templates the document manager keeps, the open web window, the uploads' numbering, the
    // service's activity list, the character picker's set and the printer, for the run.
    CDocTemplate* m_activityTemplate = nullptr;
    CDocTemplate* m_registerTemplate = nullptr;
    CDocument* m_webDocument = nullptr;
    int m_uploadNumber = 1;
    QList<CWebWizLink> m_webWizLinks;
    int m_characterPickerSet = 0;
    std::unique_ptr<QPrinter> m_printer;
    CWebAccount m_webAccount;
    // The application's parts put in place for the code no owner reaches, while it lives.
    struct Installed;
    std::unique_ptr<Installed> m_installed;
    // Every living activity document made with the application's hosts.
    CLiveDocuments m_liveDocuments;
    // The hosts its documents are made with while it has no main window, shared with them.
    std::shared_ptr<CPlainDocHosts> m_plainHosts = std::make_shared<CPlainDocHosts>();

public:
    // The bank panes its main window is to fill in place of its own, handed over as the window is
    // made (not owned; null: the window's own): a test's, which writes down what they are asked.
    CBankPanes* m_bankPanes = nullptr;

private:
    std::unique_ptr<CSplashDlg> m_splash;
    // The main window, ended here in the order shut-down needs (after the save prompts, before
    // the log's last line).
    std::unique_ptr<CMainFrame> m_mainFrame;

    // The log's time base and whether this run started the log (a refused second instance never
    // does, so it leaves the running instance's log and files alone).
    mutable QMutex m_logMutex;
    bool m_logTimeBaseSet = false;
    uint32_t m_logTimeBase = 0;
    bool m_ownsLog = false;
    // A copy that found another one running writes nothing to the shared log.
    bool m_refused = false;
    // Such a copy ended as it should: its file reached the running copy, or it had none to give.
    bool m_handedOver = false;
};

// The registry keys of the program's settings and of the web account.
extern const QString kAppRegistryKey;
extern const QString kWebAccountRegistryKey;
