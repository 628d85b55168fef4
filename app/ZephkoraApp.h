#pragma once
// The program's one application object: its services (log, texts, settings) and the session engine.

#include "app/SoundEngine.h"
#include "app/Translation.h"
#include "games/Interactive.h"
#include "platform/Geometry.h"
#include "platform/Types.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class CCmdUI;

struct LanguageCommand {
    UINT id;
    const char* code;
    const char* menuLabel; // null: the command has a handler but no menu entry
};

class CZephkoraApp : public QObject {
    Q_OBJECT
public:
    CZephkoraApp();
    ~CZephkoraApp() override;

    // The one application object, or null before it is built and after it is gone.
    static CZephkoraApp* Instance();

    // --- start-up and shut-down ---
    // Checks the previous run, starts the log, loads the language and reads the settings; false
    // when the program cannot run (no language).
    bool InitServices();
    // Saves the settings and removes this run's temporary files.
    void ExitInstance();

    // --- temporary folder ---
    void CreateTempFolder();
    QString GetTempFolder() const { return tempFolder; }
    // Deletes this run's files of the temporary folder, keeping "log.txt".
    void DeleteTemporaryFiles();

    // --- diagnostic log ---
    QString LogFilePath() const { return tempFolder + QStringLiteral("log.txt"); }
    // append 1 appends, 0 starts a new log and restarts its time base.
    void WriteLog(const QString& text, int append = 1);
    void WriteLogOnce(const QString& text);
    // True when the previous run's log asks for an error report (see CheckPreviousExit).
    bool PreviousRunNeedsReport() const;
    void CheckPreviousExit();
    void LogOsVersion();
    bool NeedsUnicodeFontFallback(const QString& text) const;
    bool LogFileExists() const;
    void ExportLog();
    bool ExportLogTo(const QString& path) const;
    // Shows the error report for the previous run's log; set by the user interface.
    std::function<void(const QString& logPath)> showErrorReport;

    // --- language ---
    bool LoadLanguage();
    bool ParseLanguageFile(const QString& path, const QString& wantedCode);
    bool HasLanguage(const QString& code) const;
    bool IsCurrentLanguage(const QString& code) const;
    QString GetLanguageCode() const { return translation.code; }
    static const QList<LanguageCommand>& LanguageCommands();
    static const LanguageCommand* FindLanguageCommand(UINT id);
    void OnLanguageCommand(UINT id);
    void OnUpdateLanguageCommand(CCmdUI* cmdUI) const;
    void OnLanguageMenuButton() {}

    // --- settings ---
    void ReadSettings();
    void SaveSettings();
    void SetLanguage(const QString& code);
    const CPoint& GetFloatPoint(bool fullScreen) const { return fullScreen ? fsFloatPoint : floatPoint; }
    void SetFloatPoint(bool fullScreen, CPoint p) { (fullScreen ? fsFloatPoint : floatPoint) = p; }
    int GetFloatWidth(bool fullScreen) const { return fullScreen ? fsFloatWidth : floatWidth; }
    void SetFloatWidth(bool fullScreen, int w) { (fullScreen ? fsFloatWidth : floatWidth) = w; }
    int GetFloatSize(bool fullScreen) const { return fullScreen ? fsFloatSize : floatSize; }
    void SetFloatSize(bool fullScreen, int s) { (fullScreen ? fsFloatSize : floatSize) = s; }

    // --- small members ---
    void SetReleaseNumber(int n) { releaseNumber = n; }
    int GetReleaseNumber() const { return releaseNumber; }
    bool IsSoundOn() const { return soundOn; }
    void PlaySound(int number, int volume, int pan, int frequency);
    int GetSoundCount() const { return soundEngine.GetCount(); }
    QString GetSoundName(int number) const;
    bool HasPendingUploads() const { return uploadInProgress || uploadQueueSize > 0; }
    void ToggleAutoJoin() { autoJoin = !autoJoin; }
    void OnImageOpened(const QString&) {}

    // Text table and languages.
    CTranslation translation;
    QStringList languageCodes;

    // Log.
    QStringList logOnceTexts;
    int osMajorVersion = 0;

    // Settings.
    bool settingsRead = false;
    QString installNumber;
    int handsetChannel = 0;
    QString qatLayout;
    bool soundOn = true;
    bool hideHelp = false;
    QString receiverName;
    int spinSpeed = 2;
    int spinDuration = 2;
    bool enablePredictive = true;
    bool defaultPredictive = false;
    QString predictiveDictionary;
    int autoJoin = 0;
    int manualChannel = -1;
    bool viewStatus = true;
    bool viewBanks = true;
    bool viewFloating = true;
    int floatPos = 0x2000;
    CPoint floatPoint{20, 250};
    int floatWidth = 0;
    int floatSize = 0;
    CPoint fsFloatPoint{20, 250};
    int fsFloatWidth = 77;
    int fsFloatSize = 0;
    QString floatCommands;

    int releaseNumber = 99;
    bool uploadInProgress = false;
    int uploadQueueSize = 0;
    QString tempFolder;

    CInteractive session;
    CSoundEngine soundEngine;

private:
    void GenerateInstallNumber();

    // The log's time base and whether this run started the log (a refused second instance never
    // does, so it leaves the running instance's log and files alone).
    mutable QMutex m_logMutex;
    bool m_logTimeBaseSet = false;
    uint32_t m_logTimeBase = 0;
    bool m_ownsLog = false;
};

// The registry keys of the program's settings and of the web account.
extern const QString kAppRegistryKey;
extern const QString kWebAccountRegistryKey;
