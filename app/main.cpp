#include "app/CommandLine.h"
#include "app/WebEngineLoader.h"
#include "app/ZephkoraApp.h"
#include "ui/ErrorDlg.h"

#include <QApplication>
#include <QIcon>

namespace {
void NameProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Zephkora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zephkora"));
}

// True when the command line as given only asks for the usage or the version: that is answered
// without the desktop, so it works where no display is reachable. Anything else goes through the
// toolkit first, which takes away its own options (-platform, -style, ...) before the program
// reads the rest.
bool OnlyAsksAQuestion(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CProgramArguments request = ReadProgramArguments(arguments);
    return request.action == CProgramArguments::ShowHelp || request.action == CProgramArguments::ShowVersion;
}
} // namespace

int main(int argc, char* argv[]) {
    if (OnlyAsksAQuestion(argc, argv)) {
        QCoreApplication core(argc, argv);
        NameProgram();
        return AnswerProgramArguments(ReadProgramArguments(QCoreApplication::arguments()));
    }
    const bool webSandboxOff = PrepareWebEngine();
    QApplication qtApp(argc, argv);
    NameProgram();
    // Read before any window shows and before a running copy is asked to take the file.
    const CProgramArguments request = ReadProgramArguments(QApplication::arguments());
    if (request.action != CProgramArguments::Start)
        return AnswerProgramArguments(request);

    InstallWebEngineExplorer();
    // The desktop matches the windows to the installed menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("zephkora"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("zephkora")));

    CZephkoraApp app;
    // The files after "--", so that none is taken for an option again.
    app.commandLine = QStringList{QStringLiteral("--")} + request.files;
    // A previous run that did not end normally offers its log as an error report.
    app.showErrorReport = ShowErrorReport;
    return app.Run([&app, webSandboxOff] {
        if (webSandboxOff)
            app.WriteLog(QStringLiteral("Web engine sandbox off (running as root)"), 1);
    });
}
