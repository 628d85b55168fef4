// Start-up and shut-down of the application's services.

#include "app/ZephkoraApp.h"

#include "app/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/Random.h"

bool CZephkoraApp::InitServices() {
    CheckPreviousExit();
    WriteLog(QStringLiteral("Zephkora Start"), 0);
    WriteLog("Release " + IntToString(releaseNumber), 1);
    LogOsVersion();
    CrtSrand(GetTickCount());
    if (!LoadLanguage())
        return false;
    ReadSettings();
    return true;
}

void CZephkoraApp::ExitInstance() {
    SaveSettings();
    DeleteTemporaryFiles();
    languageCodes.clear();
    logOnceTexts.clear();
    if (m_ownsLog)
        WriteLog(QStringLiteral("ExitInstance"), 1);
}
