#include "app/ZephkoraApp.h"
#include "app/WebEngineLoader.h"
#include "ui/ErrorDlg.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    const bool webSandboxOff = PrepareWebEngine();
    QApplication qtApp(argc, argv);
    InstallWebEngineExplorer();
    QApplication::setApplicationName(QStringLiteral("Zephkora"));
    QApplication::setOrganizationName(QStringLiteral("Zephkora"));
    // The desktop matches the windows to the installed menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("zephkora"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("zephkora")));

    CZephkoraApp app;
    app.commandLine = QApplication::arguments().mid(1);
    // A previous run that did not end normally offers its log as an error report.
    app.showErrorReport = ShowErrorReport;
    return app.Run([&app, webSandboxOff] {
        if (webSandboxOff)
            app.WriteLog(QStringLiteral("Web engine sandbox off (running as root)"), 1);
    });
}
