#include "app/WebEngineLoader.h"

#include "services/AppServices.h"
#include "services/Log.h"
#include "ui/Explorer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <unistd.h>

namespace {
using CreateFunction = CExplorer1* (*)(QWidget*);

constexpr char kModuleName[] = "libzephkora_webengine.so";
constexpr char kEntryName[] = "zk_create_web_engine_explorer";

struct Module {
    bool tried = false;
    CreateFunction create = nullptr;
};

Module& LoadedModule() {
    static Module module;
    return module;
}

// Loads the module once; null when it cannot be loaded (the reason goes to the log).
CreateFunction Load() {
    Module& module = LoadedModule();
    if (module.tried)
        return module.create;
    module.tried = true;
    QString reason = QStringLiteral("not found");
    for (const QString& path : WebEngineModuleCandidates()) {
        if (!QFileInfo(path).isFile())
            continue;
        // Kept loaded to the end: browsers made from it may live until the program ends.
        auto* library = new QLibrary(path);
        module.create = reinterpret_cast<CreateFunction>(library->resolve(kEntryName));
        if (module.create)
            break;
        reason = library->errorString();
    }
    AppendToLog(module.create ? QStringLiteral("Web engine loaded")
                              : QStringLiteral("Web engine not loaded: ") + reason);
    return module.create;
}
} // namespace

bool PrepareWebEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        return true;
    }
    return false;
}

QStringList WebEngineModuleCandidates() {
    const QString folder = QCoreApplication::applicationDirPath();
    return {folder + '/' + QLatin1String(kModuleName),
            folder + QStringLiteral("/../lib/zephkora/") + QLatin1String(kModuleName)};
}

void InstallWebEngineExplorer() {
    CExplorer1::SetFactory([](QWidget* parent) {
        // The module's browser is the caller's to end, as the module's entry hands it over.
        if (CreateFunction create = Load())
            return std::unique_ptr<CExplorer1>(create(parent));
        return CExplorer1::CreateTextExplorer(parent);
    });
}

bool IsWebEngineLoaded() {
    return LoadedModule().create != nullptr;
}
