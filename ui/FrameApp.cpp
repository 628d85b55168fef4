#include "ui/FrameApp.h"

#include "session/TextResource.h"

#include <QPrinter>

namespace {

// What the window finds when no application is built: every answer is "nothing there".
class CPlainFrameApp final : public CFrameApp {
public:
    CPlainFrameApp() : CFrameApp(StandIn{}) {}

    CDocument* OpenActivity(const QString&) override { return nullptr; }
    void OpenClassRecord(const QString&) override {}
    CDocument* DownloadAndOpenActivity(const QString&, const QString&) override { return nullptr; }
    void FetchWebWizLinksAsync(const QString&, std::function<void()>) override {}
    void BuildSchemes() override {}
    CScheme* GetRandomScheme() const override { return nullptr; }
    const CScheme* GetScheme(int) const override { return nullptr; }
    QList<QImage> GetSchemePictures() const override { return {}; }
    bool LogFileExists() const override { return false; }
    void ExportLog() override {}
    QString GetVersionLabel() const override { return QString(); }
    QString GetLanguageCode() const override { return QString(); }
    void InitSoundEngine() override {}
    int GetSoundCount() const override { return 0; }
    QString GetSoundName(int) const override { return QString(); }
    // The services' answers are the interface's own defaults.
};

CFrameApp* g_app = nullptr;

// Made on first use and never destroyed, so that a window closing while statics are torn down
// still finds it.
CFrameApp& PlainFrameApp() {
    static CFrameApp* const plain = new CPlainFrameApp;
    return *plain;
}

} // namespace

CFrameApp& CFrameApp::Instance() {
    return g_app ? *g_app : PlainFrameApp();
}

bool CFrameApp::IsInstalled() {
    return g_app != nullptr;
}

void CFrameApp::SetInstance(CFrameApp* app) {
    g_app = app == &PlainFrameApp() ? nullptr : app;
}

CFrameApp::CFrameApp(const QString& profileName) : CWinApp(profileName) {}

CFrameApp::CFrameApp(StandIn standIn) : CWinApp(standIn) {}

CFrameApp::~CFrameApp() = default;

void CFrameApp::AddTextBankEntry(std::unique_ptr<CTextResource>) {}

QPrinter& CFrameApp::Printer() {
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

void CFrameApp::SetCharacterPickerSet(int set) {
    // The stand-in serves every window test of the run alike, so it remembers nothing.
    if (this != &PlainFrameApp())
        characterPickerSet = set;
}

const CWindowSettings& CFrameApp::GetWindowSettings() const {
    static const CWindowSettings defaults;
    return defaults;
}
