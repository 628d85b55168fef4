#include "app/ZephkoraApp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zephkora"));
    QApplication::setOrganizationName(QStringLiteral("Zephkora"));

    CZephkoraApp app;
    app.commandLine = QApplication::arguments().mid(1);
    int code = 1;
    if (app.InitInstance())
        code = QApplication::exec();
    const int exitCode = app.ExitInstance();
    return code == 0 ? exitCode : code;
}
