#include "services/AppServices.h"

#include "services/Log.h"
#include "services/Translation.h"

namespace {

// What a folder's code finds when no application is there: nothing is logged or played, there is
// no temporary folder and no text table; the other answers are the interface's own defaults.
class CPlainAppServices final : public CAppServices {
public:
    void WriteLog(const QString&, int) override {}
    void WriteLogOnce(const QString&) override {}
    void PlaySound(int, int, int, int) override {}
    bool PlaySoundFile(const QString&, QString* error) override {
        if (error)
            *error = QStringLiteral("no sound output without the application");
        return false;
    }
    bool NeedsUnicodeFontFallback(const QString&) const override { return false; }
    QString GetTempFolder() const override { return QString(); }
    const CTranslation& GetTranslation() const override { return m_noTexts; }

private:
    CTranslation m_noTexts;
};

CAppServices* g_services = nullptr;

// Made on first use and never destroyed, so that code running while statics are torn down still
// finds it; it holds no state that a caller could change.
CAppServices& PlainServices() {
    static CAppServices* const plain = new CPlainAppServices;
    return *plain;
}

} // namespace

CAppServices& CAppServices::Instance() {
    return g_services ? *g_services : PlainServices();
}

bool CAppServices::IsInstalled() {
    return g_services != nullptr;
}

void CAppServices::SetInstance(CAppServices* services) {
    g_services = services == &PlainServices() ? nullptr : services;
}

void AppendToLog(const QString& text) {
    CAppServices::Instance().WriteLog(text, 1);
}

void AppendToLogOnce(const QString& text) {
    CAppServices::Instance().WriteLogOnce(text);
}
