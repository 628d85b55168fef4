#include "ui/FrameApp.h"

#include "services/CommandIds.h"
#include "session/TextResource.h"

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
    // What an application keeps, the stand-in lets go of.
    CDocument* GetWebDocument() const override { return nullptr; }
    void SetWebDocument(CDocument*) override {}
    int NextUploadNumber() override { return 1; }
    const QList<CWebWizLink>& GetWebWizLinks() const override {
        // The caller gets a reference, so the empty list has to outlive the call.
        static const QList<CWebWizLink> none;
        return none;
    }
    void SetWebWizLinks(const QList<CWebWizLink>&) override {}
    int GetCharacterPickerSet() const override { return 0; }
    void SetCharacterPickerSet(int) override {}
    QPrinter* GetPrinter() override { return nullptr; }
    // The services' answers are the interface's own defaults.
};

// Made on first use and never destroyed, so that a window closing while statics are torn down
// still finds it.
CFrameApp& PlainFrameApp() {
    static CFrameApp* const plain = new CPlainFrameApp;
    return *plain;
}

} // namespace

CFrameApp& CFrameApp::Instance() {
    auto* installed = dynamic_cast<CFrameApp*>(AfxGetApp());
    return installed ? *installed : PlainFrameApp();
}

bool CFrameApp::IsInstalled() {
    return dynamic_cast<CFrameApp*>(AfxGetApp()) != nullptr;
}

CFrameApp::CFrameApp(const QString& profileName) : CWinApp(profileName) {}

CFrameApp::CFrameApp(StandIn standIn) : CWinApp(standIn) {}

CFrameApp::~CFrameApp() = default;

// The entry is owned by the parameter and destroyed as the call ends. That needs the complete
// CTextResource, which the header only declares.
void CFrameApp::AddTextBankEntry(std::unique_ptr<CTextResource>) {}

const QList<CZephkoraDoc*>& CFrameApp::GetLiveActivities() const {
    static const QList<CZephkoraDoc*> none;
    return none;
}

const CWindowSettings& CFrameApp::GetWindowSettings() const {
    // To change a setting, copy this, edit the copy and hand it to SetWindowSettings(), as
    // CMainFrame::OnClose() does.
    static const CWindowSettings defaults;
    return defaults;
}

// The menu's entries are named in the program's language: "German - Deutsch" in English,
// "Deutsch" in German.
const QList<LanguageCommand>& CFrameApp::LanguageCommands() {
    // Label ids rise with the rows from 1430 to 1450; the rows from Czech on carry 0, so code
    // building the menu has to skip them. The codes follow no single standard: Danish is "dnk",
    // where ISO 639 has "dan".
    static const QList<LanguageCommand> commands = {
        {ID_LANGUAGE_ENGLISH, "eng", 1430},   {ID_LANGUAGE_ARABIC, "ara", 1431},
        {ID_LANGUAGE_DANISH, "dnk", 1432},    {ID_LANGUAGE_DUTCH, "nld", 1433},
        {ID_LANGUAGE_ESTONIAN, "est", 1434},  {ID_LANGUAGE_FAROESE, "fro", 1435},
        {ID_LANGUAGE_FINNISH, "fin", 1436},   {ID_LANGUAGE_FRENCH, "fra", 1437},
        {ID_LANGUAGE_GERMAN, "deu", 1438},    {ID_LANGUAGE_HUNGARIAN, "hun", 1439},
        {ID_LANGUAGE_ICELANDIC, "isl", 1440}, {ID_LANGUAGE_ITALIAN, "ita", 1441},
        {ID_LANGUAGE_LATVIAN, "lva", 1442},   {ID_LANGUAGE_LITHUANIAN, "ltu", 1443},
        {ID_LANGUAGE_NORWEGIAN, "nor", 1444}, {ID_LANGUAGE_POLISH, "pol", 1445},
        {ID_LANGUAGE_RUSSIAN, "rus", 1446},   {ID_LANGUAGE_SERBIAN, "srb", 1447},
        {ID_LANGUAGE_SLOVENIAN, "svn", 1448}, {ID_LANGUAGE_SPANISH, "esp", 1449},
        {ID_LANGUAGE_SWEDISH, "swe", 1450},   {ID_LANGUAGE_CZECH, "cze", 0},
        {ID_LANGUAGE_PORTUGUESE, "prt", 0},   {ID_LANGUAGE_ROMANIAN, "rou", 0},
        {ID_LANGUAGE_TURKISH, "tur", 0},      {ID_LANGUAGE_CROATIAN, "hrv", 0},
        {ID_LANGUAGE_NONE, "xxx", 0},
    };
    return commands;
}
