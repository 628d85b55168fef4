#include "services/AppServices.h"

#include "platform/framework/WinApp.h"
#include "services/Log.h"
#include "services/Translation.h"

namespace {

// What a folder's code finds when no application is there: the interface's own default answers.
class CPlainAppServices final : public CAppServices {};

// Made on first use and never destroyed, so that code running while statics are torn down still
// finds it. It keeps nothing.
CAppServices& PlainServices() {
    static CAppServices* const plain = new CPlainAppServices;
    return *plain;
}

} // namespace

CAppServices& CAppServices::Instance() {
    if (CAppServices* standIn = InstalledSlot<CAppServices>::Get())
        return *standIn;
    if (auto* app = dynamic_cast<CAppServices*>(AfxGetApp()))
        return *app;
    return PlainServices();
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
    return InstalledSlot<CAppServices>::Get() || dynamic_cast<CAppServices*>(AfxGetApp());
}

void AppendToLog(const QString& text) {
    CAppServices::Instance().WriteLog(text);
}

void AppendToLogOnce(const QString& text) {
    CAppServices::Instance().WriteLogOnce(text);
}
