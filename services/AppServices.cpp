#include "services/AppServices.h"

#include "services/Log.h"
#include "services/Translation.h"
#include "services/WebService.h"

namespace {

// What a folder's code finds when no application is there: the interface's own default answers.
class CPlainAppServices final : public CAppServices {};

CAppServices* g_services = nullptr;

// Made on first use and never destroyed, so that code running while statics are torn down still
// finds it; its only state a caller changes is the web account of a run without an application.
CAppServices& PlainServices() {
    static CAppServices* const plain = new CPlainAppServices;
    return *plain;
}

} // namespace

CAppServices::CAppServices() : m_webAccount(std::make_unique<CWebAccount>()) {}

CAppServices::~CAppServices() = default;

CAppServices& CAppServices::Instance() {
    return g_services ? *g_services : PlainServices();
}

bool CAppServices::PlaySoundFile(const QString&, QString* error) {
    if (error)
        *error = QStringLiteral("no sound output without the application");
    return false;
}

const CTranslation& CAppServices::GetTranslation() const {
    // Never destroyed, as the stand-in itself: texts may be asked for while statics are torn down.
    static const CTranslation* const noTexts = new CTranslation;
    return *noTexts;
}

bool CAppServices::IsInstalled() {
    return g_services != nullptr;
}

void CAppServices::SetInstance(CAppServices* services) {
    g_services = services == &PlainServices() ? nullptr : services;
}

void AppendToLog(const QString& text) {
    CAppServices::Instance().WriteLog(text);
}

void AppendToLogOnce(const QString& text) {
    CAppServices::Instance().WriteLogOnce(text);
}
